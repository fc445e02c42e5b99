/*
 * Turns the server's campaigns and recommended cards into one ordered list and shows it in a
 * horizontal table that moves on by itself. Loading swaps the layout's scroll view for the table;
 * entering then starts the phase timer and calls reloadView, which builds the list if it is empty,
 * refreshes balances and prices, and restarts the scrolling. The premium flag decides which
 * campaigns, prices and buttons appear. A long list gets extra cells, and entryOfCell maps every
 * cell number back to an entry, so table code must not index the entries by cell number directly.
 */
#include "Card/View/LotteryListView.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

#include "Card/CardController.h"
#include "Card/CardUtil.h"
#include "Card/View/LotteryCell.h"
#include "core/KXApi.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;
using Tovin::CardUtil;

namespace {

// Length in seconds of the cycle that m_phase runs through.
constexpr float kPhaseCycle = 2.0f;
// Distance the list may be pulled past its left end before it jumps, so a tiny overshoot does not
// set it off.
constexpr float kWrapSlack = 5.0f;

void setText(engine::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

void show(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

const engine::String* textOf(const engine::Dictionary* object, const char* key) {
    // Null stands for a missing object, a missing key and a value that is not text, so the readers
    // below need one test.
    return object ? dynamic_cast<const engine::String*>(object->objectForKey(key)) : nullptr;
}

// Answers carry every scalar as text; an integer is one whole number.
bool toInt(const engine::String* value, int& out) {
    if (!value || value->text().empty()) return false;
    // strtol reports overflow through errno but does not reset it on success, so an old error has
    // to be cleared first.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value->getCString(), &end, 10);
    // Anything left after the digits is refused: "12" gives 12, while "12a" fails. The range test
    // matters where long has 64 bits. On failure out keeps its old value.
    if (errno != 0 || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return false;
    out = static_cast<int>(number);
    return true;
}

int intOf(const engine::Dictionary* object, const char* key) {
    int value = 0;
    // A missing or malformed number counts as 0, so callers cannot tell it from a real 0.
    return toInt(textOf(object, key), value) ? value : 0;
}

bool boolOf(const engine::Dictionary* object, const char* key) {
    const engine::String* value = textOf(object, key);
    return value && (value->text() == "1" || value->text() == "true");
}

void setButtonImage(engine::MenuItemImage* item, const char* image) {
    if (!item) return;
    // The sprite is made only to obtain its frame and is not added to any parent.
    engine::Sprite* sprite = KXUtil::sprite(image);
    if (sprite) item->setNormalSpriteFrame(sprite->displayFrame());
}

}  // namespace

bool LotteryListView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::ScrollView> scrolls[] = {{"tableView", &m_scrollView}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"userGemLabel", &m_userGemLabel},   {"userPointLabel", &m_userPointLabel},   {"premiumPrice", &m_premiumPrice},
        {"userCardLabel", &m_userCardLabel}, {"seqPremiumPrice", &m_seqPremiumPrice}, {"campaignDesc", &m_campaignDesc},
    };
    const KXLayoutMember<engine::Node> nodes[] = {{"campainWindow", &m_campainWindow},
                                                  {"gem11", &m_gem11},
                                                  {"premiumGem", &m_premiumGem},
                                                  {"yellPoint", &m_yellPoint}};
    const KXLayoutMember<engine::MenuItemImage> items[] = {{"seqMenu", &m_seqMenu}, {"lotteryMenu", &m_lotteryMenu}};
    return KX_BIND_LAYOUT_TABLE(scrolls, memberName, node) || KX_BIND_LAYOUT_TABLE(labels, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(nodes, memberName, node) || KX_BIND_LAYOUT_TABLE(items, memberName, node);
}

void LotteryListView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // A second load does nothing once the table exists, and without a scroll view there is no
    // place to put one.
    if (m_tableView || !m_scrollView) return;
    // The width of the cell layout is the unit for all later offsets, so it is read before the
    // table is built.
    m_cellSize = Tovin::LayoutLoader::getLayoutNodeSize(LotteryCell::kLayoutName);
    m_tableView = KXTableView::create(this, m_scrollView->getViewSize());
    if (!m_tableView) return;
    m_tableView->setDirection(engine::ScrollView::Direction::Horizontal);
    Tovin::LayoutLoader::replaceScrollToTable(m_scrollView, m_tableView, kTouchPriority);
    // The table has taken the scroll view's place, so the old pointer is dropped and must not be
    // used again.
    m_scrollView = nullptr;
    if (KXScrollViewItem* item = KXScrollViewItem::create(m_tableView)) item->setTableDelegate(this);
}

void LotteryListView::onEnter() {
    KXUICardLayer::onEnter();
    schedule(schedule_selector(LotteryListView::advancePhase));
    reloadView();
}

void LotteryListView::onExit() {
    unschedule(schedule_selector(LotteryListView::advancePhase));
    // The scroll step schedules itself again each time, so it has to be stopped here or it would
    // go on after the view leaves.
    unschedule(schedule_selector(LotteryListView::scrollLotteryCell));
    KXUICardLayer::onExit();
}

void LotteryListView::advancePhase(float delta) {
    // The remainder keeps the phase from 0 up to but not including 2: at 1.9 a step of 0.2 wraps
    // to 0.1.
    m_phase = std::fmod(m_phase + delta, kPhaseCycle);
}

void LotteryListView::setCampaignInfo(engine::Array* campaigns, engine::Array* recommended) {
    if (!campaigns || !recommended) return;
    // Maps a card type to its place in the recommended list, which sets the display order.
    std::map<int, std::size_t> positions;
    for (std::size_t i = 0; i < recommended->count(); ++i) {
        int typeId = 0;
        if (toInt(dynamic_cast<const engine::String*>(recommended->objectAtIndex(i)), typeId)) {
            // emplace keeps the first place of a type listed twice. An entry that is not a number
            // is skipped and only leaves a gap, which does not disturb the order.
            positions.emplace(typeId, i);
        }
    }
    std::vector<std::pair<std::size_t, CampaignInfo>> found;
    m_campaignText.clear();
    for (std::size_t c = 0; c < campaigns->count(); ++c) {
        const auto* campaign = dynamic_cast<const engine::Dictionary*>(campaigns->objectAtIndex(c));
        // Campaigns of the other kind are passed over; a missing premium field counts as false.
        if (!campaign || boolOf(campaign, "premium") != m_premium) continue;
        const auto* cards = dynamic_cast<const engine::Array*>(campaign->objectForKey("cardList"));
        if (!cards) continue;
        // Texts of all matching campaigns with a card list are joined, even if none of their cards
        // is recommended.
        if (const engine::String* text = textOf(campaign, "text")) m_campaignText += text->text();
        for (std::size_t i = 0; i < cards->count(); ++i) {
            const auto* entry = dynamic_cast<const engine::Dictionary*>(cards->objectAtIndex(i));
            CampaignInfo info;
            if (!entry || !toInt(textOf(entry, "typeId"), info.typeId)) continue;
            const auto position = positions.find(info.typeId);
            // A campaign card that is not recommended is left out.
            if (position == positions.end()) continue;
            info.rate = intOf(entry, "rate");
            info.isNew = boolOf(entry, "new");
            if (const engine::String* id = textOf(campaign, "campaignId")) info.campaignId = id->text();
            info.endTime = intOf(campaign, "endTime");
            info.premium = m_premium;
            found.emplace_back(position->second, info);
        }
    }
    // With recommended cards 30, 10 and campaign cards 10, 30, the places are 1 and 0, so 30 comes
    // first. A stable sort keeps campaign order for a card that occurs in two campaigns.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_entries.clear();
    for (const auto& entry : found) m_entries.push_back(entry.second);
    const float viewWidth = m_tableView ? m_tableView->getViewSize().width : 0.0f;
    // Extra cells are added only when there are enough entries and together they are wider than
    // the view; otherwise there is nothing to wrap.
    const bool wraps = m_entries.size() > kWrapEntries && m_cellSize.width * m_entries.size() > viewWidth;
    m_cellCount = static_cast<unsigned int>(m_entries.size()) + (wraps ? kExtraCells : 0);
    if (m_tableView) {
        m_tableView->reloadData();
        // Cell 2 carries the first entry, so an offset of two cell widths brings that entry to the
        // left edge.
        if (wraps) m_tableView->setContentOffset(Point(-2.0f * m_cellSize.width, 0.0f));
    }
}

std::size_t LotteryListView::entryOfCell(unsigned int cell) const {
    const std::size_t count = m_entries.size();
    // An empty list also gives 0, which is no valid index, so the caller has to test for entries
    // first.
    if (count == 0) return 0;
    // Without extra cells the numbers match, and a number past the end is held at the last entry.
    if (!hasExtraCells()) return std::min<std::size_t>(cell, count - 1);
    if (cell == 0) return count - 1;
    if (cell == 1) return count - 2;
    // With 5 entries, cells 2 to 6 show entries 0 to 4.
    if (cell < count + 2) return cell - 2;
    // The cells after that begin again at the front: with 5 entries, cell 7 shows entry 0 and cell
    // 8 entry 1.
    return (cell - count - 2) % count;
}

engine::TableViewCell* LotteryListView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // A cell that scrolled out is reused when there is one; a new one is loaded from the layout
    // otherwise. If that fails, a blank cell is returned so that the table still gets a valid
    // object.
    auto* cell = dynamic_cast<LotteryCell*>(table->dequeueCell());
    if (!cell) cell = dynamic_cast<LotteryCell*>(Tovin::LayoutLoader::createNodeByLayoutName(LotteryCell::kLayoutName));
    if (!cell) return engine::TableViewCell::create();
    if (!m_entries.empty()) {
        const CampaignInfo& info = m_entries[entryOfCell(idx)];
        cell->update(info.typeId, info.premium, info.rate, info.isNew, kPhaseCycle - m_phase);
    }
    return cell;
}

