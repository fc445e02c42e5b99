/*
 * Shows a building's state as a picture, an optional animation, a progress bar with its remaining
 * time, and a balloon that derived views switch on. initWithModel builds the picture first and
 * then the bar, which hangs on the picture's sprite. After that the view keeps no state of its own
 * about the building: update, setProperSprite and runAnimation read flags, grade and times from
 * the model on each call. So the building's data has to change before the matching call here, or
 * the view redraws the old state.
 */
#include "camp/KXTileView.h"

#include <algorithm>
#include <cmath>

#include "camp/KXStaticObject.h"
#include "core/KXLocalizedString.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/base/Random.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/EffectManager.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kBrokenDuration = 10.0f;
constexpr float kAnimationPause = 3.0f;

}  // namespace

KXTileView::KXTileView() : KXMapObject(kStaticObject) {}

KXTileView* KXTileView::createWithModel(KXStaticObject* building) {
    return createView<KXTileView>(building);
}

// Returns false for a null building or a failed base init, and createView then deletes the view.
// The order matters: createProgressBar computes its position from m_sprite and adds the bar to it,
// so setProperSprite comes first.
bool KXTileView::initWithModel(KXStaticObject* building) {
    if (!building || !KXMapObject::init(kObjectType, 0)) return false;
    m_building = building;
    setSize(building->getWidth(), building->getHeight());
    setGrade(building->getGrade());
    KXUtil::loadTextureCache(building->getBuildingData(building->getGrade()), false, true);
    setProperSprite();
    createProgressBar();
    return true;
}

void KXTileView::createProgressBar() {
    m_timeLabel = KXUtil::createLabel("", 48.0f);
    m_timeLabel->setScale(0.5f);
    m_bar = KXUILayer::setupProgressTimer("bar_middle_gray.png", engine::Color3B{0, 255, 0});
    m_bar->setPosition(KXUtil::calcPositionInNode(m_sprite, 0.5f, 0.7f));
    m_bar->setAnchorPoint(Point(0.5f, -1.0f));
    m_bar->setPercentage(100.0f);
    // The backing is a child of the bar with a negative z order, so it is drawn behind the fill
    // and moves and hides with it.
    engine::Sprite* back = KXUtil::sprite("bar_middle.png");
    back->setAnchorPoint(Point::ZERO);
    m_bar->addChild(back, -1, kBarBackTag);
    m_sprite->addChild(m_bar, 30);
    m_timeLabel->setPosition(KXUtil::calcPositionInNode(m_bar, 0.5f, 1.25f));
    m_bar->addChild(m_timeLabel, 10);
    m_bar->setVisible(false);
}

// The broken flag wins over the model's own sprite name, and the ruin is picked by footprint:
// width 3 gives Destruction_3.png. The animation starts only when the picture was really replaced.
bool KXTileView::setProperSprite() {
    const KXStringBuffer<32> broken("Destruction_%d.png", m_width);
    const std::string name =
        m_building->hasFlag(KXStaticObject::kFlagBroken) ? std::string(broken.c_str()) : m_building->getSpriteName();
    const bool replaced = replaceSprite(name.c_str());
    if (replaced && m_building->hasAnimationFrame()) runAnimation();
    return replaced;
}

// Stops the tagged action first, so repeated calls leave one animation running. Traps and
// decorations loop forever; the others play once and call back here, which decides the next step
// anew.
void KXTileView::runAnimation() {
    m_sprite->stopActionByTag(kAnimationTag);
    const KXGameParameter::BuildingData* record = m_building->getBuildingData(m_building->getGrade());
    if (!record) return;
    const bool looping = record->IsTrap || record->IsDecoration;
    // For type ids up to 9999 an even random number means a pause of 3 seconds before the next
    // draw; higher ids play without pauses.
    const bool pausing = record->TypeId <= 9999 && engine::Random::next() % 2 == 0;
    engine::Action* next = nullptr;
    if (!looping && pausing) {
        next = engine::Sequence::create(
            {engine::DelayTime::create(kAnimationPause), engine::CallFunc::create([this] { runAnimation(); })});
    } else {
        engine::Animation* animation = KXUtil::createBuildingAnimation(record->TypeId, record->Grade, 0, 1);
        if (!animation) return;
        engine::ActionInterval* play = engine::Animate::create(animation);
        if (m_reverseAnimation) play = play->reverse();
        if (looping) {
            next = engine::RepeatForever::create(play);
        } else {
            // Flipped after each play, so a forward run is followed by a reversed one and the
            // frames swing back instead of jumping to the start.
            m_reverseAnimation = !m_reverseAnimation;
            next = engine::Sequence::create({play, engine::CallFunc::create([this] { runAnimation(); })});
        }
    }
    next->setTag(kAnimationTag);
    m_sprite->runAction(next);
}

