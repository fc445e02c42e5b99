/*
 * Shows the gift box: fetches the list from the server, puts the valid entries in a table and
 * takes a chosen gift through popups to a use request. onEnter requests the list; a touched row
 * goes through chooseGift, confirmReceive and receiveCoupon, with a detour through exceedAlert
 * when a resource would pass its cap. getGift applies the answer to the player's state before the
 * gift leaves the list. m_receiving keeps the chosen index between these steps, and m_sequence the
 * pending request, 0 meaning none.
 */
#include "UILayer/KXUIGiftBoxLayer.h"

#include "Hero/HeroDataManager.h"
#include "Hero/HeroUtil.h"
#include "UILayer/GiftCell.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXAPICoupon.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;

namespace {

constexpr float kTitleFontSize = 42.0f;
constexpr const char* kFrame = "message_base.png";

// The totals a receive answer carries replace the player's; one that is missing or no number changes nothing.
void setTotal(const engine::Dictionary* answer, const char* key, int type) {
    int64_t total = 0;
    if (!KXJson::integerFor(answer, key, total)) return;
    // The 64-bit total is limited to what an int can hold before the cast: 3000000000 becomes
    // 2147483647, and a negative total becomes 0.
    KXUserStatus::sharedStatus()->setResource(static_cast<int>(std::clamp<int64_t>(total, 0, INT32_MAX)), type);
}

}  // namespace

// Claims only the scroll view named "tableView" of this layer; false tells the loader that a name
// was not taken here.
bool KXUIGiftBoxLayer::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this || name != "tableView") return false;
    return KX_BIND_LAYOUT_MEMBER(m_layoutScroll, node);
}

void KXUIGiftBoxLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setTitleLabel(KXLocalizedString::get("UI_COUPON_TITLE").c_str(), Point(), kTitleFontSize);
    createQuitMenu();
    m_cellSize = Tovin::LayoutLoader::getLayoutNodeSize(GiftCell::kLayoutName);
    // The scroll view of the layout is a placeholder: it gives the table its size and place and is
    // then replaced. Without a table it is just removed, and reloadView copes with the null
    // m_tableView.
    if (m_layoutScroll) {
        m_tableView = KXTableView::create(this, m_layoutScroll->getViewSize());
        if (m_tableView) {
            // The helper puts the table one touch step ahead of the priority it is given.
            Tovin::LayoutLoader::replaceScrollToTable(m_layoutScroll, m_tableView, kTouchPriority + 1);
            m_tableView->setDirection(engine::ScrollView::Direction::Vertical);
            m_tableView->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
            m_tableView->setDelegate(this);
        } else {
            m_layoutScroll->removeFromParent();
        }
        // The placeholder has left the layer in both branches, so the pointer must not be used
        // after this.
        m_layoutScroll = nullptr;
    }
    m_gifts.clear();
}

void KXUIGiftBoxLayer::onEnter() {
    KXUILayer::onEnter();
    updateLayer();
}

// Withdraws a request that is still pending, so that its answer is not delivered to a layer that
// has left the screen. The connecting display is hidden here too, since the response handler that
// would do so will not run.
void KXUIGiftBoxLayer::onExit() {
    if (m_sequence != 0) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_sequence);
        m_sequence = 0;
        KXHomeScreen::hideConnecting(this);
    }
    KXUILayer::onExit();
}