void LotteryListView::scrollViewDidScroll(engine::ScrollView* view) {
    if (m_cellCount <= kWrapEntries || !hasExtraCells()) return;
    const float viewWidth = view->getViewSize().width;
    const float contentWidth = view->getContentSize().width;
    const float x = view->getContentOffset().x;
    // Offsets run from 0 at the left end down to the view width minus the content width. With a
    // view of 600, content of 1800 and cells of 200, the lower end is -1200: an offset of 6 jumps
    // to -995, and -1201 jumps to -200. Both targets lie inside the range, so they cause no
    // further jump.
    if (x > kWrapSlack) {
        view->setContentOffset(Point(viewWidth - contentWidth + m_cellSize.width + kWrapSlack, 0.0f));
    } else if (x < viewWidth - contentWidth) {
        view->setContentOffset(Point(-m_cellSize.width, 0.0f));
    }
}

void LotteryListView::restartScrolling() {
    // A pending step is cancelled first, so that it cannot move the list before the new interval
    // is over.
    unschedule(schedule_selector(LotteryListView::scrollLotteryCell));
    if (m_tableView) {
        m_tableView->stopAllActions();
        m_tableView->setContentOffset(Point::ZERO);
    }
    m_scrollPosition = 0;
    scheduleOnce(schedule_selector(LotteryListView::scrollLotteryCell), kScrollInterval);
}