float KXTileView::progressPercent(int64_t elapsedMicros, int64_t spanMicros) {
    // The empty span is caught before the division. Within the span the result is cut to a whole
    // percent: 1 of 3 seconds gives 33.33 and shows 33.
    if (spanMicros <= 0 || elapsedMicros >= spanMicros) return 100.0f;
    if (elapsedMicros <= 0) return 0.0f;
    return std::trunc(static_cast<float>(elapsedMicros) / static_cast<float>(spanMicros) * 100.0f);
}

void KXTileView::update() {
    if (!m_building->hasFlag(KXStaticObject::kFlagBuilding)) {
        m_bar->setVisible(false);
        return;
    }
    // The running work leads to the next grade, so a building at grade 2 is timed with the finish
    // of grade 3.
    showProgress(m_building->getTileData().time,
                 m_building->calcFinishBuilding(m_building->getType(), m_building->getGrade() + 1));
}

void KXTileView::showProgress(const KXTimeStamp& start, const KXTimeStamp& finish) {
    m_bar->setVisible(true);
    // The text shows whole seconds: working buildings are refreshed at every check, and the label changes (and
    // is formatted) once a second.
    const int64_t secondsLeft = std::max<int64_t>(-finish.elapsedMilliSeconds(), 0) / 1000;
    // A finish 59,400 ms ahead counts as 59 seconds, and one already past as 0. m_shownSeconds
    // starts at -1, so the first call sets the text even at 0.
    if (secondsLeft != m_shownSeconds) {
        m_shownSeconds = secondsLeft;
        m_timeLabel->setString(KXTimeStamp::formatTimeWithTimeStamp(finish, 2));
    }
    const KXTimeStamp now;
    m_bar->setPercentage(
        progressPercent(now.microseconds() - start.microseconds(), finish.microseconds() - start.microseconds()));
}

void KXTileView::prepareBalloon() {
    if (!m_balloon) {
        m_balloon = KXUtil::sprite("popup_build.png");
        m_balloon->setPosition(Point(48.0f, static_cast<float>(m_width) * 72.0f));
        addChild(m_balloon, 5);
        setPopupLabel();
    }
    // Hidden on every call, so a caller that wants the balloon must call showBalloon afterwards.
    m_balloon->setVisible(false);
}

void KXTileView::showBalloon(const char* image, const char* textKey) {
    // Compares the pointers, not the characters, which works because callers pass literals. A
    // second text for an image already shown would not appear, as the label changes only together
    // with the image. prepareBalloon must have run before.
    if (m_balloonImage != image) {
        m_balloonImage = image;
        KXUtil::replaceSprite(image, m_balloon);
        m_balloonLabel->setString(KXLocalizedString::get(textKey));
    }
    m_balloon->setVisible(true);
}

void KXTileView::setPopupLabel() {
    if (!m_balloon || m_balloonLabel) return;
    m_balloonLabel = KXUtil::createLabel("", 20.0f);
    m_balloonLabel->setColor(engine::Color3B::WHITE);
    m_balloonLabel->setPosition(KXUtil::calcPositionInNode(m_balloon, 0.5f, 0.55f));
    m_balloon->addChild(m_balloonLabel);
}

void KXTileView::endUpgrade() {
    Tovin::EffectManager::Instance()->effectWithPosition("Upgrade", m_building->getIconCenter(), m_width, 0.0f, 0.0f);
}

// Clears the earlier label and bar action first, so a repeated call restarts the 10 second fill
// instead of stacking a second one. The ruin appears only if the building already carries its
// broken flag.
void KXTileView::showBrokenStatus() {
    m_bar->setVisible(true);
    m_bar->removeChildByTag(kBrokenLabelTag);
    engine::LabelTTF* label = KXUtil::createLabel(KXLocalizedString::get("UI_CITY_LABEL_BROKEN"), 32.0f);
    label->setPosition(m_timeLabel->getPosition());
    m_bar->addChild(label, 10, kBrokenLabelTag);
    m_bar->stopAllActions();
    m_bar->runAction(engine::ProgressFromTo::create(kBrokenDuration, 0.0f, 100.0f));
    setProperSprite();
}

// The broken flag must be cleared before this call, or setProperSprite picks the ruin again. The
// closing update is virtual and may show the bar again when work is still running.
void KXTileView::restore() {
    m_bar->stopAllActions();
    m_bar->removeChildByTag(kBrokenLabelTag);
    m_bar->setVisible(false);
    setProperSprite();
    update();
}
