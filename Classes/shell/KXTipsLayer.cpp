/*
 * Shows a tip in a balloon that grows in, waits, and shrinks away. Showing picks the text into a
 * member, builds a fresh balloon under a fixed tag, and moves the text into its label. A tap and
 * the timer both end in the same hide path, whose closing animation finally removes the balloon.
 * The tagged child is thus the record of whether a tip is up.
 */
#include "shell/KXTipsLayer.h"

#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXHintData.h"
#include "shell/KXMenu.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

KXTipsLayer* KXTipsLayer::create() {
    auto* layer = new KXTipsLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Writes the text only on success, so after false the caller must supply one.
bool KXTipsLayer::checkFixedHint() {
    const KXSaveData* save = KXSaveData::sharedData();
    const int stage = save->getClearedStage();
    if (stage > kLastStageWithFixedTips) return false;
    const bool rewarded = save->isReceiveStageQuestReward(stage);
    // Stage 1 and stages with an unclaimed reward use variant 0; otherwise a random bit picks 1 or
    // 2. Stage 3 with its reward received gives UI_TIPS_TEXT_3_1 or UI_TIPS_TEXT_3_2.
    const int variant = stage == 1 ? 0 : rewarded ? static_cast<int>(engine::Random::next() & 1u) + 1 : 0;
    const KXStringBuffer<48> key("UI_TIPS_TEXT_%d_%d", stage, variant);
    if (!KXLocalizedString::hasLocalizeKey(key.c_str())) return false;
    m_text = KXLocalizedString::get(key.c_str());
    return true;
}

void KXTipsLayer::showHint(const char* text) {
    setVisible(true);
    ++m_showCount;
    // A stage tip takes precedence even over a text passed by the caller.
    if (!checkFixedHint()) {
        if (text) {
            m_text = text;
        } else {
            m_text = KXHintData::getSingleton()->getHint();
            if (m_text.empty()) m_text = KXLocalizedString::getRandomHint(nullptr, nullptr);
        }
    }
    // Removing with cleanup also stops a closing animation still running on the old balloon, so
    // its callback cannot remove the new one.
    removeChildByTag(kBalloonTag, true);
    engine::Sprite* balloon = KXUtil::sprite("tips_frame.png");
    balloon->setAnchorPoint(engine::Point(0.0f, 0.7f));
    balloon->setPosition(engine::Point(40, 60));
    addChild(balloon, 5, kBalloonTag);
    balloon->setScale(0.0f);
    balloon->runAction(engine::ScaleTo::create(0.25f, 1.0f));
    updateText();

    // Dropping the earlier timer gives the new balloon its full 16 seconds.
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXTipsLayer::onAutoClose));
    if (KXSaveData::sharedData()->isEnablePvP()) {
        scheduleOnce(static_cast<engine::SEL_SCHEDULE>(&KXTipsLayer::onAutoClose), kAutoCloseSeconds);
    }

    // The whole balloon is one invisible button.
    const engine::Size size = balloon->getContentSize();
    engine::Sprite* normal = engine::Sprite::create();
    normal->setContentSize(size);
    engine::Sprite* selected = engine::Sprite::create();
    selected->setContentSize(size);
    auto* item =
        engine::MenuItemSprite::create(normal, selected, nullptr, this, menu_selector(KXTipsLayer::onBalloonTapped));
    item->setAnchorPoint(engine::Point::ZERO);
    item->setPosition(engine::Point::ZERO);
    KXMenu* menu = KXMenu::create(kTouchPriority, item, nullptr);
    menu->setPosition(engine::Point::ZERO);
    balloon->addChild(menu);
}

void KXTipsLayer::updateText() {
    engine::Node* balloon = getChildByTag(kBalloonTag);
    if (!balloon) return;
    engine::LabelTTF* label =
        engine::LabelTTF::create(m_text, KXUtil::kGameFont, 24, engine::Size(400, 160), engine::TextAlignment::Left);
    label->setAnchorPoint(engine::Point(0.0f, 1.0f));
    label->setPosition(engine::Point(48, balloon->getContentSize().height - 20));
    label->setColor(engine::Color3B::BLACK);
    balloon->addChild(label, 1, kTextTag);
    // The label now holds the text, so getText() is empty once showHint() has returned.
    m_text.clear();
}

void KXTipsLayer::onBalloonTapped(engine::Ref* /*sender*/) {
    hideHint();
}

// A tap does not cancel the timer; if it fires after the balloon has gone, hideHint() finds
// nothing and returns.
void KXTipsLayer::onAutoClose(float /*dt*/) {
    hideHint();
}

void KXTipsLayer::hideHint() {
    engine::Node* balloon = getChildByTag(kBalloonTag);
    // A balloon still opening or already closing is left alone.
    if (!balloon || balloon->numberOfRunningActions() > 0) return;
    // The label and button go first, so the shrinking balloon cannot be tapped again.
    balloon->removeAllChildrenWithCleanup(true);
    balloon->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 0.0f), engine::CallFunc::create([this] { finishAction(); })}));
}

void KXTipsLayer::finishAction() {
    removeChildByTag(kBalloonTag, true);
    setVisible(false);
}

// Answers from the balloon's presence, not the flag given to setVisible().
bool KXTipsLayer::isVisible() const {
    return getChildByTag(kBalloonTag) != nullptr;
}