void LotteryListView::scrollLotteryCell(float) {
    ++m_scrollPosition;
    // With 3 cells the position runs 1, 2 and then back to 0, where the list returns to the start
    // without animation. With no cells it stays at 0.
    if (m_scrollPosition >= static_cast<int>(m_cellCount)) {
        m_scrollPosition = 0;
        if (m_tableView) m_tableView->setContentOffset(Point::ZERO);
    } else if (m_tableView) {
        m_tableView->setContentOffsetInDuration(Point(-m_cellSize.width * m_scrollPosition, 0.0f), kScrollDuration);
    }
    // Each step arms the next one, so the chain lasts until restartScrolling or onExit breaks it.
    scheduleOnce(schedule_selector(LotteryListView::scrollLotteryCell), kScrollInterval);
}

void LotteryListView::reloadView() {
    Tovin::CardController* controller = getCardController();
    // updatePrices uses the controller without testing it, so this return must stay ahead of that
    // call.
    if (!controller) return;
    // The list is built only while it is empty; later reloads keep the entries and refresh the
    // rest.
    if (m_entries.empty()) setCampaignInfo(controller->getCampaigns(), controller->getRecommendedCards());
    KXUserStatus* status = KXUserStatus::sharedStatus();
    setText(m_userGemLabel, std::to_string(status->getGem()));
    setText(m_userPointLabel, std::to_string(status->getLotteryPoint()));
    setText(m_userCardLabel,
            KXStringBuffer<32>("%d/%d", controller->getCardManager().getStaticCardListSize(), status->getMaxCard())
                .c_str());
    updatePrices();
    show(m_campainWindow, !m_campaignText.empty());
    show(m_campaignDesc, !m_campaignText.empty());
    setText(m_campaignDesc, m_campaignText);
    if (m_tableView) m_tableView->reloadData();
    restartScrolling();
    if (!m_premium) showDailyBonus();
}

