/*
 * Fetches quest progress and daily missions from the server, joins them with a local task file and
 * shows the result as a sorted table with claim buttons. init sends the request; the answer is
 * kept in m_answer and handed to updateDataSource, which rebuilds m_quests and reloads the table.
 * One claim runs at a time, and its success removes the claimed entry from the kept answer before
 * the same rebuild runs again. Cells, button positions and button tags are all derived from the
 * index into m_quests, so that list may change only together with a reload.
 */
#include "UILayer/KXUIQuestLayer.h"

#include <algorithm>

#include "Hero/HeroDataManager.h"
#include "Hero/HeroUtil.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiQuest.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/file/FileUtils.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;
using Quest = KXQuestCell::QuestInfo;
using Progress = KXQuestCell::QuestProgress;

namespace {

constexpr float kTitleFontSize = 42.0f;
constexpr int kButtonZOrder = 1;
constexpr const char* kMessageFrame = "message_base.png";

KXMainGameLayer* home() {
    return KXMainGameLayer::sharedMainGameLayer();
}

// A null popup or an absent panel stack is ignored, so callers can pass the result of a create
// call straight in.
void pushOnHome(KXUILayer* popup) {
    if (!popup) return;
    if (KXUILayerManager* panels = KXHomePanelStack::current()) panels->pushUILayer(popup, true);
}

KXMessageLayer* completedMessage(const std::string& text) {
    KXMessageLayer* popup = KXMessageLayer::create(KXLocalizedString::get("UI_ACHIEVEMENTS_CONTENT_COMPLETED").c_str(),
                                                   text.c_str(), kMessageFrame);
    if (popup) popup->setOKCallback(nullptr, nullptr);
    return popup;
}

// The answer's totals; one the answer leaves out keeps the one held here.
void applyTotals(const engine::Dictionary* answer, const std::string& body) {
    if (!answer) return;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // With all three present the raw body goes to adjustResource in one step and the single
    // setters are skipped. Otherwise each total is taken alone: an answer holding only coin 500
    // sets the coins to 500 and leaves pan, gem and elixir as they were.
    if (answer->objectForKey("coin") && answer->objectForKey("pan") && answer->objectForKey("gem")) {
        status->adjustResource(body);
        return;
    }
    // Shared by the four reads below; a setter runs only after its own intForKey reported a value,
    // so a figure left from the previous key is not reused.
    int amount = 0;
    if (KXJson::intForKey(answer, "coin", amount)) status->setCoin(amount);
    if (KXJson::intForKey(answer, "pan", amount)) status->setPan(amount);
    if (KXJson::intForKey(answer, "gem", amount)) status->setGem(amount);
    if (KXJson::intForKey(answer, "elixir", amount)) status->setResource(amount, KXResourceData::kElixir);
}

void logTotals(const char* what) {
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    engine::Log::info("quests: %s, coin %d, pan %d, gem %d", what, status->getCoin(), status->getPan(),
                      status->getGem());
}

}  // namespace

KXUIQuestLayer::~KXUIQuestLayer() {
    // Gives back the reference taken by assignRetained. The pointer is still null when no usable
    // list answer arrived, hence the null-tolerant release.
    engine::safeRelease(m_answer);
}

bool KXUIQuestLayer::init() {
    if (!KXUILayer::init()) return false;
    engine::Sprite* background = KXUtil::sprite("quest_base.png");
    background->setPosition(Point(640.0f, 360.0f));
    addChild(background);

    const Size cell = KXQuestCell::cellSize();
    // m_quests is still empty here, so a layout during creation asks for no cells, and
    // placeClaimButton is not reached before m_buttonMenu exists.
    m_table = KXTableView::create(this, Size(cell.width, kTableHeight));
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(kTouchPriority);
    // Centres the table on x 640: a row 1000 wide would start at 640 - 500 = 140.
    m_table->setPosition(Point(640.0f - cell.width / 2.0f, 30.0f));
    addChild(m_table);

    // The claim buttons scroll with the rows and take touches ahead of the table, only inside its visible area.
    m_buttonMenu = KXMenu::create(kTouchPriority - 10);
    if (!m_buttonMenu) return false;
    m_buttonMenu->setPosition(Point::ZERO);
    m_buttonMenu->m_clippingNode = m_table;
    // The menu belongs to the scrolling container and not to a cell, so its buttons survive cell
    // reuse and their positions are container coordinates.
    m_table->getContainer()->addChild(m_buttonMenu, kButtonZOrder);

    KXScrollViewItem* item = KXScrollViewItem::create(m_table);
    if (!item) return false;
    item->setTableDelegate(this);

    // Sent only once the table and the button menu exist, because the answer handler fills both.
    // The failing returns above therefore leave no request behind.
    setupDataSources();
    setTitleLabel(KXLocalizedString::get("UI_ACHIEVEMENTS_TITLE_ACHIEVEMENTS").c_str(), Point::ZERO, kTitleFontSize);
    createQuitMenu();
    return true;
}

