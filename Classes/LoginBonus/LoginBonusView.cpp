/*
 * Runs the login bonus screen from the opening timeline to the result popup. setData takes a copy
 * of the manager's data and fills the labels, then completedTimeline starts either the campaign
 * part or the box part directly. The campaign part moves the progress bar, may show a popup, and
 * leads into the box part, where touches are enabled. Chosen boxes are kept as indices into the
 * copied list, and getTreasure sends their ids. The answer decides which boxes burst and what is
 * credited, after which a delayed popup ends the screen.
 */
#include "LoginBonus/LoginBonusView.h"

#include <algorithm>
#include <cstdio>

#include "LoginBonus/LoginBonusManager.h"
#include "LoginBonus/LoginBonusTreasure.h"
#include "LoginBonus/LoginRewardNode.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXAPICoupon.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/node/Sprite.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;
using engine::Size;

namespace {

constexpr float kEnlargedScale = 1.1f;
constexpr float kEnlargeSeconds = 0.1f;
const Point kQuitPosition(1190.0f, 706.0f);

// The share of the campaign done after the given days; 0 for a campaign without days.
float barPercent(int days, int maxDay) {
    if (maxDay <= 0 || days <= 0) return 0.0f;
    // The casts keep the fraction: 3 of 12 days gives 25, where integer division would give 0.
    return static_cast<float>(days) / static_cast<float>(maxDay) * 100.0f;
}

void runTimelineOf(engine::Node* node, const char* name) {
    // A node without an animation manager, or without that timeline, is simply left as it is.
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(node)) {
        if (timelines->hasTimeline(name)) timelines->runTimeline(name);
    }
}

}  // namespace

// Popups wait here with an extra reference until their timer shows them. If the view dies earlier,
// the references are given back here.
LoginBonusView::~LoginBonusView() {
    holdPopup(m_resultPopup, nullptr);
    holdPopup(m_campaignPopup, nullptr);
}

bool LoginBonusView::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"spTitleLabel", &m_spTitleLabel},
                                                       {"spDescriptionLabel", &m_spDescriptionLabel},
                                                       {"spDateLabel", &m_spDateLabel},
                                                       {"loginSelectable", &m_loginSelectable},
                                                       {"progressCount", &m_progressCount}};
    const KXLayoutMember<engine::Node> nodes[] = {
        {"treasureNode", &m_treasureNode}, {"day1", &m_days[0]},  {"day2", &m_days[1]},   {"day3", &m_days[2]},
        {"spRewardNode", &m_spRewardNode}, {"toLeft", &m_toLeft}, {"toRight", &m_toRight}};
    const KXLayoutMember<engine::Sprite> sprites[] = {{"progressBase", &m_progressBase}, {"archived", &m_archived}};
    const KXLayoutMember<engine::MenuItem> items[] = {{"getTreasureMenuItem", &m_getTreasureMenuItem}};
    const KXLayoutMember<engine::ScrollView> scrolls[] = {{"scrollView", &m_scrollView}};
    // The tables are tried in turn, one per node type, and the first that accepts the name ends
    // the search.
    return KX_BIND_LAYOUT_TABLE(labels, name, node) || KX_BIND_LAYOUT_TABLE(nodes, name, node) ||
           KX_BIND_LAYOUT_TABLE(sprites, name, node) || KX_BIND_LAYOUT_TABLE(items, name, node) ||
           KX_BIND_LAYOUT_TABLE(scrolls, name, node);
}

engine::SEL_MenuHandler LoginBonusView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "getTreasure") return menu_selector(LoginBonusView::getTreasure);
    if (name == "pushSpScroll") return menu_selector(LoginBonusView::pushSpScroll);
    return nullptr;
}