void LotteryListView::updatePrices() {
    // The number of premium draws made so far goes into every price, so prices are worked out anew
    // on each reload.
    const int drawCount = getCardController()->getPremiumDrawCount();
    if (!m_premium) {
        show(m_gem11, false);
        show(m_premiumGem, false);
        show(m_seqPremiumPrice, false);
        show(m_seqMenu, false);
        // Hiding the button is not enough by itself; it is also disabled so that it cannot be
        // pressed.
        if (m_seqMenu) m_seqMenu->setEnabled(false);
        CardUtil::setCostLabel(m_premiumPrice, CardUtil::getLotteryCost(KXApi::kCardNormalLot, drawCount),
                               KXResourceData::kLotteryPoint);
        return;
    }
    const int elevenPrice = CardUtil::getLotteryCost(KXApi::kCardSequencePremiumLot, drawCount);
    CardUtil::setCostLabel(m_seqPremiumPrice, elevenPrice, KXResourceData::kGem);
    // The caption and price are written after setCostLabel so that they are the text that remains.
    setText(m_seqPremiumPrice,
            KXStringBuffer<64>("%s%d", KXLocalizedString::get("UI_CARD_LABEL_GACHA_11").c_str(), elevenPrice).c_str());
    const int price = CardUtil::getLotteryCost(KXApi::kCardPremiumLot, drawCount);
    CardUtil::setCostLabel(m_premiumPrice, price, KXResourceData::kGem);
    // Counts 0 and 1 have their own button pictures, so the separate price and gem are hidden.
    // From 2 on, the ordinary button returns with both.
    if (drawCount == 0 || drawCount == 1) {
        setText(m_premiumPrice, "");
        show(m_premiumGem, false);
        setButtonImage(m_lotteryMenu, drawCount == 0 ? "lot_discounted_free.png" : "lot_discounted_one.png");
    } else {
        setText(m_premiumPrice,
                KXStringBuffer<64>("%s%d", KXLocalizedString::get("UI_CARD_LABEL_GACHA").c_str(), price).c_str());
        show(m_premiumGem, true);
        setButtonImage(m_lotteryMenu, "free_lot_button.png");
    }
    show(m_yellPoint, false);
}

void LotteryListView::showDailyBonus() {
    KXSaveData* save = KXSaveData::sharedData();
    const int points = save ? save->getNotShownYellPoint() : 0;
    // Without save data the points are 0, so this return also protects the use of save below.
    // While a popup is open, new points stay stored for a later reload.
    if (points == 0 || getChildByTag(kDailyBonusTag)) return;
    // Clearing the stored points makes sure the same bonus is not announced again on the next
    // reload.
    save->setNotShownYellPoint(0);
    const std::string content =
        KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_CARD_POPUP_DAILYBONUS_CONTENT"), points);
    KXMessageLayer* popup = KXMessageLayer::create(KXLocalizedString::get("UI_CARD_POPUP_DAILYBONUS_TITLE").c_str(),
                                                   content.c_str(), "message_base.png");
    if (!popup) return;
    popup->setOKCallback(this, nullptr);
    addChild(popup, 0, kDailyBonusTag);
}
