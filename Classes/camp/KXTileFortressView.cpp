/*
 * Puts a guild plate on top of the picture that the base view chooses. The plate is a child of the
 * sprite and is found by its tag, so each setProperSprite call takes the old one off and, while a
 * guild is joined, builds a new one from the current guild data.
 */
#include "camp/KXTileFortressView.h"

#include "UILayer/Guild/KXGuildUtil.h"
#include "camp/KXFortress.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

using engine::Point;

KXTileFortressView* KXTileFortressView::createWithModel(KXStaticObject* building) {
    return createView<KXTileFortressView>(building);
}

bool KXTileFortressView::setProperSprite() {
    const bool replaced = KXTileView::setProperSprite();
    m_sprite->removeChildByTag(kGuildPlateTag);
    if (KXFortress::isJoinedGuild()) addGuildPlate();
    return replaced;
}

void KXTileFortressView::addGuildPlate() {
    const float width = m_sprite->getContentSize().width;
    engine::Node* plate = engine::Node::create();
    // The plate is 70 high: the name is placed at half of that, 35, and the flag stands with its
    // foot on the upper edge, at 70.
    plate->setContentSize(engine::Size(width, 70.0f));
    plate->setAnchorPoint(Point(0.5f, 0.5f));
    plate->setPosition(KXUtil::calcPositionInNode(m_sprite, 0.5f, 0.7f));
    engine::Sprite* flag = KXGuildUtil::getFlagSprite();
    flag->setAnchorPoint(Point(0.5f, 0.0f));
    flag->setPosition(Point(width * 0.5f, 70.0f));
    flag->setScale(0.5f);
    plate->addChild(flag);
    engine::LabelTTF* name = KXUtil::createLabelWithSize(KXFortress::getGuildData().name, 28.0f,
                                                         engine::Size(260.0f, 90.0f), engine::TextAlignment::Center);
    name->setPosition(Point(width * 0.5f, 35.0f));
    plate->addChild(name);
    m_sprite->addChild(plate, 5, kGuildPlateTag);
}