void LoginBonusView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // The button stays off until _selectTreasure sees exactly as many chosen boxes as there are
    // keys.
    if (m_getTreasureMenuItem) m_getTreasureMenuItem->setEnabled(false);
    m_progress = engine::ProgressTimer::create(KXUtil::sprite("login_bonus_bar_front.png"));
    if (m_progress) {
        m_progress->setType(engine::ProgressTimer::Type::Bar);
        // The midpoint on the left edge and a change rate of 1 in x only make the bar grow from
        // left to right.
        m_progress->setMidpoint(Point(0.0f, 0.5f));
        m_progress->setBarChangeRate(Point(1.0f, 0.0f));
        m_progress->setPercentage(0.0f);
        if (m_progressBase) {
            const Size base = m_progressBase->getContentSize();
            m_progress->setPosition(Point(base.width / 2.0f, base.height / 2.0f));
            m_progressBase->addChild(m_progress);
        } else {
            addChild(m_progress);
        }
    }
    // Box nodes are found by tag, 1 to kBoxCount, and stored at tag minus 1. A tag that is missing
    // leaves a null at its place, so the other boxes keep their index.
    m_boxes.assign(kBoxCount, nullptr);
    for (int tag = 1; m_treasureNode && tag <= kBoxCount; ++tag) {
        m_boxes[static_cast<std::size_t>(tag - 1)] =
            dynamic_cast<LoginBonusTreasure*>(m_treasureNode->getChildByTag(tag));
    }
    addChild(KXUtil::createGrayoutLayer(), -1);
}

void LoginBonusView::onExit() {
    // A nonzero sequence means an open request is still running. It is discarded so that its
    // answer is not delivered to a view that has left the screen.
    if (m_openSequence != 0) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_openSequence);
        m_openSequence = 0;
    }
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(this)) {
        // The delegate is cleared only if it is still this view, so one set by somebody else
        // survives.
        if (timelines->getDelegate() == this) timelines->setDelegate(nullptr);
    }
    KXUILayer::onExit();
}

LoginBonusTreasure* LoginBonusView::getBox(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_boxes.size()) return nullptr;
    return m_boxes[static_cast<std::size_t>(index)];
}

int LoginBonusView::boxCount() const {
    // Loops index the data and the nodes together, so the smaller count bounds them: 9 nodes with
    // 6 boxes in the answer gives 6.
    return static_cast<int>(std::min(m_data.boxes.size(), m_boxes.size()));
}

// ---- Filling ------------------------------------------------------------------------------------------------

void LoginBonusView::setData() {
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(this))
        timelines->setDelegate(this);
    // getData shuffles on every call, so it is called once and the result is copied. Selections,
    // ids and results all refer to positions in this copy, and a second fetch would put other
    // gifts behind the same nodes.
    m_data = LoginBonusManager::Instance()->getData();
    engine::Log::info("login bonus: %zu boxes, %d keys", m_data.boxes.size(), m_data.rawKeyCount);
    setInterface();
}

void LoginBonusView::setInterface() {
    if (m_data.hasSpecialLoginBonus()) {
        if (m_spTitleLabel) m_spTitleLabel->setString(m_data.title);
        if (m_spDescriptionLabel) m_spDescriptionLabel->setString(m_data.description);
        if (m_spDateLabel) {
            std::string date = KXLocalizedString::get("UI_LOGINBONUS_LABEL_DATE");
            // The start date goes in first and the end date second, each call working on the text
            // the one before returned.
            date = KXLocalizedString::replaceWithName(date, KXLocalizedString::formatedDateSimple(m_data.startedAt));
            date = KXLocalizedString::replaceWithName(date, KXLocalizedString::formatedDateSimple(m_data.finishedAt));
            m_spDateLabel->setString(date);
        }
        char count[32];
        std::snprintf(count, sizeof count, "%02d/%02d", m_data.days, m_data.maxDay);
        if (m_progressCount) m_progressCount->setString(count);
        // The bar first stands where yesterday left it; today's step runs when the view has come in.
        if (m_progress) m_progress->setPercentage(barPercent(m_data.days - 1, m_data.maxDay));
        if (m_scrollView) {
            engine::Node* container = m_scrollView->getContainer();
            container->removeAllChildren();
            const float width = Tovin::LayoutLoader::getLayoutNodeSize(LoginRewardNode::kLayoutName).width;
            float x = 0.0f;
            for (const KXGiftInfo& reward : m_data.campaignRewards) {
                auto* node = dynamic_cast<LoginRewardNode*>(
                    Tovin::LayoutLoader::createNodeByLayoutName(LoginRewardNode::kLayoutName));
                if (!node) continue;
                node->setGiftData(reward, m_data.days);
                node->setPosition(Point(x, 0.0f));
                container->addChild(node);
                x += width;
            }
            m_scrollView->setContentSize(
                Size(width * static_cast<float>(m_data.campaignRewards.size()), container->getContentSize().height));
        }
        // Looks for the first reward still to come, or the last one if none is left. With rewards
        // for days 1 to 7, day 3 starts at index 3, the reward for day 4, and day 7 starts at
        // index 6. A single reward stays at index 0.
        int start = 0;
        const int rewards = static_cast<int>(m_data.campaignRewards.size());
        for (int i = 1; i < rewards; ++i) {
            const int day = m_data.campaignRewards[static_cast<std::size_t>(i)].getDay();
            if (day > m_data.days || day == m_data.maxDay) {
                start = i;
                break;
            }
        }
        _scrollViewScrollToIndex(start);
    } else if (m_spRewardNode) {
        m_spRewardNode->setVisible(false);
    }
    if (m_archived) {
        m_archived->setVisible(false);
        // Turns 1, 2 or 3 keys into an index of 0, 1 or 2; the clamp keeps the access inside
        // m_days.
        const int marker = std::clamp(m_data.keyCount, 1, 3) - 1;
        if (engine::Node* day = m_days[marker]) m_archived->setPosition(day->getPosition());
    }
    if (m_loginSelectable) {
        m_loginSelectable->setString(KXLocalizedString::replaceWithCount(
            KXLocalizedString::get("UI_LOGINBONUS_SELECT_COUNT"), m_data.rawKeyCount));
    }
}

