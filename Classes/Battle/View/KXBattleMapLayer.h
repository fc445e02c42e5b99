#pragma once

#include <memory>

#include "Battle/Sim/KXBattleMap.h"
#include "camp/KXScrollableLayer.h"

class KXBattleBuilding;
class KXBattleState;
class KXTileMap;

// The battle field on screen: the pan-and-zoom layer with the camp's tile map, around the field's logic (which
// the simulator runs alone). It turns the engine views on, places the buildings' views on their footprints and
// turns a finger on the field into drop points, held or tapped.
class KXBattleMapLayer : public KXScrollableLayer, public KXBattleMap::DrawingProtocol {
public:
    static constexpr int kTouchPriority = 6;
    static constexpr float kHeldDelay = 0.5f;
    static constexpr float kTick = 1.0f / 30.0f;
    static constexpr int kTicksBetweenDrops = 2;
    static constexpr float kTimeSlack = 0.001f;
    static constexpr float kMaxScale = 2.0f;
    static constexpr const char* kRaidGround = "event_special_map";

    // Null when the field cannot be built.
    static KXBattleMapLayer* create(KXBattleState* state);

    KXBattleMap& getField() { return *m_field; }
    KXTileMap* getTileMap() const { return m_tileMap; }
    void setTouchReceiver(KXBattleMapTouchProtocol* receiver) { m_field->setTouchReceiver(receiver); }
    // The battle screens turn the held drop on when the battle starts.
    void setHeldDrop(bool on) { m_heldDrop = on; }

    void registerWithTouchDispatcher() override;
    void onTouchesBegan(engine::Set* touches) override;
    void onTouchesMoved(engine::Set* touches) override;
    void onTouchesEnded(engine::Set* touches) override;
    void onTouchesCancelled(engine::Set* touches) override;

    void beginScheduleToGenerateCharacter();
    void scheduledGenerateCharacter(float dt);
    void stopScheduleToGenerateCharacter();
    void resetPreviousTouchTile();
    void generateCharacterUnit(float x, float y);

    void hideBuilding(KXBattleBuilding* building);
    void showBuilding(KXBattleBuilding* building);
    void drawBuildingHidden(KXBattleBuilding* building, bool hidden) override;
    void beginShake();
    void showTerritory();
    void territoryFadeout();
    bool isViolateTerritory(int x, int y) const;

    void enableLayer() override;
    void disableLayer() override;
    void onEnter() override;
    void onExit() override;

private:
    explicit KXBattleMapLayer(KXBattleState& state);
    ~KXBattleMapLayer() override;
    bool initField();
    void placeBuildingViews();
    void updateHeldDrop(float dt);
    engine::Point mapPoint(engine::Touch* touch) const;
    static KXiVec2 tileOf(const engine::Point& point);

    KXBattleState& m_state;
    bool m_heldDrop = false;
    KXTileMap* m_tileMap = nullptr;
    KXiVec2 m_touchedTile{-1, -1};
    engine::Point m_heldPoint{-1.0f, -1.0f};
    int m_ticks = 0;
    float m_heldSeconds = 0.0f;
    int m_ticksDone = 0;
    bool m_heldTicking = false;
    std::unique_ptr<KXBattleMap> m_field;
};
