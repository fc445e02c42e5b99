/*
 * Counts a hero's experience up in small steps, one for each frame. setHeroData must come first,
 * because setValueFromTo starts from the level and the record it stores; update then drives step
 * until nothing remains, and done reports to the target. finish runs the same steps in a loop
 * instead of waiting for frames. Between steps, m_levelBase + m_added is the experience reached so
 * far, and adding m_remaining to it gives m_endXp.
 */
#include "Hero/View/HeroResultNode.h"

#include <algorithm>
#include <cstdio>

#include "Hero/HeroUtil.h"
#include "core/KXAudioEngine.h"
#include "core/KXHeroData.h"
#include "core/KXLocalizedString.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"

namespace {

constexpr engine::Color3B kStartColour{0, 160, 255};
constexpr engine::Color3B kGainColour{255, 0, 0};
constexpr engine::Color3B kLevelUpColour{255, 0, 0};
constexpr uint8_t kFlashOpacity = 64;
constexpr float kLevelScaleFrom = 1.2f;
constexpr float kLevelScaleTo = 1.5f;

std::string number(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// A span of 0 means that no next level exists; the gauge then shows empty and nothing is divided
// by zero. For example, 30 of a span of 120 gives 25.
float percentOf(int value, int span) {
    return span > 0 ? static_cast<float>(value) / static_cast<float>(span) * 100.0f : 0.0f;
}

}  // namespace

bool HeroResultNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"lvLabel", &m_lvLabel},
                                                       {"lvMaxLabel", &m_lvMaxLabel},
                                                       {"expLabel", &m_expLabel},
                                                       {"xpNextLabel", &m_xpNextLabel},
                                                       {"heroName", &m_heroName}};
    const KXLayoutMember<engine::Sprite> sprites[] = {{"faceIcon", &m_faceIcon}, {"xpGageBase", &m_xpGageBase}};
    return KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(sprites, memberName, node);
}

engine::LabelTTF* HeroResultNode::getLabel(const std::string& name) const {
    if (name == "lvLabel") return m_lvLabel;
    if (name == "lvMaxLabel") return m_lvMaxLabel;
    if (name == "expLabel") return m_expLabel;
    if (name == "xpNextLabel") return m_xpNextLabel;
    if (name == "heroName") return m_heroName;
    return nullptr;
}

void HeroResultNode::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    if (!m_xpGageBase) return;
    const engine::Point centre = KXUtil::calcPositionInNode(m_xpGageBase, 0.5f);
    m_gainGauge = KXUILayer::setupProgressTimer("hero_gage_front.png", engine::Color3B::WHITE);
    m_startGauge = KXUILayer::setupProgressTimer("hero_gage_front.png", engine::Color3B::WHITE);
    for (engine::ProgressTimer* gauge : {m_gainGauge, m_startGauge}) {
        if (!gauge) continue;
        gauge->setAnchorPoint(engine::Point(0.5f, 0.5f));
        gauge->setPosition(centre);
        // Both gauges have the same z order, so the start gauge, added last, draws over the gain
        // gauge and leaves visible just the part that was gained.
        m_xpGageBase->addChild(gauge);
    }
    if (m_startGauge) m_startGauge->setColor(kStartColour);
    if (m_gainGauge) m_gainGauge->setColor(kGainColour);
}

// The target is kept as a plain pointer, so it has to outlive the count. Level-ups raise m_level
// alone; the copied record keeps the old grade, which the result view later compares with the
// level reached.
void HeroResultNode::setHeroData(const Tovin::HeroData& record, engine::Ref* target, engine::SEL_CallFuncN callback) {
    m_target = target;
    m_callback = callback;
    m_record = record;
    m_level = record.grade;
    if (m_heroName) m_heroName->setString(KXLocalizedString::getHeroNameByID(record.typeId));
    if (m_faceIcon) m_faceIcon->setDisplayFrame(Tovin::HeroUtil::heroIcon(record.typeId));
}

int HeroResultNode::need(int level) const {
    return Tovin::HeroUtil::requiredXpForLv(m_record.getData() ? m_record.getData()->RarityId : 0, level);
}

int HeroResultNode::span() const {
    // A need of 0 or less ends the column: the shown level has no next one to count towards.
    const int next = need(m_level + 1);
    const int current = need(m_level);
    return next > 0 && next > current ? next - current : 0;
}

int HeroResultNode::requiredXp() const {
    return need(m_level);
}

int HeroResultNode::requiredNextXp() const {
    return need(m_level + 1);
}

// A call during an earlier count drops that count and starts afresh. With needs of 100 for the
// shown level and 200 for the next, a start of 180 sets the start gauge to 80 percent. A negative
// gain counts as 0. Even then the callback is not made from here: the first update finds nothing
// left and calls done, so the caller can finish its own bookkeeping first.
void HeroResultNode::setValueFromTo(int from, int gain) {
    unscheduleAllSelectors();
    unscheduleUpdate();
    if (m_gainGauge) m_gainGauge->stopAllActions();
    if (m_startGauge) m_startGauge->setPercentage(percentOf(from - need(m_level), span()));
    m_remaining = std::max(gain, 0);
    m_added = 0;
    m_levelBase = m_startXp = from;
    m_endXp = from + m_remaining;
    m_finishing = false;
    m_counting = true;
    setAnimationDuration();
    lvLabelUpdate();
    labelUpdate();
    scheduleUpdate();
}