void LoginBonusView::completedTimeline(const std::string& name) {
    // Other timelines, such as the one started by beginLoginBonusAnimation, must not start the
    // sequence again.
    if (name != kOpenTimeline) return;
    if (m_data.hasSpecialLoginBonus()) {
        beginSpBonusAnimation();
    } else {
        beginLoginBonusAnimation();
    }
    if (engine::MenuItemSprite* quit = createQuitMenu()) quit->setPosition(kQuitPosition);
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(this))
        timelines->setDelegate(nullptr);
}

void LoginBonusView::runBar(float percentage) {
    if (m_progress) m_progress->runAction(engine::ProgressTo::create(kBarSeconds, percentage));
}

void LoginBonusView::beginSpBonusAnimation() {
    // The bar already stands at yesterday's share, so on day 3 of 10 it runs from 20 to 30
    // percent.
    runBar(barPercent(m_data.days, m_data.maxDay));
    // With no campaign reward to announce, the box part only waits until the bar has finished.
    if (m_data.got.empty()) {
        scheduleOnce(schedule_selector(LoginBonusView::beginLoginBonusAnimationOnce), kBarSeconds);
        return;
    }
    const std::string text =
        m_data.got.formatLoginGiftMessage(false) + "\n" + KXLocalizedString::get("UI_LOGINBONUS_RECEIVED");
    KXMessageLayer* popup = KXMessageLayer::create(m_data.title.c_str(), text.c_str(), "message_base.png");
    // Cleared once its text has been built, so this copy of the data announces the reward a single
    // time.
    m_data.got = KXGiftInfo();
    // Without a popup no OK press would ever come, so the box part has to start from here.
    if (!popup) {
        beginLoginBonusAnimation();
        return;
    }
    popup->setOKCallback(this, callfuncN_selector(LoginBonusView::beginLoginBonusAnimation));
    // The popup is built now but shown only after kCampaignPopupDelay; the extra reference keeps
    // it alive in between.
    holdPopup(m_campaignPopup, popup);
    scheduleOnce(schedule_selector(LoginBonusView::showCampaignPopup), kCampaignPopupDelay);
}

void LoginBonusView::showCampaignPopup(float) {
    KXMessageLayer* popup = m_campaignPopup;
    if (!popup) return;
    if (KXUILayerManager* manager = getManager()) {
        manager->pushUILayerRemainParent(popup, true);
    } else {
        addChild(popup, kDefaultMenuZOrder + 1);
    }
    // Given up only after the popup has been handed over, since releasing it earlier could destroy
    // it before it is shown.
    holdPopup(m_campaignPopup, nullptr);
}