// Starts either request. For a use request a gift must be chosen, because receivingGift() is
// dereferenced unchecked; receiveCoupon sees to that.
void KXUIGiftBoxLayer::send(bool list) {
    KXHomeScreen::showConnecting(this);
    if (list) {
        KXAPICoupon::list(this, api_response_selector(KXUIGiftBoxLayer::receiveAPIRenposeCouponList));
    } else {
        KXAPICoupon::use(receivingGift()->getId(), this,
                         api_response_selector(KXUIGiftBoxLayer::receiveAPIRenposeCouponUse));
    }
    // Must follow the call that starts the request, as it is that request's number which onExit
    // needs to discard it.
    m_sequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUIGiftBoxLayer::updateLayer() {
    send(true);
}

// ---- The list -------------------------------------------------------------------------------------------------

void KXUIGiftBoxLayer::receiveAPIRenposeCouponList(KXNetwork*, KXApi::ResponseData* response) {
    // The request is over whatever its outcome, so this comes before the early returns; otherwise
    // onExit would discard a finished request.
    m_sequence = 0;
    KXHomeScreen::hideConnecting(this);
    if (response->status == 403) return;
    if (response->status != 200) {
        KXMessageLayer* popup =
            KXMessageLayer::create(KXLocalizedString::get("UI_NET_ERROR_TITLE").c_str(),
                                   KXLocalizedString::getNetworkErrorMessage(response).c_str(), kFrame);
        if (!popup) return;
        popup->setOKCallback(this, callfuncN_selector(KXUIGiftBoxLayer::enableAfterError));
        // The layer stays disabled behind the error popup until its OK calls enableAfterError.
        // This comes after the null check, or a popup that failed to open would leave the layer
        // disabled.
        disableLayer();
        pushPopup(popup);
        return;
    }
    const engine::Array* entries = KXJson::parseJsonToArray(response->body);
    // An empty answer says nothing new: the rows stay until a list arrives.
    if (entries->count() == 0) return;
    m_gifts.clear();
    const KXTimeStamp now;
    for (engine::Ref* item : entries->items()) {
        const auto* entry = dynamic_cast<const engine::Dictionary*>(item);
        int64_t type = 0;
        // Skips entries that are no dictionary or whose itemType is present but no number. An
        // entry without an itemType passes this test.
        if (!entry || (entry->objectForKey("itemType") && !KXJson::integerFor(entry, "itemType", type))) continue;
        KXGiftInfo gift;
        gift.setInfo(entry);
        // Less than a second left counts as over.
        if (gift.getId().empty() || KXTimeStamp(gift.getEndTime()) - now < 1) continue;
        m_gifts.push_back(gift);
    }
    // The old index referred to the list just replaced and could now name a different gift.
    m_receiving = -1;
    engine::Log::info("gift box: %zu gifts", m_gifts.size());
    reloadView();
}

// m_rowCount changes only here, together with the reload, so the table keeps a steady row count
// while m_gifts is being rebuilt or shortened.
void KXUIGiftBoxLayer::reloadView() {
    m_rowCount = static_cast<unsigned int>(m_gifts.size());
    if (!m_tableView) return;
    m_tableView->reloadData();
    // The first row at the top of the view, however long the list has become.
    KXUtil::scrollToTop(m_tableView);
}

void KXUIGiftBoxLayer::enableAfterError(engine::Node*) {
    enableLayer();
}

// ---- Receiving ------------------------------------------------------------------------------------------------

const KXGiftInfo* KXUIGiftBoxLayer::receivingGift() const {
    // The negative test has to come first: cast to size_t, -1 would turn into a huge number. Null
    // means that no gift is chosen or that the index no longer fits the list.
    if (m_receiving < 0 || static_cast<std::size_t>(m_receiving) >= m_gifts.size()) return nullptr;
    return &m_gifts[static_cast<std::size_t>(m_receiving)];
}

// Checks the row, remembers it in m_receiving and asks for confirmation. Nothing is sent yet;
// cancelling has no callback and leaves the index set until the next choice overwrites it.
void KXUIGiftBoxLayer::chooseGift(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_gifts.size()) return;
    const KXGiftInfo& gift = m_gifts[static_cast<std::size_t>(index)];
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // Cards over the cap are refused before any popup opens, while a resource over its cap can
    // still be accepted later in exceedAlert. Without a home layer the cap is not checked here.
    if (gift.getItemType() == KXGiftInfo::kCard && home && home->getCardController().isOverCardCap(gift.getAmount())) {
        home->showMessage(KXLocalizedString::get("UI_CARD_MAX_TITLE"), engine::Color3B::RED);
        return;
    }
    m_receiving = index;
    std::string title;
    // Cards and buildings are announced by name alone; the other types use formatGiftMessage,
    // which can fill in both name and amount.
    switch (gift.getItemType()) {
        case KXGiftInfo::kCard:
        case KXGiftInfo::kBuilding:
            title = KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_COUPON_TITLE_RECEIVE"),
                                                       gift.getGiftName());
            break;
        case KXGiftInfo::kPoint:
            title = gift.formatGiftMessage("UI_COUPON_TITLE_RECEIVE_WITH_PT");
            break;
        case KXGiftInfo::kHero:
            title = gift.formatGiftMessage("UI_COUPON_TITLE_RECEIVE_WITH_HERO");
            break;
        default:
            title = gift.formatGiftMessage("UI_COUPON_TITLE_RECEIVE_WITH_NUM");
            break;
    }
    KXMessageLayer* popup = KXMessageLayer::create(title.c_str(), gift.getDescription().c_str(), kFrame);
    if (!popup) return;
    popup->setOKCancelCallback(this, callfuncN_selector(KXUIGiftBoxLayer::confirmReceive), nullptr);
    pushPopup(popup);
}

