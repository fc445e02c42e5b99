#pragma once

#include <string>

#include "shell/KXUILayer.h"

class KXBattleMenuLayer;
class KXBattleState;

// The first layer of every matched, revenge, replay and raid battle scene: it owns a new battle record, asks the
// server for the battle, keeps the loading layer running meanwhile, plays the raid boss's appearance when the
// answer is a raid, and hands the record to the battle screen of its mode, which takes its place in the scene.
class KXBattleTransitionLayer : public KXUILayer {
public:
    enum Mode : int { kModeReplay = 0, kModeMatch = 1, kModeRaidHelp = 2 };

    static constexpr int kTouchPriority = -100;
    static constexpr int kLoadingTag = 637;
    static constexpr int kLoadingZOrder = 6665;
    static constexpr int kShatterTag = 3171095;
    static constexpr int kEncounterTag = 76527;
    static constexpr int kOverlayZOrder = 10000;
    static constexpr float kNextSceneDelay = 1.0f;
    static constexpr float kEncounterDelay = 3.5f;
    static constexpr float kShatterSeconds = 2.0f;
    static constexpr float kShatterDelay = 1.5f;
    static constexpr int kLoadingPriority = -777;

    // Null when the layer cannot be initialised; the request is out once it is made.
    static KXBattleTransitionLayer* create(Mode mode, const std::string& id);

    KXBattleTransitionLayer(Mode mode, const std::string& id);
    ~KXBattleTransitionLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void beginLoadingEffect();
    void setRaidBossOwner();
    void prepareNextLayer();
    void endLoadingEffect();
    void nextScene(float dt);
    void replaceCity(float dt);

    Mode getMode() const { return m_mode; }
    const std::string& getId() const { return m_id; }
    // Null once the record is handed to the next layer.
    KXBattleState* getBattleState() const { return m_state; }
    KXBattleMenuLayer* getNextLayer() const { return m_nextLayer; }

private:
    void onBattleMatch(engine::Ref* sender);
    void onFightRaidBoss(engine::Ref* sender);
    void onEscapeRaidBoss(engine::Ref* sender);
    void beginRaidAppearance();
    void showEncounter(float dt);
    void startAfterLoading(float dt);
    static void moveLoadingLayer(engine::Node* from, engine::Node* to);

    Mode m_mode;
    std::string m_id;
    KXBattleState* m_state;
    KXBattleMenuLayer* m_nextLayer = nullptr;
    // The load request, until its answer arrives: the queue does not retain the record it calls back.
    int m_loadSequence = 0;
};