// Entered straight from the opening timeline, after the bar's delay, or from the campaign popup's
// OK. Touches are enabled last, so no box can be chosen while the campaign part is still running.
void LoginBonusView::beginLoginBonusAnimation() {
    runTimelineOf(this, kInTimeline);
    for (int i = 0; i < boxCount(); ++i)
        runTimelineOf(m_boxes[static_cast<std::size_t>(i)], LoginBonusTreasure::kDefaultTimeline);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
}

// ---- Choosing -------------------------------------------------------------------------------------------------

int LoginBonusView::_getTouchedIndex(engine::Touch* touch) const {
    // Indices 6 and 2, tags 7 and 3, serve as the lower left and upper right corners of the grid.
    // The layout must keep those two boxes there, and without either of them no touch hits
    // anything.
    LoginBonusTreasure* first = getBox(6);
    LoginBonusTreasure* last = getBox(2);
    if (!touch || !m_treasureNode || !first || !last) return -1;
    const Point at = m_treasureNode->convertTouchToNodeSpace(touch);
    const engine::Rect low = first->boundingBox();
    const engine::Rect high = last->boundingBox();
    const engine::Rect grid(low.getMinX(), low.getMinY(), high.getMaxX() - low.getMinX(),
                            high.getMaxY() - low.getMinY());
    if (!grid.containsPoint(at)) return -1;
    for (int i = 0; i < boxCount(); ++i) {
        LoginBonusTreasure* box = m_boxes[static_cast<std::size_t>(i)];
        // Equals i, because the nodes were stored by tag minus 1. Only nodes that have a box in
        // the data are tested.
        if (box && box->boundingBox().containsPoint(at)) return box->getTag() - 1;
    }
    return -1;
}

void LoginBonusView::_setTouchSelect(int index) {
    LoginBonusTreasure* box = getBox(index);
    // Moving the finger within one box must not restart its bounce. An index of -1 gives a null
    // box, which just shrinks the enlarged one.
    if (box == m_enlarged) return;
    if (m_enlarged) {
        m_enlarged->stopAllActions();
        m_enlarged->runAction(engine::ScaleTo::create(kEnlargeSeconds, 1.0f));
    }
    m_enlarged = box;
    if (box) {
        box->stopAllActions();
        box->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(kEnlargeSeconds, kEnlargedScale)));
    }
}

bool LoginBonusView::_isTouchSelected(int index) const {
    return std::find(m_selected.begin(), m_selected.end(), index) != m_selected.end();
}

// Choosing a chosen box releases it; choosing one too many releases the oldest. With 2 keys,
// picking 4, 7 and then 1 leaves 7 and 1, and picking 7 again leaves only 1.
void LoginBonusView::_selectTreasure(int index) {
    LoginBonusTreasure* box = getBox(index);
    if (!box || index >= boxCount()) return;
    if (_isTouchSelected(index)) {
        m_selected.erase(std::find(m_selected.begin(), m_selected.end(), index));
        box->setSelected(false);
    } else {
        if (!m_selected.empty() && static_cast<int>(m_selected.size()) >= m_data.rawKeyCount) {
            if (LoginBonusTreasure* oldest = getBox(m_selected.front())) oldest->setSelected(false);
            m_selected.pop_front();
        }
        box->setSelected(true);
        m_selected.push_back(index);
    }
    if (m_getTreasureMenuItem)
        m_getTreasureMenuItem->setEnabled(static_cast<int>(m_selected.size()) == m_data.rawKeyCount);
}

bool LoginBonusView::onTouchBegan(engine::Touch* touch) {
    // Only one finger is followed; further touches are refused until that one ends or is
    // cancelled.
    if (m_touch) return false;
    const int index = _getTouchedIndex(touch);
    if (index < 0) return false;
    m_touch = touch;
    _setTouchSelect(index);
    return true;
}

void LoginBonusView::onTouchMoved(engine::Touch* touch) {
    if (touch != m_touch) return;
    _setTouchSelect(_getTouchedIndex(touch));
}

