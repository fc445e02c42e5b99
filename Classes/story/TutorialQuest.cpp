/*
 * Turns the task array into a filtered, sorted quest list and shows it with an arrow at a fixed
 * point. The table reads m_quests, so setupDataSources fills that before it reloads and scrolls.
 * Closing runs once and tells the tutorial to move to its next state after the base layer has
 * closed.
 */
#include "story/TutorialQuest.h"

#include <algorithm>

#include "core/KXJson.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "shell/KXIndicator.h"
#include "shell/KXUtil.h"
#include "story/KXTutorial.h"

namespace {

constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";
const engine::Point kArrowPoint(1040.0f, 650.0f);

}  // namespace

std::vector<KXQuestCell::QuestInfo> TutorialQuest::listedQuests(const engine::Array* tasks) {
    std::vector<KXQuestCell::QuestInfo> quests;
    if (!tasks) return quests;
    int position = 0;
    for (engine::Ref* entry : tasks->items()) {
        // Counted before the filter, so skipped entries use up a number too: reset types 1, 2, 1
        // give the ids 1 and 3.
        ++position;
        const auto* task = dynamic_cast<const engine::Dictionary*>(entry);
        int32_t resetType = 0;
        if (!task || !KXJson::intForKey(task, "ResetTypeId", resetType) || resetType != kListedResetType) continue;
        // Read as the quest panel reads a task, without the server's progress.
        KXQuestCell::QuestInfo quest = KXQuestCell::createQuestInfo(task, nullptr);
        quest.id = position;
        quest.progress = KXQuestCell::QuestProgress::kListed;
        quest.sortClass = KXQuestCell::kSortOpenStory;
        quests.push_back(std::move(quest));
    }
    // Stable, so quests with an equal order keep their sequence in the file.
    std::stable_sort(
        quests.begin(), quests.end(),
        [](const KXQuestCell::QuestInfo& a, const KXQuestCell::QuestInfo& b) { return a.order < b.order; });
    return quests;
}

bool TutorialQuest::init() {
    if (!KXUIQuestLayer::init()) return false;
    m_arrow = KXIndicator::createWithFileName(kArrowImage, KXIndicator::kDown);
    if (m_arrow) {
        m_arrow->setPosition(kArrowPoint);
        m_arrow->setDirection(KXIndicator::kRight);
        m_arrow->run();
        addChild(m_arrow, kArrowZOrder);
        engine::Log::info("tutorial: arrow at %d,%d", static_cast<int>(kArrowPoint.x), static_cast<int>(kArrowPoint.y));
    }
    return true;
}

void TutorialQuest::setupDataSources() {
    m_quests = listedQuests(readTaskFile());
    engine::Log::info("quests: %d tutorial quests", static_cast<int>(m_quests.size()));
    m_table->reloadData();
    KXUtil::scrollToTop(m_table);
}

void TutorialQuest::quitLayer() {
    // A second close must not send the next-state event again.
    if (m_closed) return;
    m_closed = true;
    // The base close may drop the last reference, and this object is still in use until the event
    // has been sent.
    retain();
    KXUIQuestLayer::quitLayer();
    KXTutorial::notify(KXTutorial::kEventNextState);
    release();
}
