/*
 * Draws the moving parts of a generator: the looping animation, the bobbing collect bubble and the
 * amount that rises on collecting. They hang on the sprite, the loop and the bubble under fixed
 * tags so that a repeated call replaces them instead of adding a second. A tap on the bubble goes
 * through pushMenu to the generator's pushPopup, and finishAction shows the amount and takes the
 * bubble away.
 */
#include "camp/KXTileGeneratorView.h"

#include "camp/KXResourceGenerator.h"
#include "core/KXBuildingType.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/node/Sprite.h"
#include "engine/resource/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kBob = 30.0f;
constexpr float kRise = 108.0f;

engine::LabelBMFont* amountLabel(int amount, const engine::Color3B& colour) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(std::to_string(amount), "VexaBMF.fnt");
    label->setColor(colour);
    return label;
}

const char* particleFile(int type) {
    if (type == KXBuildingType::kCoinGenerator) return "Coin_Emmit.plist";
    if (type == KXBuildingType::kPanGenerator) return "Ether.plist";
    return "Elixir.plist";
}

}  // namespace

KXTileGeneratorView* KXTileGeneratorView::createWithModel(KXStaticObject* building) {
    return createView<KXTileGeneratorView>(building);
}

KXResourceGenerator* KXTileGeneratorView::generator() const {
    // The cast isn't checked, so createWithModel must be given a KXResourceGenerator even though
    // its parameter accepts other buildings.
    return static_cast<KXResourceGenerator*>(m_building);
}

void KXTileGeneratorView::runAnimation() {
    // Stopping comes before the look-up, so without a record or an animation the sprite is left
    // still rather than on the old loop.
    m_sprite->stopActionByTag(kAnimationTag);
    const KXGameParameter::BuildingData* record = m_building->getBuildingData(m_building->getGrade());
    engine::Animation* animation =
        record ? KXUtil::createBuildingAnimation(record->TypeId, record->Grade, 0, 1) : nullptr;
    if (!animation) return;
    engine::Action* loop = engine::RepeatForever::create(engine::Animate::create(animation));
    loop->setTag(kAnimationTag);
    m_sprite->runAction(loop);
}

void KXTileGeneratorView::action() {
    const KXGameParameter::BuildingData* record = m_building->getBuildingData(m_building->getGrade());
    engine::Sprite* bubble = KXUtil::sprite(generator()->isFullCapacity() ? "popup_res_full.png" : "popup_res.png");
    engine::Sprite* icon = KXUtil::resourceImage(generator()->getResourceType());
    icon->setPosition(KXUtil::calcPositionInNode(bubble, 0.5f, 0.55f));
    bubble->addChild(icon);
    auto* item =
        engine::MenuItemSprite::create(bubble, nullptr, nullptr, this, menu_selector(KXTileGeneratorView::pushMenu));
    // The bubble sits half a step of 72 above the building's height: a height of 3 gives 3.5 * 72
    // = 252. Without a record the view's own height is used.
    const float height = record ? static_cast<float>(record->Height) : static_cast<float>(m_height);
    item->setPosition(Point(m_sprite->getContentSize().width * 0.5f, (height + 0.5f) * 72.0f));
    engine::MoveBy* up = engine::MoveBy::create(1.0f, Point(0.0f, kBob));
    // One second up by 30 and one second back, so each round ends where it began and the loop
    // doesn't drift.
    item->runAction(engine::RepeatForever::create(engine::Sequence::create({up, up->reverse()})));
    KXMenu* menu = KXMenu::create(kBubblePriority, item, nullptr);
    menu->setPosition(Point::ZERO);
    m_sprite->removeChildByTag(kBubbleTag);
    m_sprite->addChild(menu, 10, kBubbleTag);
}

void KXTileGeneratorView::finishAction() {
    // The amount is read from the generator, so this has to run before the collected amount is
    // cleared there. With 0 nothing is shown and the bubble stays.
    const int amount = generator()->getResource();
    if (amount == 0) return;
    const int type = m_building->getType();
    engine::Node* rising = engine::Node::create();
    rising->setPosition(KXUtil::calcPositionInNode(m_sprite, 0.5f, 0.75f));
    engine::LabelBMFont* shadow = amountLabel(amount, engine::Color3B::BLACK);
    shadow->setPosition(Point(2.0f, -2.0f));
    // Added first so that it lies behind the coloured label, which stays at the node's origin.
    rising->addChild(shadow);
    rising->addChild(amountLabel(amount, type == KXBuildingType::kCoinGenerator ? engine::Color3B{250, 250, 250}
                                                                                : engine::Color3B{255, 255, 130}));
    // The node takes itself off the sprite after its rise, so nothing has to keep track of it.
    rising->runAction(
        engine::Sequence::create({engine::MoveBy::create(1.0f, Point(0.0f, kRise)), engine::RemoveSelf::create()}));
    m_sprite->addChild(rising, 100);
    if (engine::ParticleSystem* particles = engine::ParticleSystem::create(particleFile(type))) {
        particles->setPosition(Point(static_cast<float>(m_height) * 48.0f, static_cast<float>(m_height) * 72.0f));
        particles->setScale(1.25f);
        particles->setAutoRemoveOnFinish(true);
        m_sprite->addChild(particles, 100);
    }
    m_sprite->removeChildByTag(kBubbleTag);
}

void KXTileGeneratorView::pushMenu(engine::Ref* /*sender*/) {
    generator()->pushPopup();
}