void LoginBonusView::onTouchEnded(engine::Touch* touch) {
    if (touch != m_touch) return;
    m_touch = nullptr;
    _setTouchSelect(-1);
    // The box under the finger at release counts, not the one where the touch began, and releasing
    // outside the boxes chooses nothing.
    const int index = _getTouchedIndex(touch);
    if (index >= 0) _selectTreasure(index);
}

void LoginBonusView::onTouchCancelled(engine::Touch* touch) {
    if (touch != m_touch) return;
    m_touch = nullptr;
    _setTouchSelect(-1);
}

// ---- Campaign pages -------------------------------------------------------------------------------------------

void LoginBonusView::_scrollViewScrollToIndex(int index) {
    if (index == m_page || !m_scrollView) return;
    // One page is one view width, so index 2 in a view 300 wide scrolls to x = -600. Each arrow is
    // hidden at its end of the list.
    m_scrollView->setContentOffset(Point(-m_scrollView->getViewSize().width * static_cast<float>(index), 0.0f), true);
    m_page = index;
    if (m_toLeft) m_toLeft->setVisible(index != 0);
    if (m_toRight) m_toRight->setVisible(index != static_cast<int>(m_data.campaignRewards.size()) - 1);
}

void LoginBonusView::pushSpScroll(engine::Ref* sender) {
    const int pages = static_cast<int>(m_data.campaignRewards.size());
    // Every sender other than the left arrow counts as a step to the right.
    const int next = sender == m_toLeft ? m_page - 1 : m_page + 1;
    if (next < 0 || next >= pages) return;
    _scrollViewScrollToIndex(next);
}

// ---- Opening --------------------------------------------------------------------------------------------------

void LoginBonusView::getTreasure(engine::Ref*) {
    if (m_data.rawKeyCount < 1 || static_cast<int>(m_selected.size()) != m_data.rawKeyCount) return;
    std::vector<int> chosen(m_selected.begin(), m_selected.end());
    // The selection is in order of picking; sorting sends the ids in the order the boxes stand in
    // the list.
    std::sort(chosen.begin(), chosen.end());
    std::vector<std::string> ids;
    for (int index : chosen) ids.push_back(m_data.boxes[static_cast<std::size_t>(index)].getId());
    std::string shown;
    for (const std::string& id : ids) shown += (shown.empty() ? "" : ", ") + id;
    engine::Log::info("login bonus: chosen %s", shown.c_str());
    KXAPICoupon::openTresureBox(ids, this, api_response_selector(LoginBonusView::receiveResponseForOpenTreasure));
    // Read directly after the request was made, so that onExit can discard exactly this one.
    m_openSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    // Layer, touches and button are all switched off so that the same keys cannot be sent twice.
    // The layer is enabled again in delayedPopup.
    disableLayer();
    setTouchEnabled(false);
    if (m_getTreasureMenuItem) m_getTreasureMenuItem->setEnabled(false);
}

