/*
 * Lists story scripts in a table and plays the one that is touched. collectEntries builds the list
 * once during init, and the table then draws its rows from it through reused cells. A touch reads
 * the entry back from its cell, starts the story above the list and blocks the table; the story's
 * finish callback, onStoryEnded, unblocks it.
 */
#include "debug/KXDebugStory.h"

#include "engine/ui/Label.h"
#include "shell/KXRootScene.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"
#include "story/KXStoryLayer.h"

using engine::Point;

namespace {

// The tutorials and how many story parts each has.
const std::pair<int, int> kTutorials[] = {{1, 3}, {2, 2}, {3, 4}, {4, 5}};
// Indexed by tutorial number minus one, so the order must follow the numbers in kTutorials.
const char* const kTutorialNames[] = {"初回 - ", "バトルログ - ", "魔法 - ", "英霊 - "};
// Both ends are included, which makes 100 + 201 = 301 stages to look up. Numbers between the
// ranges are not tried.
const std::pair<int, int> kStageRanges[] = {{1, 100}, {300, 500}};
constexpr int kLastTiming = KXStoryLayer::kAfterStage;

const engine::Size kTableSize{1260.0f, 400.0f};
const engine::Size kCellSize{1260.0f, 130.0f};
const engine::Color3B kMissingColour{128, 128, 128};

}  // namespace

KXDebugStoryCell* KXDebugStoryCell::create() {
    return engine::createWithInit<KXDebugStoryCell>();
}

bool KXDebugStoryCell::init() {
    if (!engine::TableViewCell::init()) return false;
    m_label = KXUtil::createLabel("", kFontSize);
    if (!m_label) return false;
    m_label->setAnchorPoint(Point(0.0f, 0.5f));
    m_label->setPosition(Point(20.0f, kCellSize.height / 2.0f));
    addChild(m_label);
    return true;
}

void KXDebugStoryCell::setStoryData(const KXDebugStoryData& data) {
    m_data = data;
    if (data.kind == KXDebugStoryData::kStageStory) {
        m_exist = KXStoryLayer::isSingleModeStoryExist(data.first, data.second);
    }
    m_label->setString(textOf(data));
    m_label->setColor(m_exist ? engine::Color3B::WHITE : kMissingColour);
}

std::string KXDebugStoryCell::textOf(const KXDebugStoryData& data) {
    if (data.kind == KXDebugStoryData::kStageStory) {
        return "シングルモード\nマップID" + std::to_string(data.first) + "\nタイミング" + std::to_string(data.second);
    }
    // Guards the lookup in the name array: tutorial 2, part 1 takes name 1 and ends in "バトルログ -
    // 1", while an unknown number gets no name, just its part.
    const bool known = data.first >= 1 && data.first <= static_cast<int>(std::size(kTutorialNames));
    return std::string("チュートリアル\n") + (known ? kTutorialNames[data.first - 1] : "") +
           std::to_string(data.second);
}

KXDebugStory* KXDebugStory::create() {
    return engine::createWithInit<KXDebugStory>();
}

KXDebugStory::KXDebugStory() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool KXDebugStory::init() {
    if (!KXUILayer::init()) return false;
    addBackground();
    createQuitMenu();
    // The entries must be there before reloadData, which makes the table ask for their number.
    m_entries = collectEntries();
    m_table = KXTableView::create(this, kTableSize);
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setDelegate(this);
    m_table->setPosition(Point(20.0f, 108.0f));
    m_table->setTouchPriority(kTouchPriority);
    addChild(m_table);
    m_table->reloadData();
    return true;
}

void KXDebugStory::addBackground() {
    const engine::Size full = KXUtil::calcFullScreenSize();
    engine::LayerGradient* background =
        engine::LayerGradient::create(engine::Color4B(224, 140, 173, 240), engine::Color4B(110, 210, 220, 240));
    background->setContentSize(full);
    // Moves the gradient back by the layer's offset, converted to its own scale, so that it starts
    // at the screen's corner. An offset of 60 with an inverse scale of 0.5 gives -30.
    background->setPosition(Point(-getOffsetX() * getInverseRootScale(), -getOffsetY() * getInverseRootScale()));
    addChild(background, -1);
}

// The tutorials give 3 + 2 + 4 + 5 = 14 entries and are listed without a lookup. Stage entries
// start at index 14 and appear only for timings whose script exists, so a stage may have several
// rows or none.
std::vector<KXDebugStoryData> KXDebugStory::collectEntries() {
    std::vector<KXDebugStoryData> entries;
    for (const auto& [tutorial, parts] : kTutorials) {
        for (int part = 1; part <= parts; ++part) entries.push_back({KXDebugStoryData::kTutorialStory, tutorial, part});
    }
    for (const auto& [firstStage, lastStage] : kStageRanges) {
        for (int stage = firstStage; stage <= lastStage; ++stage) {
            for (int timing = KXStoryLayer::kBeforeStage; timing <= kLastTiming; ++timing) {
                if (KXStoryLayer::isSingleModeStoryExist(stage, timing)) {
                    entries.push_back({KXDebugStoryData::kStageStory, stage, timing});
                }
            }
        }
    }
    return entries;
}

engine::Size KXDebugStory::cellSizeForTable(engine::TableView*) {
    return kCellSize;
}

engine::TableViewCell* KXDebugStory::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // The cast holds because this table is given no other kind of cell. A reused cell still shows
    // its former entry until setStoryData replaces it.
    auto* cell = static_cast<KXDebugStoryCell*>(table->dequeueCell());
    if (!cell) cell = KXDebugStoryCell::create();
    cell->setStoryData(m_entries.at(idx));
    return cell;
}

unsigned int KXDebugStory::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(m_entries.size());
}

void KXDebugStory::tableCellTouched(engine::TableView*, engine::TableViewCell* touched) {
    auto* cell = static_cast<KXDebugStoryCell*>(touched);
    const KXDebugStoryData& data = cell->getStoryData();
    // This gives -8100, so the story does not share the list's own priority of -8000.
    const int priority = kTouchPriority - 100;
    KXUILayer* story = nullptr;
    if (cell->isExist()) {
        story = data.kind == KXDebugStoryData::kStageStory
                    ? KXStoryLayer::createSingleModeStory(data.first, data.second, priority)
                    : KXStoryLayer::createTutorialStory(data.first, data.second, priority);
    }
    if (!story) {
        // Reached for a missing script as well as for a story that could not be created. Returning
        // here leaves the table touchable, as no story would come to unblock it.
        if (KXRootScene* scene = KXRootScene::of(this)) scene->alertMessage("ファイルが存在しません");
        return;
    }
    story->setFinishCallback(this, callfuncN_selector(KXDebugStory::onStoryEnded));
    addChild(story, kStoryZOrder);
    // Without this the list could be scrolled, or a second story started, under the one playing.
    m_table->setTouchEnabled(false);
}

void KXDebugStory::onStoryEnded(engine::Node*) {
    m_table->setTouchEnabled(true);
}
