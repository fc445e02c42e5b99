#pragma once

#include "Battle/Screens/KXBattleMenuLayer.h"

namespace engine {
class LabelBMFont;
}  // namespace engine

// The screen that plays a stored battle again from its input log, at one of four speeds, and offers to watch it
// once more at the end. It never shows the result card.
class KXBattleMenuLayerReplay : public KXBattleMenuLayer {
public:
    static constexpr int kSpeedButtonTag = 91834;
    static constexpr int kReplayAgainTag = 2888;
    static constexpr int kReplayAgainZOrder = 1000;
    static constexpr int kSpeedLabelZOrder = 16;
    static constexpr float kStartDelay = 2.0f;
    static constexpr int kSpeedCount = 4;

    KXBattleMenuLayerReplay(bool again, KXBattleState* state) : KXBattleMenuLayer(state), m_again(again) {}
    bool isAgain() const { return m_again; }

    bool init(const std::string& id) override;
    void startBattle() override;
    void finishBattle() override;
    void pushEndBattle(engine::Ref* sender) override;
    void beginResult() override {}

    void pushBattleSpeed(engine::Ref* sender);
    void deferredBattleStart(float dt);
    void pushReplay(engine::Ref* sender);

    int getSpeedIndex() const { return m_speedIndex; }
    engine::LabelBMFont* getSpeedLabel() const { return m_speedLabel; }
    // 1, 2, 4 or 8 turns per step.
    static int speedOf(int index) { return 1 << index; }

private:
    bool m_again;
    engine::LabelBMFont* m_speedLabel = nullptr;
    int m_speedIndex = 0;
};
