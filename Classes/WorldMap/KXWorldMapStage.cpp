/*
 * Holds what one map marker knows about its stage and runs the animation that unlocks it. The
 * marker keeps its own references to dots, button and bubble, so they outlive removal from the
 * scene until the marker lets go. Layout data is set once, while stage data can be cleared and
 * filled again. An unlock fades in the dots one by one, then makes the button blink and calls
 * back.
 */
#include "WorldMap/KXWorldMapStage.h"

#include "WorldMap/KXStageData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"

// ---- the marker's button

KXMenuItemSpriteWorldStage* KXMenuItemSpriteWorldStage::create(engine::Node* normal, engine::Node* selected,
                                                               engine::Node* disabled, engine::Ref* target,
                                                               engine::SEL_MenuHandler selector) {
    auto* item = new KXMenuItemSpriteWorldStage();
    if (!item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

void KXMenuItemSpriteWorldStage::switchEnable() {
    setEnabled(!isEnabled());
}

// Starts from the disabled state, so the parity of kBlinkToggles decides the end: an odd count
// leaves the button enabled, an even one disabled.
void KXMenuItemSpriteWorldStage::startUnlockAnimation() {
    setEnabled(false);
    m_togglesLeft = kBlinkToggles;
    schedule(schedule_selector(KXMenuItemSpriteWorldStage::toggleOnce), kBlinkInterval);
}

void KXMenuItemSpriteWorldStage::toggleOnce(float /*dt*/) {
    switchEnable();
    if (--m_togglesLeft <= 0) unschedule(schedule_selector(KXMenuItemSpriteWorldStage::toggleOnce));
}

// ---- the marker

KXWorldMapStage::~KXWorldMapStage() {
    clearStage();
    for (engine::Sprite* dot : m_dots) dot->release();
}

// Resets only what came from stage data; number, position, dots and name label belong to the
// layout and stay.
void KXWorldMapStage::clearStage() {
    setButton(nullptr);
    setBubble(nullptr);
    m_links.clear();
    stageId = 0;
    stars = 0;
    extra = false;
    unlocked = false;
}

void KXWorldMapStage::setStageInfo(const KXStageData& stage) {
    stageId = stage.id;
    stars = stage.star;
    extra = stage.extra;
    // Also shows or hides the dots leading to this marker.
    setLocked(!stage.canPlay);
    if (m_nameLabel != nullptr) m_nameLabel->setString(stage.shortName);
}

void KXWorldMapStage::setLocked(bool locked) {
    unlocked = !locked;
    for (engine::Sprite* dot : m_dots) dot->setVisible(unlocked);
}

void KXWorldMapStage::addDot(engine::Sprite* dot) {
    dot->retain();
    m_dots.push_back(dot);
}

void KXWorldMapStage::setButton(KXMenuItemSpriteWorldStage* button) {
    // Retains before releasing, so that setting the same button again can't destroy it in between.
    if (button != nullptr) button->retain();
    if (m_button != nullptr) m_button->release();
    m_button = button;
}

void KXWorldMapStage::setNameLabel(engine::LabelTTF* label) {
    // Not retained, unlike the button and the bubble: the label must stay alive through its own
    // parent.
    m_nameLabel = label;
}

void KXWorldMapStage::setBubble(engine::Sprite* bubble) {
    if (bubble != nullptr) bubble->retain();
    if (m_bubble != nullptr) m_bubble->release();
    m_bubble = bubble;
}

// Without a layer the dots still fade in, but there are no flashes, no blinking button and no
// callback.
void KXWorldMapStage::startUnlockAnimation(engine::Node* layer, engine::Ref* target, engine::SEL_CallFunc callback) {
    float delay = kDotFirstDelay;
    for (engine::Sprite* dot : m_dots) {
        dot->setVisible(true);
        dot->setOpacity(0);
        dot->runAction(engine::Sequence::create({engine::DelayTime::create(delay), engine::FadeIn::create(kDotStep)}));
        if (layer != nullptr) {
            engine::Sprite* flash = engine::Sprite::createWithTexture(dot->getTexture());
            // Copied without conversion, so the layer must share the dots' coordinate space.
            flash->setPosition(dot->getPosition());
            flash->setScale(dot->getScale());
            flash->setVisible(false);
            layer->addChild(flash);
            flash->runAction(engine::Sequence::create(
                {engine::DelayTime::create(delay), engine::Show::create(),
                 engine::Spawn::create({engine::FadeOut::create(kDotStep), engine::ScaleTo::create(kDotStep, 3.0f)}),
                 engine::RemoveSelf::create()}));
        }
        // Each dot starts as the previous one finishes, since a fade lasts exactly one step.
        delay += kDotStep;
    }
    if (layer == nullptr) return;
    KXMenuItemSpriteWorldStage* button = m_button;
    // Keeps the button alive until the delayed call, which releases it. The target is not retained
    // and must outlive the wait.
    if (button != nullptr) button->retain();
    layer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay + kDotStep), engine::CallFunc::create([button, target, callback] {
             if (button != nullptr) {
                 button->startUnlockAnimation();
                 button->release();
             }
             if (target != nullptr && callback != nullptr) {
                 (target->*callback)();
             }
         })}));
}
