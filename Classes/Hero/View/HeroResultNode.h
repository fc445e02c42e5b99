#pragma once

#include <string>

#include "Hero/HeroData.h"
#include "engine/base/Selectors.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class ProgressTimer;
class Sprite;
}  // namespace engine

// One hero's row of the experience result: counts the experience up from its value before the battle, filling
// the level gauge and raising the level as it passes the experience table, and calls back once when done.
class HeroResultNode : public engine::Node,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutNodeLoadedListener {
public:
    static constexpr float kLevelSeconds = 2.0f;
    static constexpr float kFinishStep = 3.0f;
    static constexpr float kFlashSeconds = 0.5f;

    static HeroResultNode* create() { return engine::createWithInit<HeroResultNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // The record is copied; the callback gets the row.
    void setHeroData(const Tovin::HeroData& record, engine::Ref* target, engine::SEL_CallFuncN callback);
    void setValueFromTo(int from, int gain);
    void setAnimationDuration();
    void update(float dt) override;
    void labelUpdate();
    void lvLabelUpdate();
    void lvupEffect();
    // Counts the rest at once, with a single level-up flash when the level rose.
    void finish();
    // The experience that reaches the shown level, and the next one.
    int requiredXp() const;
    int requiredNextXp() const;

    bool isCounting() const { return m_counting; }
    int getLevel() const { return m_level; }
    int getRemaining() const { return m_remaining; }
    float getDuration() const { return m_duration; }
    int getFlashCount() const { return m_flashCount; }
    const Tovin::HeroData& getRecord() const { return m_record; }
    engine::ProgressTimer* getStartGauge() const { return m_startGauge; }
    engine::ProgressTimer* getGainGauge() const { return m_gainGauge; }
    engine::LabelTTF* getLabel(const std::string& name) const;

private:
    int need(int level) const;
    // need(level + 1) - need(level) while the column has a next level, else 0.
    int span() const;
    void step(float dt);
    void done();

    engine::Sprite* m_faceIcon = nullptr;
    engine::LabelTTF* m_lvLabel = nullptr;
    engine::LabelTTF* m_lvMaxLabel = nullptr;
    engine::Sprite* m_xpGageBase = nullptr;
    engine::LabelTTF* m_expLabel = nullptr;
    engine::LabelTTF* m_xpNextLabel = nullptr;
    engine::LabelTTF* m_heroName = nullptr;

    engine::ProgressTimer* m_startGauge = nullptr;
    engine::ProgressTimer* m_gainGauge = nullptr;
    engine::Ref* m_target = nullptr;
    engine::SEL_CallFuncN m_callback = nullptr;
    float m_duration = kLevelSeconds;
    int m_remaining = 0;
    int m_levelBase = 0;
    int m_startXp = 0;
    int m_endXp = 0;
    int m_added = 0;
    int m_level = 1;
    Tovin::HeroData m_record;
    bool m_finishing = false;
    bool m_counting = false;
    int m_flashCount = 0;
};

KX_LAYOUT_LOADER(HeroResultNodeLoader, HeroResultNode, engine::NodeLoader)