void HeroResultNode::setAnimationDuration() {
    const int levelSpan = span();
    // When the count ends inside the shown level, m_duration shrinks with the share still to gain:
    // 50 of a span of 100 makes it 1 second. With nothing left it becomes 0, which is why step
    // tests it before dividing.
    if (levelSpan > 0 && m_endXp < need(m_level + 1)) {
        m_duration = static_cast<float>(m_remaining) / static_cast<float>(levelSpan) * kLevelSeconds;
    } else {
        m_duration = kLevelSeconds;
    }
}

void HeroResultNode::update(float dt) {
    step(dt);
}

void HeroResultNode::step(float dt) {
    if (!m_counting) return;
    if (m_remaining <= 0) {
        done();
        return;
    }
    const int levelSpan = span();
    int counted = m_remaining;
    // Without a span the rest has no level to fill and is counted at once; past the grade limit a finishing
    // row does the same, so a huge gain never takes a step per span.
    if (levelSpan > 0 && !(m_finishing && m_level >= m_record.gradeLimit)) {
        // At 60 frames a second, a span of 100 and a duration of 2 seconds give about 0.8, which
        // the cast turns into 0; the lower bound of 1 keeps the count moving. The upper bound
        // keeps a long frame from counting more than one span or more than what remains.
        const int stepAmount = m_duration > 0.0f ? static_cast<int>(levelSpan * dt / m_duration) : levelSpan;
        counted = std::clamp(stepAmount, 1, std::min(m_remaining, levelSpan));
    }
    m_added += counted;
    m_remaining -= counted;
    const int next = need(m_level + 1);
    // Carries the surplus into the new level. With a start of 180, a gain of 50 and needs of 200
    // and 350, a step that reaches 205 leaves m_levelBase at 200, m_added at 5 and m_remaining at
    // 25, so the sum is still 230. At the grade limit the level stays, but the experience goes on
    // counting.
    if (levelSpan > 0 && m_levelBase + m_added >= next && m_level < m_record.gradeLimit) {
        ++m_level;
        m_added = m_levelBase + m_added - next;
        m_levelBase = next;
        // The experience from before the battle lies wholly below the new level, so its gauge
        // starts empty there.
        if (m_startGauge) m_startGauge->setPercentage(0.0f);
        if (!m_finishing) lvupEffect();
        setAnimationDuration();
    }
    labelUpdate();
    if (m_remaining <= 0) done();
}

// m_counting is cleared before the callback, so a call to finish from inside it returns at once.
void HeroResultNode::done() {
    m_counting = false;
    unscheduleUpdate();
    if (m_target && m_callback) (m_target->*m_callback)(this);
}

void HeroResultNode::labelUpdate() {
    const int levelSpan = span();
    if (m_gainGauge) m_gainGauge->setPercentage(percentOf(m_levelBase + m_added - need(m_level), levelSpan));
    // Shows the gain counted so far, not the total: with an end of 230, a start of 180 and 25
    // remaining, it reads 25.
    if (m_expLabel) m_expLabel->setString(number(m_endXp - m_startXp - m_remaining));
    if (!m_xpNextLabel) return;
    // The end of the column has no next level to name.
    const bool hasNext = m_level < m_record.gradeLimit && levelSpan > 0;
    m_xpNextLabel->setString(hasNext ? number(need(m_level + 1) - m_levelBase - m_added) : std::string());
}

void HeroResultNode::lvLabelUpdate() {
    if (m_lvLabel) m_lvLabel->setString(number(std::min(m_record.gradeLimit, m_level)));
    if (m_lvMaxLabel) m_lvMaxLabel->setString(number(m_record.gradeLimit));
}

void HeroResultNode::lvupEffect() {
    ++m_flashCount;
    lvLabelUpdate();
    if (m_startGauge && m_startGauge->getParent()) {
        engine::Sprite* flash = KXUtil::sprite("login_bonus_bar_front.png");
        flash->setPosition(m_startGauge->getPosition());
        flash->setAnchorPoint(m_startGauge->getAnchorPoint());
        flash->setOpacity(kFlashOpacity);
        flash->setBlendFunc(engine::BlendFunc::ADDITIVE);
        flash->runAction(
            engine::Sequence::create({engine::FadeOut::create(kFlashSeconds), engine::RemoveSelf::create()}));
        m_startGauge->getParent()->addChild(flash);
    }
    if (m_lvLabel) {
        // Ends a bounce still running from the level before, so that two actions never work on the
        // scale together. The label stays in the level-up colour and at the larger scale
        // afterwards.
        m_lvLabel->stopAllActions();
        m_lvLabel->setColor(kLevelUpColour);
        m_lvLabel->setScale(kLevelScaleFrom);
        m_lvLabel->runAction(engine::EaseBounceInOut::create(engine::ScaleTo::create(kFlashSeconds, kLevelScaleTo)));
    }
    KXAudioEngine::sharedEngine()->playEffect("LvUp");
}

void HeroResultNode::finish() {
    if (!m_counting) return;
    // Keeps step from playing the effect for each level passed. The long time step makes every
    // pass count a whole span or the rest: a span of 100 gives 100 * 3 / 2 = 150, cut to 100.
    m_finishing = true;
    unscheduleUpdate();
    const int before = m_level;
    while (m_counting) step(kFinishStep);
    // The callback has already run by now. It sees the final level, but it must leave the row
    // alive for this effect.
    if (m_level != before) lvupEffect();
}