void KXUIQuestLayer::onExit() {
    // Discards a list request still under way, so its answer does not reach a panel that has left
    // the scene. The flag also ensures that the loading layer is taken down only if this request
    // put it up.
    if (m_requestPending) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_requestSequence);
        m_requestPending = false;
        showNonBlockLoadingLayer(false);
    }
    KXUILayer::onExit();
}

void KXUIQuestLayer::enableLayer() {
    KXUILayer::enableLayer();
}

void KXUIQuestLayer::disableLayer() {
    KXUILayer::disableLayer();
}

void KXUIQuestLayer::setupDataSources() {
    KXApiQuest::getMissions(this, api_response_selector(KXUIQuestLayer::receiveSResponseForGetQuestList));
    showNonBlockLoadingLayer(true);
    // Must directly follow the send: the current sequence is that of the newest request, and
    // onExit uses it to discard exactly this one.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    m_requestPending = true;
}

void KXUIQuestLayer::receiveSResponseForGetQuestList(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    // Cleared before the status is looked at, so a failed request is not discarded a second time
    // in onExit.
    m_requestPending = false;
    showNonBlockLoadingLayer(false);
    if (response->status != 200) {
        showFaildLoadingLabel(true);
        return;
    }
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    if (!answer) {
        engine::Log::info("quests: the mission answer is no object");
        return;
    }
    // Kept beyond this call because a later claim edits these same containers; updateDataSource
    // receives pointers into them, not copies.
    engine::assignRetained(m_answer, answer);
    // A missing or wrongly typed entry casts to null, and updateDataSource then leaves the present
    // list alone.
    updateDataSource(dynamic_cast<engine::Dictionary*>(m_answer->objectForKey("tasks")),
                     dynamic_cast<engine::Array*>(m_answer->objectForKey("missions")));
}

engine::Array* KXUIQuestLayer::readTaskFile() {
    std::string text;
    if (!engine::FileUtils::getInstance()->readFile(kTaskFile, text)) return nullptr;
    engine::Dictionary* file = KXJson::parseJsonToDictionary(text);
    return file ? dynamic_cast<engine::Array*>(file->objectForKey("tasks")) : nullptr;
}

// Works in a fixed order: convert, filter, count, sort, reload. The counts are taken after the
// filter, so a claimable quest whose prerequisite is unfinished is not counted.
void KXUIQuestLayer::updateDataSource(engine::Dictionary* tasks, engine::Array* missions) {
    if (!tasks || !missions) return;
    engine::Array* file = readTaskFile();
    if (!file) return;
    // Emptied only after both arguments and the task file proved usable; a failure above keeps the
    // rows already shown.
    m_quests.clear();
    // Holds the quest ids that satisfy a prerequisite. The initial 0 lets a quest with
    // requiredMission 0 through the filter below.
    std::vector<int> finished{0};
    for (engine::Ref* entry : file->items()) {
        const auto* task = dynamic_cast<const engine::Dictionary*>(entry);
        if (!KXQuestCell::isWellFormedTask(task, tasks)) continue;
        Quest quest = KXQuestCell::createQuestInfo(task, tasks);
        // Runs before the filter, so a finished stage quest records its reward even when it will
        // not be listed. Repeating it on each rebuild does no harm, as the save flag is checked
        // first.
        if (quest.targetType == KXQuestCell::kTargetStoryStage) updateStoryQuestReward(quest);
        // A claimable quest counts as finished too. If quest 3 waits for its claim and quest 4
        // requires 3, then 4 is listed already.
        if (quest.progress != Progress::kInProgress) finished.push_back(quest.id);
        m_quests.push_back(std::move(quest));
    }
    const auto& sent = missions->items();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto* mission = dynamic_cast<const engine::Dictionary*>(sent[i]);
        if (!KXQuestCell::isWellFormedDaily(mission)) continue;
        // The index is the position in the sent array, including entries that were skipped: with a
        // malformed second entry, the first and third get 0 and 2.
        m_quests.push_back(KXQuestCell::createDailyQuestInfo(mission, static_cast<int>(i)));
    }
    // Needs the complete finished list, since a quest may require one that stands later in the
    // file. Daily missions pass through the same test, but only story quests ever add ids to it.
    m_quests.erase(std::remove_if(m_quests.begin(), m_quests.end(),
                                  [&](const Quest& quest) {
                                      return std::find(finished.begin(), finished.end(), quest.requiredMission) ==
                                             finished.end();
                                  }),
                   m_quests.end());
    m_claimable = 0;
    m_openDaily = 0;
    int story = 0;
    for (const Quest& quest : m_quests) {
        if (quest.progress == Progress::kClaimable) ++m_claimable;
        if (quest.isDaily() && quest.progress == Progress::kInProgress) ++m_openDaily;
        if (!quest.isDaily()) ++story;
    }
    // Groups by sortClass first and uses order only within a group, so class 1 with order 9 comes
    // before class 2 with order 3. Entries equal in both may land either way, because std::sort is
    // not stable.
    std::sort(m_quests.begin(), m_quests.end(), [](const Quest& a, const Quest& b) {
        return a.sortClass != b.sortClass ? a.sortClass < b.sortClass : a.order < b.order;
    });
    engine::Log::info("quests: %d story, %d daily, %d claimable", story, static_cast<int>(m_quests.size()) - story,
                      m_claimable);
    // Reloads only after the sort, as the cells and the button tags are built from the final row
    // indices.
    m_table->reloadData();
    // The table was first laid out empty; each new list starts at its first row.
    KXUtil::scrollToTop(m_table);
    // Reported even when both counts are 0, so that earlier figures on the home screen are
    // replaced.
    if (KXMainGameLayer* main = home()) main->setQuestCount(m_claimable, m_openDaily);
}

