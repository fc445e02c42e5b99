#pragma once

#include <string>
#include <vector>

#include "UILayer/KXQuestCell.h"
#include "core/KXApi.h"
#include "engine/ui/TableView.h"
#include "shell/KXUILayer.h"

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

class KXMenu;
class KXNetwork;

// The quest panel: the story quests of the task file ("tasks.json", whose progress the server keeps) and the
// server's daily missions. A finished quest gets a claim button; a claim applies the reward and rebuilds the list
// from the kept answer, without asking again.
class KXUIQuestLayer : public KXUILayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr float kTableHeight = 530.0f;
    static constexpr int kButtonTagBase = 10;
    static constexpr const char* kTaskFile = "tasks.json";

    static KXUIQuestLayer* create() { return engine::createWithInit<KXUIQuestLayer>(); }

    KXUIQuestLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    ~KXUIQuestLayer() override;

    bool init() override;
    void onExit() override;
    void enableLayer() override;
    void disableLayer() override;

    // Asks the server for the missions.
    virtual void setupDataSources();
    // Rebuilds the list; only when both are there.
    virtual void updateDataSource(engine::Dictionary* tasks, engine::Array* missions);

    void claimReward(int taskId);
    void claimDailyReward(const std::string& missionId, const std::string& rewardId);
    void receiveSResponseForGetQuestList(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForClaimReward(KXNetwork* network, KXApi::ResponseData* response);
    // A finished story-stage quest records its stage reward in the save file, once.
    static void updateStoryQuestReward(const KXQuestCell::QuestInfo& quest);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    // Touching a row does nothing; the claim buttons act.
    void tableCellTouched(engine::TableView* /*table*/, engine::TableViewCell* /*cell*/) override {}

    // The quest of the row whose claim button carries that tag; null for any other tag.
    const KXQuestCell::QuestInfo* questForButton(int tag) const;

    const std::vector<KXQuestCell::QuestInfo>& getQuests() const { return m_quests; }
    engine::TableView* getTable() const { return m_table; }
    KXMenu* getButtonMenu() const { return m_buttonMenu; }
    bool isRequestPending() const { return m_requestPending; }
    bool isClaimPending() const { return m_claimPending; }
    int getClaimableCount() const { return m_claimable; }
    int getOpenDailyCount() const { return m_openDaily; }

protected:
    // Reads the task file's "tasks" array; null when the file is missing or not a task file.
    static engine::Array* readTaskFile();
    void placeClaimButton(KXQuestCell* cell, unsigned int idx);
    void showClaimMessage(const engine::Dictionary* answer);

    bool m_requestPending = false;
    int m_requestSequence = 0;
    int m_claimedTaskId = 0;
    std::string m_claimedMissionId;
    bool m_claimPending = false;
    KXMenu* m_buttonMenu = nullptr;
    engine::Dictionary* m_answer = nullptr;  // retained
    engine::TableView* m_table = nullptr;
    std::vector<KXQuestCell::QuestInfo> m_quests;
    int m_claimable = 0;
    int m_openDaily = 0;
};