void LoginBonusView::receiveResponseForOpenTreasure(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before any early return, so onExit does not try to discard a request that has
    // already been answered.
    m_openSequence = 0;
    if (!KXApi::isValidSyncResponse(response)) return;
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    const auto* treasures = answer ? dynamic_cast<const engine::Array*>(answer->objectForKey("treasures")) : nullptr;
    if (!treasures) {
        // The boxes stay for the next home screen; nothing was granted.
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
            home->showMessage(
                KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_NET_ERROR_CONTENT_ONELINER"),
                                                   KXApi::getErrorCode(response)),
                engine::Color3B::RED);
        }
        quitLayer();
        return;
    }
    // The null answer empties the manager, so canGetLoginBonus turns false. The view still works
    // on its own copy, which the loop below needs.
    LoginBonusManager::Instance()->setData(nullptr);
    engine::Array* cards = engine::Array::create();
    std::string message;
    float delay = kFirstGrayDelay;
    std::string opened;
    for (int i = 0; i < boxCount(); ++i) {
        const KXGiftInfo& box = m_data.boxes[static_cast<std::size_t>(i)];
        const engine::Dictionary* entry = nullptr;
        // Boxes are matched by id because the shuffled order on screen says nothing about the
        // order in the answer.
        for (engine::Ref* item : treasures->items()) {
            const auto* candidate = dynamic_cast<const engine::Dictionary*>(item);
            if (candidate && candidate->valueForKey("id")->text() == box.getId()) entry = candidate;
        }
        LoginBonusTreasure* node = m_boxes[static_cast<std::size_t>(i)];
        if (!node) continue;
        if (!entry) {
            // Unopened boxes turn grey one after another while opened ones burst at once. With 9
            // boxes and 2 opened, the delay has grown by 7 steps at the end, and the popup is
            // timed from there.
            node->openTreasure(box, false, delay);
            delay += kGrayStep;
            continue;
        }
        node->openTreasure(box, true, 0.0f);
        grant(box, entry, cards, message);
        opened += (opened.empty() ? "" : ", ") + box.getId();
    }
    message += KXLocalizedString::get("UI_LOGINBONUS_RECEIVED");
    engine::Log::info("login bonus: opened %s", opened.c_str());
    KXMessageLayer* popup = KXMessageLayer::create("", message.c_str(), "message_base.png");
    if (popup) popup->setOKCallback(this, callfuncN_selector(LoginBonusView::closeByResult));
    holdPopup(m_resultPopup, popup);
    if (cards->count() > 0) {
        // Cards of all opened boxes are gathered first and handed to the home screen in one call.
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->addCard(cards);
    }
    scheduleOnce(schedule_selector(LoginBonusView::delayedPopup), delay + kResultPopupDelay);
}

// Credits one opened box to the local user status and adds its line to the shared message. Amounts
// come from the box as shown, while the answer's entry supplies the card ids.
void LoginBonusView::grant(const KXGiftInfo& box, const engine::Dictionary* opened, engine::Array* cards,
                           std::string& message) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    const int amount = box.getAmount();
    bool cardInGiftBox = false;
    switch (box.getItemType()) {
        case KXGiftInfo::kPan:
            status->addPan(amount);
            break;
        case KXGiftInfo::kCoin:
            status->addCoin(amount);
            break;
        case KXGiftInfo::kGem:
            status->addGem(amount);
            break;
        case KXGiftInfo::kPoint:
            status->addLotteryPoint(amount);
            break;
        case KXGiftInfo::kCard: {
            const auto* ids = dynamic_cast<const engine::Array*>(opened->objectForKey("cardIds"));
            // Without a cardIds array there is no card to add here, and the flag passes that on to
            // the message text.
            cardInGiftBox = ids == nullptr;
            for (engine::Ref* item : ids ? ids->items() : std::vector<engine::Ref*>()) {
                const auto* id = dynamic_cast<const engine::String*>(item);
                if (!id) continue;
                engine::Dictionary* card = engine::Dictionary::create();
                // The answer lists only ids, so the type is taken from the box and the level is
                // set to 1. Values are stored as strings, numbers included.
                card->setObject(engine::String::create(id->text()), "card_id");
                card->setObject(engine::String::create(std::to_string(box.getExtraTypeId())), "type_id");
                card->setObject(engine::String::create("1"), "level");
                cards->addObject(card);
            }
            break;
        }
        default:
            // Elixir, buildings and heroes arrive with the next user data.
            break;
    }
    message += box.formatLoginGiftMessage(cardInGiftBox) + "\n";
}

void LoginBonusView::delayedPopup(float) {
    if (KXMessageLayer* popup = m_resultPopup) {
        engine::Log::info("login bonus: result popup");
        if (KXUILayerManager* manager = getManager()) {
            manager->pushUILayerRemainParent(popup, true);
        } else {
            addChild(popup, kDefaultMenuZOrder + 1);
        }
        holdPopup(m_resultPopup, nullptr);
    }
    // Runs even when no popup could be created, since the layer has been disabled since the
    // request and the player could not go on otherwise.
    enableLayer();
}

void LoginBonusView::closeByResult(engine::Node*) {
    quitLayer();
}

void LoginBonusView::holdPopup(KXMessageLayer*& slot, KXMessageLayer* popup) {
    // Retaining the new popup before releasing the old one keeps the object alive if both are the
    // same. Passing null just empties the slot.
    if (popup) popup->retain();
    if (slot) slot->release();
    slot = popup;
}
