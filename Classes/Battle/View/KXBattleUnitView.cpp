/*
 * Draws what the battle's unit views share: a hit point bar and the damage, hiding, flying,
 * targeting and healing effects, all played on m_sprite. Calls come in through the view protocol,
 * and the methods read what they need, such as hit points or the current turn, from m_unit.
 * Actions that may be started again carry a tag, so that a repeated effect can find and stop its
 * predecessor. Opacity and height are saved when hiding or flying starts, and the end of the
 * effect puts them back.
 */
#include "Battle/View/KXBattleUnitView.h"

#include <cmath>
#include <cstdio>

#include "Battle/Sim/KXBattleUnit.h"
#include "camp/KXTileMap.h"
#include "core/KXFileUtil.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/EffectManager.h"
#include "shell/KXUtil.h"

using engine::Point;

engine::Action* KXBattleUnitView::tagged(engine::Action* action, int tag) {
    action->setTag(tag);
    return action;
}

KXBattleUnitView::KXBattleUnitView(KXBattleUnit& unit, NodeType nodeType) : KXMapObject(nodeType), m_unit(&unit) {
    engine::Sprite* gray = KXUtil::sprite("bar_middle_gray.png");
    m_bar = engine::ProgressTimer::create(gray);
    // The view holds its own reference, released in the destructor, so m_bar stays valid even if
    // the sprite lets go of its children.
    m_bar->retain();
    m_bar->setColor(engine::Color3B{95, 230, 229});
    m_bar->setType(engine::ProgressTimer::Type::Bar);
    m_bar->setAnchorPoint(Point(0.5f, -1.0f));
    m_bar->setMidpoint(Point(0.0f, 0.5f));
    m_bar->setBarChangeRate(Point(1.0f, 0.0f));
    m_bar->setScale(0.75f);
    m_bar->setPercentage(100.0f);
    m_bar->setVisible(false);
    engine::Sprite* back = KXUtil::sprite("bar_middle.png");
    back->setAnchorPoint(Point::ZERO);
    back->setPosition(Point::ZERO);
    // The negative order draws the backing behind the bar it belongs to.
    m_bar->addChild(back, -1, 1);
    m_sprite->addChild(m_bar, 100);
}

KXBattleUnitView::~KXBattleUnitView() {
    m_bar->release();
}

void KXBattleUnitView::updateViewPosition(const KXVec2& position) {
    setPosition(Point(position.x, position.y));
    if (getNodeType() != kMovingObject) return;
    // A walking unit is drawn in front of or behind the buildings by the tile it stands on.
    const Point tile = KXTileMap::convertToTileCoordinate(getPosition());
    // The tile must be stored before updateDepth, which takes no position of its own. The casts
    // drop the fraction, so 12.8 becomes tile 12.
    setAnchorTile(static_cast<int16_t>(tile.x), static_cast<int16_t>(tile.y));
    updateDepth();
}

void KXBattleUnitView::getAttackEffectName(char* buffer, int size) const {
    // Output is cut to fit and still terminated: a size of 8 gives "witch_b". A negative size
    // would turn into a huge one in the cast, so callers must pass the buffer's real capacity.
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", "witch_b.png");
}

void KXBattleUnitView::beginDamageEffect(int, unsigned, bool) {
    if (!m_unit->isAlive()) return;
    restartHideBar();
    // The damage argument is ignored and the percentage is read from the unit, so the bar shows
    // the hit points held at the time of the call.
    m_bar->setPercentage(m_unit->calcHitPointPercentage());
}

void KXBattleUnitView::restartHideBar() {
    m_bar->setVisible(true);
    // Without this stop, an earlier timer would hide the bar too soon. Hits at 0 and 2 seconds
    // keep it visible until 4.5.
    m_bar->stopActionByTag(kBarHideTag);
    m_bar->runAction(
        tagged(engine::Sequence::create({engine::DelayTime::create(2.5f), engine::Hide::create()}), kBarHideTag));
}

Point KXBattleUnitView::getFirePoint(const Point& target) const {
    return getFirePoint(target, 0.0f, 0.0f);
}

// Finds the point `offset` units from the raised base towards the target. With base (0,0), height
// 10, target (30,50) and offset 20, the direction is (0.6,0.8) and the result (12,26).
Point KXBattleUnitView::getFirePoint(const Point& target, float height, float offset) const {
    const Point base = getPosition();
    const Point raised(base.x, base.y + height);
    const Point d = target - raised;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const Point u = length == 0.0f ? Point(1.0f, 0.0f) : Point(d.x / length, d.y / length);
    // A target nearer than the offset would be overshot, so the point stops one unit short of it:
    // length 50 with offset 60 uses 49.
    if (length < offset) offset = length - 1.0f;
    return base + Point(u.x * offset, u.y * offset) + Point(0.0f, height);
}

void KXBattleUnitView::beginHideEffect(bool on) {
    if (!m_unit->isAlive()) return;
    if (on) {
        // animationShow fades back to this saved value when the unit reappears.
        m_savedOpacity = m_sprite->getOpacity();
        m_sprite->setOpacity(50);
    } else {
        animationShow(m_sprite, 3);
    }
}

