#pragma once

#include <vector>

#include "UILayer/KXUIQuestLayer.h"

class KXIndicator;

// The tutorial's quest list: the first quests of the task file, read from the file alone (nothing is asked of
// the server), shown for what they ask without progress or rewards to claim. Closing it ends the quest step.
class TutorialQuest : public KXUIQuestLayer {
public:
    static constexpr int kArrowZOrder = 9;
    // The task file's tasks the tutorial lists.
    static constexpr int kListedResetType = 1;

    static TutorialQuest* create() { return engine::createWithInit<TutorialQuest>(); }
    // The listed quests of the task file's tasks, each numbered by its place in the file (from 1).
    static std::vector<KXQuestCell::QuestInfo> listedQuests(const engine::Array* tasks);

    bool init() override;
    void setupDataSources() override;
    void quitLayer() override;

    KXIndicator* getArrow() const { return m_arrow; }

private:
    KXIndicator* m_arrow = nullptr;
    bool m_closed = false;
};