void KXUIQuestLayer::updateStoryQuestReward(const Quest& quest) {
    // Only kDone qualifies; a stage quest that is still claimable records nothing yet.
    if (quest.targetType != KXQuestCell::kTargetStoryStage || quest.progress != Progress::kDone) return;
    KXSaveData* save = KXSaveData::sharedData();
    if (!save->isReceiveStageQuestReward(quest.targetId)) save->addStageQuestRewardFlag(quest.targetId);
}

Size KXUIQuestLayer::cellSizeForTable(engine::TableView* /*table*/) {
    return KXQuestCell::cellSize();
}

unsigned int KXUIQuestLayer::numberOfCellsInTableView(engine::TableView* /*table*/) {
    return static_cast<unsigned int>(m_quests.size());
}

engine::TableViewCell* KXUIQuestLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<KXQuestCell*>(table->dequeueCell());
    if (!cell) cell = KXQuestCell::create();
    // If no quest cell can be made, the table still gets an empty cell instead of null.
    if (!cell) return engine::TableViewCell::create();
    // Set again for a reused cell too, before its content is filled in.
    cell->setPanel(this);
    if (idx < m_quests.size()) {
        cell->cellUpdate(m_quests[idx]);
        placeClaimButton(cell, idx);
    }
    return cell;
}

void KXUIQuestLayer::placeClaimButton(KXQuestCell* cell, unsigned int idx) {
    const int tag = static_cast<int>(idx) + kButtonTagBase;
    // A row can be laid out many times while scrolling, so the button under its tag goes first;
    // otherwise buttons would pile up. This also clears it when the new progress offers no button.
    m_buttonMenu->removeChildByTag(tag, true);
    engine::MenuItemSprite* button = cell->setRewardButton(m_quests[idx].progress);
    if (!button) return;
    const Size size = KXQuestCell::cellSize();
    // The container's y axis points up while rows run from the top down, so the count includes the
    // row itself. With 5 quests and rows 100 high, index 0 is centred at 500 - 50 = 450 and index
    // 4 at 50.
    const float rowsBelow = static_cast<float>(m_quests.size() - idx);
    button->setAnchorPoint(Point(1.0f, 0.5f));
    button->setPosition(Point(size.width - 20.0f, size.height * rowsBelow - size.height / 2.0f));
    m_buttonMenu->addChild(button, kButtonZOrder, tag);
}

const Quest* KXUIQuestLayer::questForButton(int tag) const {
    const int row = tag - kButtonTagBase;
    // Undoes the offset of placeClaimButton: with 3 quests the tags 10, 11 and 12 give rows 0 to
    // 2, and 9 or 13 gives null.
    if (row < 0 || row >= static_cast<int>(m_quests.size())) return nullptr;
    return &m_quests[static_cast<std::size_t>(row)];
}

void KXUIQuestLayer::claimReward(int taskId) {
    // The flag covers story and daily claims together, because both share one response handler and
    // one set of claimed ids.
    if (m_claimPending) return;
    m_claimPending = true;
    // Tells the handler which kind of claim came back: a story claim leaves the mission id empty,
    // a daily claim leaves the task id at 0.
    m_claimedTaskId = taskId;
    if (KXMainGameLayer* main = home()) main->startConnect();
    KXApiQuest::claimMissionReward(taskId, this, api_response_selector(KXUIQuestLayer::receiveSResponseForClaimReward));
}