void KXBattleUnitView::beginFlyingEffect(bool on) {
    if (!on) {
        m_sprite->stopActionByTag(kBobTag);
        m_sprite->setPosition(Point(m_sprite->getPosition().x, m_savedY));
        return;
    }
    // The height is saved only while no bob is running; otherwise a point halfway up would become
    // the new resting height.
    if (m_sprite->getActionByTag(kBobTag) == nullptr) m_savedY = m_sprite->getPosition().y;
    m_sprite->stopActionByTag(kBobTag);
    m_sprite->setPosition(Point(m_sprite->getPosition().x, m_savedY));
    // Each cycle rises 36 and falls 36, so repeating it does not make the sprite drift.
    engine::Sequence* bob =
        engine::Sequence::create({engine::EaseSineOut::create(engine::MoveBy::create(0.4f, Point(0.0f, 36.0f))),
                                  engine::EaseSineOut::create(engine::MoveBy::create(0.4f, Point(0.0f, -36.0f)))});
    m_sprite->runAction(tagged(engine::RepeatForever::create(bob), kBobTag));
}

void KXBattleUnitView::beginGuardEffect(bool on) {
    if (!m_unit->isAlive()) return;
    if (on) {
        m_savedColor = m_sprite->getColor();
        m_sprite->setColor(engine::Color3B{132, 112, 255});
    } else {
        m_sprite->setColor(engine::Color3B::WHITE);
    }
}

void KXBattleUnitView::onEnter() {
    KXMapObject::onEnter();
    const engine::Size size = m_sprite->getContentSize();
    // The place comes from the sprite's size on entering: an 80 by 100 picture puts the bar at
    // (40,70).
    m_bar->setPosition(Point(size.width * 0.5f, size.height * 0.7f));
}

void KXBattleUnitView::hide() {
    setVisible(false);
    m_sprite->setVisible(false);
}

void KXBattleUnitView::show() {
    setVisible(true);
    m_sprite->setVisible(true);
}

void KXBattleUnitView::beginTargetedEffect() {
    const int turn = m_unit->getCurrentTurn();
    // A marker restarts only after more than kMarkerTurns turns: targeted at turn 10, it next
    // reacts at turn 40. The initial -1000 lets the first call through.
    if (turn - m_lastTargetedTurn <= kMarkerTurns) return;
    m_lastTargetedTurn = turn;
    const engine::Size size = m_sprite->getContentSize();
    auto* marker = static_cast<engine::Sprite*>(m_sprite->getChildByTag(kTargetTag));
    const bool isNew = marker == nullptr;
    if (isNew) {
        marker = KXUtil::sprite("btl_target.png");
        marker->setPosition(Point(size.width * 0.5f, size.height * 0.5f + 30.0f));
        m_sprite->addChild(marker, 1000, kTargetTag);
    }
    const float markerWidth = marker->getContentSize().width;
    // The marker gets three quarters of the sprite's mean side: a 100 by 60 sprite with a marker
    // 40 wide gives 80 / 40 * 0.75 = 1.5. An empty marker picture would divide by zero, hence the
    // 1.
    const float scale = markerWidth > 0.0f ? (size.width + size.height) / 2.0f / markerWidth * 0.75f : 1.0f;
    std::vector<engine::FiniteTimeAction*> steps;
    if (!isNew) {
        // The old sequence ends in RemoveSelf and would take the marker away in the middle of the
        // new one.
        marker->stopActionByTag(kTargetTag);
        marker->setOpacity(255);
    }
    if (isNew || marker->getScale() != scale) steps.push_back(engine::ScaleTo::create(0.25f, scale));
    steps.push_back(engine::DelayTime::create(2.5f));
    steps.push_back(engine::FadeOut::create(0.25f));
    steps.push_back(engine::RemoveSelf::create());
    marker->runAction(tagged(engine::Sequence::create(steps), kTargetTag));
}

void KXBattleUnitView::beginHealingEffect() {
    beginHealingEffect(getIconCenter());
}

void KXBattleUnitView::beginHealingEffect(const Point& point) {
    beginHealingEffect(point, m_width);
}

void KXBattleUnitView::beginHealingEffect(const Point& point, int size) {
    Tovin::EffectManager::Instance()->effectWithPosition("Heal_Hit", point, size, 0.0f, 0.0f);
}

bool KXBattleUnitView::isTargetAlive() const {
    return m_unit->isTargetAlive();
}

void KXBattleUnitView::animationShow(engine::Node* sprite, int times) {
    // Each fade lasts 0.5 / times seconds, so `times` must be above zero. Three blinks take one
    // second, and the closing fade adds a sixth.
    const float t = 0.5f / static_cast<float>(times);
    engine::Sequence* blink = engine::Sequence::create({engine::FadeIn::create(t), engine::FadeOut::create(t)});
    engine::Sequence* show = engine::Sequence::create(
        {engine::Repeat::create(blink, static_cast<unsigned>(times)), engine::FadeTo::create(t, m_savedOpacity)});
    sprite->runAction(tagged(show, kShowTag));
}

bool KXBattleUnitView::isSafeName(const std::string& name) {
    return KXFileUtil::isPlainFileName(name);
}

bool KXBattleUnitView::showPicture(const std::string& name) {
    if (isSafeName(name) && replaceSprite(name.c_str())) return true;
    const Point anchor = m_sprite->getAnchorPoint();
    // init() empties the sprite and resets its anchor, which is why the anchor is saved before and
    // set again after.
    m_sprite->init();
    m_sprite->setAnchorPoint(anchor);
    return false;
}
