#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/TableView.h"

namespace engine {
class Dictionary;
class LabelBMFont;
class LabelTTF;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

class KXUIQuestLayer;

// One row of the quest panel: a story quest of the task file or a daily mission of the server.
class KXQuestCell : public engine::TableViewCell {
public:
    // kListed: shown for what it asks, without a stamp, a count or a claim button (the tutorial's list).
    enum class QuestProgress : int32_t { kInProgress = 0, kClaimable = 1, kDone = 2, kListed = 3 };

    static constexpr int32_t kGroupStory = 1;
    static constexpr int32_t kGroupDaily = 2;
    static constexpr int32_t kSortDaily = 1;
    static constexpr int32_t kSortOpenStory = 2;
    static constexpr int32_t kSortDoneStory = 3;
    static constexpr int32_t kTargetStoryStage = 22;
    static constexpr int32_t kRewardHero = 103;

    struct QuestInfo {
        int32_t id = 0;
        int32_t rewardAmount = 0;
        int32_t rewardType = 0;
        int32_t targetType = 0;
        int32_t targetId = 0;
        int32_t targetCount = 0;
        int32_t currentCount = 0;
        QuestProgress progress = QuestProgress::kInProgress;
        int32_t order = 0;
        int32_t sortClass = 0;
        int32_t group = 0;
        int32_t extraId = 0;
        std::string name;
        std::string info;
        std::string missionId;
        std::string rewardId;
        int32_t requiredMission = 0;
        int64_t timeLeft = 0;

        bool isDaily() const { return group == kGroupDaily; }
    };

    static engine::Size cellSize() { return engine::Size(1050.0f, 100.0f); }
    static engine::Size getNodeSize() { return engine::Size(320.0f, 90.0f); }

    static KXQuestCell* create() { return engine::createWithInit<KXQuestCell>(); }
    bool init() override;

    // A task of the task file against the server's progress entries (keyed by the task id in decimal).
    static QuestInfo createQuestInfo(const engine::Dictionary* task, const engine::Dictionary* serverTasks);
    static QuestInfo createDailyQuestInfo(const engine::Dictionary* mission, int index);
    // A task whose id is a number, and whose server entry, if any, counts with a number.
    static bool isWellFormedTask(const engine::Dictionary* task, const engine::Dictionary* serverTasks);
    // A mission whose counts are numbers.
    static bool isWellFormedDaily(const engine::Dictionary* mission);
    // The text and scale of the progress label for current / target.
    static std::string progressText(int current, int target, float& scale);

    void cellUpdate(const QuestInfo& quest);
    // The claim button for a claimable quest, else null; it is not added anywhere.
    engine::MenuItemSprite* setRewardButton(QuestProgress progress);
    void pushMenu(engine::Ref* sender);

    void setPanel(KXUIQuestLayer* panel) { m_panel = panel; }
    const QuestInfo& getQuest() const { return m_quest; }
    engine::LabelTTF* getTitleLabel() const { return m_titleLabel; }
    engine::LabelTTF* getInfoLabel() const { return m_infoLabel; }
    engine::LabelTTF* getAmountLabel() const { return m_amountLabel; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    engine::LabelBMFont* getProgressLabel() const { return m_progressLabel; }
    engine::Node* getDoneStamp() const { return m_doneStamp; }
    engine::Node* getRewardIcon() const { return m_rewardIcon; }

private:
    void updateTexts();
    void updateReward();
    void updateProgress();

    KXUIQuestLayer* m_panel = nullptr;  // not retained: the panel owns the table that owns the cell
    engine::LabelTTF* m_titleLabel = nullptr;
    engine::LabelTTF* m_infoLabel = nullptr;
    engine::LabelTTF* m_amountLabel = nullptr;
    engine::Node* m_rewardNode = nullptr;
    engine::Node* m_rewardIcon = nullptr;
    engine::Node* m_doneStamp = nullptr;
    engine::LabelBMFont* m_progressLabel = nullptr;
    engine::LabelTTF* m_timeLabel = nullptr;
    engine::Sprite* m_highlight = nullptr;
    QuestInfo m_quest;
};