// The gift is looked up again from m_receiving, because the popup callback carries only a node.
// Cap checks apply to resources; other types go straight to the request.
void KXUIGiftBoxLayer::confirmReceive(engine::Node*) {
    const KXGiftInfo* gift = receivingGift();
    if (!gift) return;
    if (gift->isResource() &&
        KXUserStatus::sharedStatus()->isGainedResourceOverCap(gift->getResourceType(), gift->getAmount())) {
        exceedAlert();
        return;
    }
    receiveCoupon();
}

// Asks whether to take the gift although it passes the cap. OK leads through confirmExceed to the
// same request as the normal path; cancel sends nothing.
void KXUIGiftBoxLayer::exceedAlert() {
    const KXGiftInfo* gift = receivingGift();
    if (!gift) return;
    const std::string text =
        KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_COUPON_CONTENT_EXCEED"), gift->getGiftName());
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_COUPON_TITLE_EXCEED").c_str(), text.c_str(), kFrame);
    if (!popup) return;
    popup->setOKCancelCallback(this, callfuncN_selector(KXUIGiftBoxLayer::confirmExceed), nullptr);
    pushPopup(popup);
}

void KXUIGiftBoxLayer::confirmExceed(engine::Node*) {
    receiveCoupon();
}

void KXUIGiftBoxLayer::receiveCoupon() {
    // Guards send, which needs a chosen gift to read the id from.
    if (!receivingGift()) return;
    send(false);
}

void KXUIGiftBoxLayer::receiveAPIRenposeCouponUse(KXNetwork*, KXApi::ResponseData* response) {
    m_sequence = 0;
    KXHomeScreen::hideConnecting(this);
    const KXGiftInfo* gift = receivingGift();
    if (response->status != 200 || !gift) return;
    // A copy is needed: gift points into m_gifts, and the erase below would leave it referring to
    // another element or past the end, while the id is still logged afterwards.
    const KXGiftInfo received = *gift;
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    KXMessageLayer* popup = getGift(answer, received);
    m_gifts.erase(m_gifts.begin() + m_receiving);
    // After the erase the same index would name the gift that moved up. With three gifts and index
    // 1, the former third one is now at 1.
    m_receiving = -1;
    engine::Log::info("gift: received %s", received.getId().c_str());
    reloadView();
    // A popup takes over what happens next through its OK callback; without one the layer tries to
    // close at once.
    if (popup) {
        pushPopup(popup);
    } else {
        closeLayerWithClearFlag();
    }
}

