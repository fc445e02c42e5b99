#pragma once

#include "Battle/Screens/KXBattleDataReader.h"
#include "Battle/Screens/KXBattleMenuLayerMain.h"

class KXUILayer;

// The battle screen of a story stage: it starts without a request, plays the stage's scripts before and after
// the battle, sends the story result, records the cleared stage, presents what the stage unlocked, and goes back
// to the world map when the player leaves before the first tap.
class KXBattleMenuLayerSinglePlay : public KXBattleMenuLayerMain {
public:
    static constexpr int kStoryTag = 7532445;
    static constexpr int kStoryZOrder = 77777;
    static constexpr int kStoryPriorityStep = 50;
    static constexpr int kUnlockPopupTag = 64714590;
    static constexpr int kUnlockPopupZOrder = 88000;
    static constexpr int kResultConnectingTag = 309131417;
    static constexpr int kGrayoutZOrder = 90000;
    static constexpr int kLastSavedStage = 6;  // later stages are recorded by the world map
    static constexpr int kStoryBeforeBattle = 2;
    static constexpr int kStoryAfterBattle = 3;
    static constexpr int kStoryOnWorldMap = 4;

    // Takes the record; null when the screen cannot be built.
    static KXBattleMenuLayerSinglePlay* create(int stageId, KXBattleState* record);

    KXBattleMenuLayerSinglePlay(int stageId, KXBattleState* record);

    bool init(const std::string& id) override;
    void onEnter() override;

    KXUILayer* checkStory(int timing);
    void setVisibleForStory(bool visible);
    void finishStory(engine::Node* story);
    void completeStoryAfterBattle(engine::Node* story);

    void callBattleStartAPI() override;
    void finishBattle() override;
    void startReplaceWorldMap();
    void replaceWorldMap(float dt);
    void sendBattleResult() override;
    void receiveSinglePlayResultAPI(KXNetwork* network, KXApi::ResponseData* response);
    void pushResultMenu() override;

    const char* getBattleHint() const override { return "UI_BATTLE_CONTENT_STORY_HINT"; }
    void handleBackButton(int tag) override;
    void onEnterBackground() override;
    void onEnterForeground() override;

    int getStageId() const { return m_stageId; }
    bool isWon() const { return m_won; }
    const KXBattleDataReader::StoryResult& getStoryResult() const { return m_storyResult; }

protected:
    void discardOwnRequests() override;

private:
    bool showUnlockPopup();
    bool showHeroBonusPopup();
    void addPopupToRoot(engine::Node* popup);
    void onPopupClosed(engine::Node* popup);
    void recordClearedStage();

    bool m_backToCity = false;
    bool m_unlockShown = false;
    bool m_won = false;
    int m_stageId;
    KXBattleDataReader::StoryResult m_storyResult;
    int m_resultSequence = 0;  // the queue does not retain its targets
};