void KXUIQuestLayer::claimDailyReward(const std::string& missionId, const std::string& rewardId) {
    if (m_claimPending) return;
    m_claimPending = true;
    m_claimedMissionId = missionId;
    if (KXMainGameLayer* main = home()) main->startConnect();
    KXApiQuest::claimDailyMissionReward(missionId, rewardId, this,
                                        api_response_selector(KXUIQuestLayer::receiveSResponseForClaimReward));
}

void KXUIQuestLayer::receiveSResponseForClaimReward(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    KXMainGameLayer* main = home();
    if (!main) return;
    main->stopConnect();
    if (response->status != 200) {
        // The claim stays pending for this panel, so the row cannot be claimed twice against an unknown outcome.
        main->showMessage(KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_NET_ERROR_CONTENT_ONELINER"),
                                                             KXApi::getErrorCode(response)),
                          engine::Color3B::RED);
        return;
    }
    // Edits the kept answer in place of asking the server again. Task progress is keyed by the id
    // as decimal text, so task 12 is removed under "12", while a daily mission has to be searched
    // for.
    if (m_answer) {
        auto* tasks = dynamic_cast<engine::Dictionary*>(m_answer->objectForKey("tasks"));
        auto* missions = dynamic_cast<engine::Array*>(m_answer->objectForKey("missions"));
        if (tasks && m_claimedTaskId != 0) tasks->removeObjectForKey(std::to_string(m_claimedTaskId));
        if (missions && !m_claimedMissionId.empty()) {
            for (std::size_t i = 0; i < missions->count(); ++i) {
                auto* mission = dynamic_cast<engine::Dictionary*>(missions->objectAtIndex(i));
                if (mission && mission->valueForKey("missionId")->text() == m_claimedMissionId) {
                    missions->removeObjectAtIndex(i);
                    // Leaves the loop at once, because the removal has shifted the later indices
                    // and the count.
                    break;
                }
            }
        }
        updateDataSource(tasks, missions);
    }
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    // A body that is no object gives a null answer; the totals and the message are then skipped,
    // while the claim itself still ends normally.
    applyTotals(answer, response->body);
    const std::string claimed = m_claimedMissionId.empty() ? std::to_string(m_claimedTaskId) : m_claimedMissionId;
    logTotals(("claimed " + claimed).c_str());
    showClaimMessage(answer);
    // The ids are reset and the flag is cleared only after the rebuild, the log line and the
    // message have used them, so that the next claim starts from a clean state.
    m_claimedTaskId = 0;
    m_claimedMissionId.clear();
    m_claimPending = false;
}

// A hero in the answer takes precedence and returns early; the resource text is reached only
// without one.
void KXUIQuestLayer::showClaimMessage(const engine::Dictionary* answer) {
    if (!answer) return;
    if (const auto* hero = dynamic_cast<const engine::Dictionary*>(answer->objectForKey("hero"))) {
        Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
        const std::string id = hero->valueForKey("id")->text();
        const int typeId = hero->valueForKey("typeId")->intValue();
        // An owned hero is not added twice. enhanceHero is tried on the existing one, and its
        // result chooses between the composite and the convert message.
        if (Tovin::HeroData* owned = heroes->getHeroByUniqueId(id)) {
            const bool merged = heroes->enhanceHero(id, 1);
            pushOnHome(merged ? Tovin::HeroUtil::createAutoCompositeMessage(owned)
                              : Tovin::HeroUtil::createAutoConvertMessage(owned));
            return;
        }
        // The hero has to be added first, since the extra data is then stored under the same id.
        heroes->addHero(typeId, 1, hero->valueForKey("gradeLimit")->intValue(), 1, id);
        heroes->updateHeroExtraData(id, 1, 0, 0);
        pushOnHome(completedMessage(KXLocalizedString::replaceWithName(
            KXLocalizedString::get("UI_ACHIEVEMENTS_CONTENT_CLAIM_HERO"), KXLocalizedString::getHeroNameByID(typeId))));
        return;
    }
    // Names a single resource: gem before coin before pan. With getGem 5 and getCoin 100 the text
    // mentions only the 5 gems. This affects the wording alone, as the balances were set by
    // applyTotals.
    int type = KXResourceData::kPan;
    int amount = answer->valueForKey("getPan")->intValue();
    if (const int gem = answer->valueForKey("getGem")->intValue(); gem != 0) {
        type = KXResourceData::kGem;
        amount = gem;
    } else if (const int coin = answer->valueForKey("getCoin")->intValue(); coin != 0) {
        type = KXResourceData::kCoin;
        amount = coin;
    }
    const std::string text = KXLocalizedString::replaceTextWithTag(
        KXLocalizedString::replaceTextWithTag(KXLocalizedString::get("UI_ACHIEVEMENTS_CONTENT_CLAIM"), "<resource>",
                                              KXLocalizedString::getResourceText(type)),
        "<number>", std::to_string(amount));
    pushOnHome(completedMessage(text));
}