// Applies a received gift to the local state, by type. Returns a popup only for a hero the player
// already has; null otherwise, also when the answer lacks the expected data. The caller removes
// the gift in either case.
KXMessageLayer* KXUIGiftBoxLayer::getGift(const engine::Dictionary* answer, const KXGiftInfo& gift) {
    switch (gift.getItemType()) {
        case KXGiftInfo::kPan:
            setTotal(answer, "pan", KXGiftInfo::kPan);
            return nullptr;
        case KXGiftInfo::kCoin:
            setTotal(answer, "coin", KXGiftInfo::kCoin);
            return nullptr;
        case KXGiftInfo::kGem:
            setTotal(answer, "gem", KXGiftInfo::kGem);
            return nullptr;
        case KXGiftInfo::kPoint:
            setTotal(answer, "friendPoint", KXGiftInfo::kPoint);
            return nullptr;
        case KXGiftInfo::kElixir:
            setTotal(answer, "elixir", KXGiftInfo::kElixir);
            return nullptr;
        case KXGiftInfo::kCard: {
            const auto* ids = answer ? dynamic_cast<const engine::Array*>(answer->objectForKey("cardIds")) : nullptr;
            // Without an id list no card is added locally.
            if (!ids) return nullptr;
            engine::Array* cards = engine::Array::create();
            for (engine::Ref* item : ids->items()) {
                const auto* id = dynamic_cast<const engine::String*>(item);
                if (!id) continue;
                // The answer holds only the new ids, so each card record is completed here: the
                // type comes from the gift and the level starts at 1. Three ids give three cards
                // of the same type.
                engine::Dictionary* card = engine::Dictionary::create();
                card->setObject(engine::String::create(id->text()), "card_id");
                card->setObject(engine::String::create(std::to_string(gift.getExtraTypeId())), "type_id");
                card->setObject(engine::String::create("1"), "level");
                cards->addObject(card);
            }
            if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->addCard(cards);
            return nullptr;
        }
        case KXGiftInfo::kHero:
            break;
        default:
            // A building arrives with the next user data.
            return nullptr;
    }
    const auto* hero = answer ? dynamic_cast<const engine::Dictionary*>(answer->objectForKey("hero")) : nullptr;
    const std::string id = hero ? hero->valueForKey("id")->text() : std::string();
    if (id.empty()) return nullptr;
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    const Tovin::HeroData& given = gift.getHero();
    // An unknown id means a new hero. Type and grade limit come from the answer, grade and camp
    // grade from the gift, and the hero must be added before its skill level can be set under that
    // id.
    if (!heroes->getHeroByUniqueId(id)) {
        heroes->addHero(hero->valueForKey("typeId")->intValue(), given.grade,
                        hero->valueForKey("gradeLimit")->intValue(), given.heroCampGrade, id);
        heroes->updateHeroExtraData(id, gift.getHeroSkillLevel(), 0, 0);
        return nullptr;
    }
    KXMessageLayer* popup = nullptr;
    // For a hero already owned, the result of enhanceHero picks the message. After an enhancement
    // OK tries to close the layer; after a conversion it requests the list again.
    if (heroes->enhanceHero(id, given.grade)) {
        popup = Tovin::HeroUtil::createAutoCompositeMessage(&given);
        if (popup) popup->setOKCallback(this, callfuncN_selector(KXUIGiftBoxLayer::closeLayerWithClearFlag));
    } else {
        popup = Tovin::HeroUtil::createAutoConvertMessage(&given);
        if (popup) popup->setOKCallback(this, callfuncN_selector(KXUIGiftBoxLayer::updateLayer));
    }
    return popup;
}

// Does nothing while gifts remain, so callers may use it after each receipt. With the last one
// gone it clears the coupon flag first, then refreshes the home icon and quits.
void KXUIGiftBoxLayer::closeLayerWithClearFlag() {
    if (!m_gifts.empty()) return;
    KXUserStatus::sharedStatus()->setHasCoupon(false);
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->updateCouponIcon();
    quitLayer();
}

void KXUIGiftBoxLayer::pushPopup(KXMessageLayer* popup) {
    // Uses the manager that holds this layer and falls back to the home layer's; with neither, the
    // popup is not shown.
    if (KXUILayerManager* manager = getManager()) {
        manager->pushUILayerRemainParent(popup, true);
    } else if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
        home->getUIManager()->pushUILayerRemainParent(popup, true);
    }
}

// ---- The table ------------------------------------------------------------------------------------------------

engine::Size KXUIGiftBoxLayer::cellSizeForTable(engine::TableView*) {
    return m_cellSize;
}

engine::TableViewCell* KXUIGiftBoxLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<GiftCell*>(table->dequeueCell());
    if (!cell) cell = dynamic_cast<GiftCell*>(Tovin::LayoutLoader::createNodeByLayoutName(GiftCell::kLayoutName));
    // The table still needs a cell for the row, so a layout that fails to load gives an empty one
    // instead of null.
    if (!cell) return engine::TableViewCell::create();
    // The row count may be older than m_gifts, so an index past the end leaves the cell without an
    // update.
    if (idx < m_gifts.size()) cell->cellUpdate(m_gifts[idx]);
    return cell;
}

unsigned int KXUIGiftBoxLayer::numberOfCellsInTableView(engine::TableView*) {
    return m_rowCount;
}

void KXUIGiftBoxLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (cell) chooseGift(static_cast<int>(cell->getIdx()));
}
