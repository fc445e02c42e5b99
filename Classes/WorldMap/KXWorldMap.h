#pragma once

#include <string>

#include "WorldMap/KXStageData.h"
#include "core/KXApi.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUIStatusLayer.h"

class KXBattleState;
class KXMessageLayer;
class KXNetwork;
class KXStageInfoLayer;
class KXWorldMapScrollable;
class KXWorldPullLayer;
namespace engine {
class LabelTTF;
class MenuItemSprite;
}  // namespace engine

// The world map the attack button leads to: the stages of the story the server offers, their card, the stories
// before and after a stage battle, the start of a story battle, the search for an opponent and the move between
// the two worlds.
class KXWorldMap : public KXUIStatusLayer {
public:
    static constexpr int kHomeButtonTag = 1;
    static constexpr int kStoryTag = 8110592;
    static constexpr int kStoryZOrder = 77777;
    static constexpr int kStoryPriority = -110;
    static constexpr int kNoUnitPopupTag = 423740;
    static constexpr int kNoUnitPopupZOrder = 11111;
    static constexpr int kErrorPopupZOrder = 10000;
    static constexpr int kSpecialPopupTag = 5318;
    static constexpr int kStarCounterTag = 5319;
    static constexpr int kLoadingPriority = -777;
    static constexpr int kPvPEnableStage = 4;
    static constexpr int kLocalClearedCap = 6;
    static constexpr int kStoryBeforeBattle = 1;
    static constexpr int kUnusedTextures = 4;
    static constexpr const char* kMessageFrame = "message_base.png";

    static KXWorldMap* create();

    KXWorldMap();
    ~KXWorldMap() override;

    // The tutorial's world map builds on these in this order.
    bool init() override;
    void updateStatus() override;
    virtual void receiveNotificationPushBackButton(engine::Ref* sender);
    virtual void checkSingleBattle(int stageId);
    virtual void selectStage(const KXStageData& stage);

    void onEnter() override;
    void onExit() override;
    void enableLayer() override;
    void disableLayer() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // The stage story to play once the map is shown (a won stage's story on the way back); 0 and 0 for none.
    void setStoryAfterLoading(int stageId, int timing) {
        m_storyStageId = stageId;
        m_storyTiming = timing;
    }
    int getStoryStageId() const { return m_storyStageId; }
    int getStoryTiming() const { return m_storyTiming; }

    // The stage list.
    void receiveStageInfo(KXNetwork* network, KXApi::ResponseData* response);

    // From the markers, the card and the world's arrows.
    void pushStageIcon(engine::Ref* sender);
    void pushStartButton(engine::Ref* sender);
    void beginWorldMove(bool next);
    void nextWorld(float dt);
    void prevWorld(float dt);
    void cancelStageInfo();

    // Player versus player.
    void pushPvPBattle(engine::Ref* sender);
    void confirmOKToPvP(engine::Node* popup);
    void startPVPBattle(float dt);

    // Stories and the story battle.
    void startStory(int stageId, int timing, engine::SEL_CallFuncN callback);
    void finishStoryAfterBattle(engine::Node* story);
    void startStoryBeforeBattle(int stageId);
    void startSingleModeBattle(engine::Node* story);
    void onBattleMatch(engine::Ref* state);

    // The ground of a world, and the ways out.
    void setupGround(int world);
    void loadBackgroundImage(int screen);
    void replaceMainGameScene(float dt);
    void replaceOpeningScene(float dt);
    void pushHomeButton(engine::Ref* sender);
    void onErrorPopupClosed(engine::Node* popup);

    // What a cleared stage unlocks is shown by the story battle; these stay for the unlock animation.
    void unlockStage(int /*stageId*/) {}
    void pushUnlockUnitPopup() {}

    const KXStageSet& getStages() const { return m_stages; }
    const KXStageFriendMap& getFriends() const { return m_friends; }
    const KXUnlockMap& getUnitUnlocks() const { return m_unitUnlocks; }
    const KXUnlockMap& getBuildingUnlocks() const { return m_buildingUnlocks; }
    int getSelectedStage() const { return m_selectedStage; }
    int getWorldIndex() const { return m_worldIndex; }
    KXWorldMapScrollable* getWorld() const { return m_world; }
    KXWorldPullLayer* getPullLayer() const { return m_pullLayer; }
    KXStageInfoLayer* getStageInfoLayer() const { return m_stageInfo; }
    engine::MenuItemSprite* getStartButton() const { return m_startButton; }
    KXUILayerManager& getPanelManager() { return m_manager; }
    KXBattleState* getBattleState() const { return m_battleState; }
    // Null once the map's children are gone.
    engine::Node* getHomeButton() const;
    engine::LabelTTF* getStarCounter() const { return m_starCounter; }

protected:
    // The status header, the panel stack, the pull-out panel and the stage card, before any stage is known.
    bool initMapLayers();
    void addLetterboxBars();
    bool isLoadingShown() const;
    KXStageSet& getStageSet() { return m_stages; }
    // Every child goes, the world with its textures.
    void removeMapChildren();

private:
    void addHomeButton();
    void raiseLocalProgress();
    void setupPvPPanel();
    int chooseWorld();
    void addStarCounter();
    void pushPopup(const char* title, const char* text);
    KXMessageLayer* createPopup(const std::string& title, const std::string& text);
    void showLoadingLayer(engine::SEL_SCHEDULE callback);
    void removeLoadingLayer();
    void leaveFor(engine::Node* (*makeScene)());
    void discardStageRequest();
    void clearHeldNodes();

    KXStageSet m_stages;
    KXStageFriendMap m_friends;
    KXUnlockMap m_unitUnlocks;
    KXUnlockMap m_buildingUnlocks;
    int m_selectedStage = 0;
    int m_worldIndex = 0;
    KXBattleState* m_battleState = nullptr;           // retained
    KXWorldMapScrollable* m_world = nullptr;          // retained
    KXWorldPullLayer* m_pullLayer = nullptr;          // retained
    KXStageInfoLayer* m_stageInfo = nullptr;          // retained
    engine::MenuItemSprite* m_startButton = nullptr;  // retained
    engine::LabelTTF* m_starCounter = nullptr;
    // The base classes keep using their menu and status header after the map's children are removed.
    engine::Node* m_keptMenu = nullptr;       // retained
    engine::Node* m_keptContainer = nullptr;  // retained
    int m_storyStageId = 0;
    int m_storyTiming = 0;
    int m_stageRequestSequence = 0;  // the queue does not retain its targets
    KXUILayerManager m_manager;
};
