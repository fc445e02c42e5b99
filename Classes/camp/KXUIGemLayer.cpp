/*
 * Fills a shop table with gem packs bought through the billing manager and resource offers paid
 * for in gems, and carries a tapped row through to its purchase. Entering requests the store's
 * product list; its answer, or a direct call when purchases are unavailable, builds the rows and
 * shows the table. A tap stores m_selectedIndex, which the later callbacks read again instead of
 * being handed a product. Offers go through a popup and a server request, while packs pass
 * validation, confirmation, a delayed start and a delayed check of the result. Each startConnect
 * made along the way needs a stopConnect on whichever path ends it.
 */
#include "camp/KXUIGemLayer.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "camp/KXMainGameLayer.h"
#include "camp/KXUIVerifyAgeLayer.h"
#include "core/KXApiShop.h"
#include "core/KXBillingManager.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXReward.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "shell/KXCustomCell.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

constexpr const char* kFrame = "message_base.png";
// Compared with the pack's localized title in tableCellAtIndex, so the bonus line appears only
// where the text table yields exactly this name.
constexpr const char* kGemName = "結晶";
constexpr float kPictureScale = 0.7f;
constexpr float kPictureDrop = 20.0f;
const Size kInfoPanelSize{290.0f, 80.0f};
const Point kInfoPanelPosition{260.0f, 660.0f};

// The amounts must rise from left to right: addResourceOffers stops at the first step that does
// not fit and compares the remainder with the step before it.
struct OfferSteps {
    int resourceType;
    int amounts[3];
};
// In the order the offers follow the gem packs.
const OfferSteps kOfferSteps[] = {
    {KXResourceData::kElixir, {300, 3000, 30000}},
    {KXResourceData::kCoin, {30000, 300000, 3000000}},
    {KXResourceData::kPan, {30000, 300000, 3000000}},
};

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

KXBillingManager* billing() {
    return KXBillingManager::sharedManager();
}

KXMessageLayer* popupWith(const std::string& title, const std::string& body) {
    return KXMessageLayer::create(title.c_str(), body.c_str(), kFrame);
}

// The index is not checked, so callers must keep it between 0 and kGemPackCount - 1. The order
// here also decides each pack's row and picture number.
int packAmount(int index) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    const int amounts[KXUIGemLayer::kGemPackCount] = {parameter->get500gems(), parameter->get1200gems(),
                                                      parameter->get2500gems(), parameter->get6500gems(),
                                                      parameter->get14000gems()};
    return amounts[index];
}

// The store id is derived from the amount, so an amount of 500 gives "500gems". Changing a pack's
// amount in the parameters therefore also changes the product that is asked for and bought.
std::string packProductId(int index) {
    return KXStringBuffer<32>("%dgems", packAmount(index)).c_str();
}

// Each pattern takes one integer, the picture index. Null for other types sends pictureOf to its
// plain coin picture.
const char* offerPicture(int resourceType) {
    switch (resourceType) {
        case KXResourceData::kPan:
            return "shop_ether_%d.png";
        case KXResourceData::kCoin:
            return "shop_coin_%d.png";
        case KXResourceData::kElixir:
            return "shop_elixir_%d.png";
        default:
            return nullptr;
    }
}

engine::Sprite* pictureOf(const KXUIGemLayer::Product& product) {
    const char* pattern =
        product.resourceType == KXResourceData::kGem ? "shop_gem_%d.png" : offerPicture(product.resourceType);
    engine::Sprite* picture = nullptr;
    if (pattern) {
        picture = KXUtil::sprite(KXStringBuffer<48>(pattern, product.pictureIndex).c_str());
        picture->setScale(kPictureScale);
    } else {
        picture = KXUtil::sprite("coin.png");
        picture->setScale(1.5f);
    }
    return picture;
}

}  // namespace

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent. Null means init failed.
KXUIGemLayer* KXUIGemLayer::create() {
    auto* shop = new KXUIGemLayer();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

KXUIGemLayer::~KXUIGemLayer() {
    // A nonzero sequence means buyResource is still waiting for its answer. Discarding the request
    // keeps onBuyResource from being called on a destroyed layer.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
}

// ---- Products ----------------------------------------------------------------------------------------------

void KXUIGemLayer::addGemPacks() {
    const std::string title = KXLocalizedString::getResourceText(KXResourceData::kGem);
    for (int i = 0; i < kGemPackCount; ++i) {
        Product pack;
        // The price stays 0 here; reloadDataSource fills it in once the store's product
        // information is ready.
        pack.amount = packAmount(i);
        pack.resourceType = KXResourceData::kGem;
        pack.title = title;
        pack.productId = packProductId(i);
        pack.pictureIndex = i + 1;
        m_products.push_back(pack);
    }
}

// A full storage gets no offer; one without room for a step gets what it can still hold, unless a smaller step
// already offers as much.
void KXUIGemLayer::addResourceOffers() {
    // With 2500 elixir and a limit of 5000, the first step gives an offer of 300. The next would
    // reach 5500, so it becomes an offer of the remaining 2500 and the loop ends. At 4800 even the
    // first step is too much, and the single offer is 200.
    KXUserStatus* status = KXUserStatus::sharedStatus();
    for (const OfferSteps& steps : kOfferSteps) {
        const int type = steps.resourceType;
        const int amount = status->getResource(type);
        const int limit = status->getResourceLimit(type);
        if (amount == limit) continue;
        for (int step = 0; step < 3; ++step) {
            Product offer;
            offer.resourceType = type;
            offer.title = KXLocalizedString::getResourceText(type);
            offer.pictureIndex = step + 1;
            if (status->isOverResourceCapacity(type, amount + steps.amounts[step])) {
                offer.amount = limit - amount;
                // Testing step == 0 first keeps the lookup from reading before the array. The
                // strict comparison drops a duplicate: when 300 is already offered and exactly 300
                // still fits, no second row appears.
                if (step == 0 || steps.amounts[step - 1] < offer.amount) m_products.push_back(offer);
                break;
            }
            offer.amount = steps.amounts[step];
            m_products.push_back(offer);
        }
    }
}

// Gives the table its first rows before the store has answered, so the packs have no prices yet.
// onEnter hides the table until reloadDataSource has replaced these rows.
void KXUIGemLayer::setupDataSource() {
    m_products.clear();
    addGemPacks();
    addResourceOffers();
    m_cellCount = static_cast<int>(m_products.size());
}

void KXUIGemLayer::reloadDataSource() {
    m_products.clear();
    // Without product information the packs are left out and the offers move up, the first from
    // row 5 to row 0. Rows must therefore be told apart by isGemPack, not by their position.
    if (billing()->isProductInfoReady()) {
        addGemPacks();
        // This loop has to run before addResourceOffers, while the list holds nothing but packs,
        // because offers have no product id to look up.
        for (Product& pack : m_products) {
            const KXBillingManager::Product info = billing()->getProductInfoByID(pack.productId);
            pack.price = info.price;
            pack.priceText = info.priceText;
        }
    }
    addResourceOffers();
    m_cellCount = static_cast<int>(m_products.size());
}

// The range test comes first, so the cleared selection of -1 or an index left over from a longer
// list answers false. The purchase steps rely on this before they index m_products.
bool KXUIGemLayer::isGemPack(int index) const {
    return index >= 0 && index < static_cast<int>(m_products.size()) &&
           m_products[index].resourceType == KXResourceData::kGem;
}

// ---- Entering and the store's product list -----------------------------------------------------------------

void KXUIGemLayer::onEnter() {
    KXUIMarketViewLayer::onEnter();
    pushToRootScene();
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // Both observers are in place before the product list is requested, so an answer posted
    // immediately is still received.
    centre->addObserver(this, callfuncO_selector(KXUIGemLayer::onBillingResult), KXBillingManager::kResultNotification);
    centre->addObserver(this, callfuncO_selector(KXUIGemLayer::onProductList),
                        KXBillingManager::kProductListNotification);
    // Ended by the stopConnect in onProductList, which both branches below reach.
    if (KXMainGameLayer* main = home()) main->startConnect();
    std::vector<std::string> ids;
    for (int i = 0; i < kGemPackCount; ++i) ids.push_back(packProductId(i));
    m_tableView->setVisible(false);
    if (billing()->isAbleAppPurchase()) {
        billing()->getProductList(ids);
        return;
    }
    // Marking the information as not ready makes reloadDataSource leave out the packs, so a player
    // who cannot make purchases still gets the offers for gems.
    billing()->setProductInfoReady(false);
    KXMessageLayer* popup = popupWith(text("UI_PRUCHASE_LIMITED_TITLE"), text("UI_PRUCHASE_LIMITED_CONTENT"));
    popup->setOKCallback(nullptr, nullptr);
    pushOverShop(popup);
    // No notification will come without a request, so the handler is called by hand to end the
    // connection state and show the table.
    onProductList(nullptr);
}

void KXUIGemLayer::onExit() {
    popFromRootScene();
    // Undoes the registrations of onEnter; entering again registers them anew, so each
    // notification keeps a single observer.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    KXUIMarketViewLayer::onExit();
}

void KXUIGemLayer::onProductList(engine::Ref*) {
    if (KXMainGameLayer* main = home()) main->stopConnect();
    // The panel must exist before updatePurchaseInfo, which does nothing while there are no
    // labels.
    addPurchaseInfoPanel();
    reloadDataSource();
    m_tableView->setVisible(true);
    fitTable();
    updatePurchaseInfo();
    // The default focus type is that of the gems, so the list starts at row 0 when packs are
    // present. If no row has the wanted type, the table is not scrolled.
    const auto focus = std::find_if(m_products.begin(), m_products.end(),
                                    [this](const Product& p) { return p.resourceType == m_focusResourceType; });
    if (focus != m_products.end()) m_tableView->showCellByIndex(static_cast<int>(focus - m_products.begin()));
}

void KXUIGemLayer::addPurchaseInfoPanel() {
    // A repeated product list would otherwise stack a second panel on the first. The label
    // pointers belong to the removed panel, so they must be replaced below before anyone uses
    // them.
    removeChildByTag(kInfoPanelTag, true);
    engine::Node* panel = KXScaleSprite::createWithSize(kInfoPanelSize);
    // A plain node stands in when the background cannot be made, so the labels always have a
    // parent.
    if (!panel) panel = engine::Node::create();
    panel->setContentSize(kInfoPanelSize);
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(kInfoPanelPosition);
    addChild(panel, kInfoPanelZOrder, kInfoPanelTag);
    m_purchaseLabel = KXUtil::createLabel("", 22);
    m_limitLabel = KXUtil::createLabel("", 22);
    // In a panel 80 high the two lines sit at heights 60 and 20.
    m_purchaseLabel->setPosition(Point(kInfoPanelSize.width / 2, kInfoPanelSize.height * 0.75f));
    m_limitLabel->setPosition(Point(kInfoPanelSize.width / 2, kInfoPanelSize.height * 0.25f));
    for (engine::LabelTTF* label : {m_purchaseLabel, m_limitLabel}) {
        label->setColor(engine::Color3B::BLACK);
        panel->addChild(label);
    }
}

void KXUIGemLayer::updatePurchaseInfo() {
    // Both labels are made together, so testing one is enough.
    if (!m_purchaseLabel) return;
    // The sum is kept as a float and shown without its fraction, so 980.9 reads as 980.
    const int monthly = static_cast<int>(billing()->getMonthlyPurchaseSum());
    const std::string spent = KXLocalizedString::replaceWithNumber(text("UI_PURCHASE_LABEL_PURCHASE_PRICE"), monthly);
    m_purchaseLabel->setString(text("UI_PURCHASE_VERIFY_MONTHLY_PURCHASE") + ":" + spent);
    m_limitLabel->setString(text("UI_PURCHASE_VERIFY_MONTHLY_LIMIT") + ":" +
                            KXBillingManager::getPurchaseLimitLabel(billing()->getAge()));
}

// ---- Cells -------------------------------------------------------------------------------------------------

engine::TableViewCell* KXUIGemLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<KXCustomCell*>(table->dequeueCell());
    if (!cell) cell = KXCustomCell::create();
    // An index past the end returns the cell unfilled, which covers a table that still asks for
    // rows of an earlier, longer list.
    if (idx >= m_products.size()) return cell;
    const Product& product = m_products[idx];
    const std::string name = KXStringBuffer<96>("%s\n%d", product.title.c_str(), product.amount).c_str();
    std::string bonus;
    if (product.resourceType == KXResourceData::kGem) {
        cell->update(name.c_str(), product.price, KXCustomCell::kPurchaseType);
        // The base amount is taken as one gem per unit of price. For a pack of 1200 gems at a
        // price of 1000, the first replacement passes 1000 and the second the extra 200. Equal
        // numbers mean no bonus.
        if (product.amount != product.price && product.title == kGemName) {
            bonus = KXLocalizedString::replaceTextWithTag(text("UI_PURCHASE_OMAKE"), "<count>",
                                                          std::to_string(product.price));
            bonus =
                KXLocalizedString::replaceTextWithTag(bonus, "<count>", std::to_string(product.amount - product.price));
        }
        // Only the over-limit status disables the row. Packs that need an age check or consent
        // stay tappable, since the tap is what leads to those questions.
        cell->setEnable(billing()->getPurchaseStatus(product.productId) != KXBillingManager::kStatusOverLimit);
    } else {
        cell->update(name.c_str(), KXUtil::calcGemForResources(product.amount, product.resourceType),
                     KXResourceData::kGem);
        // Needed because a reused cell may have been disabled by a pack over the limit.
        cell->setEnable(true);
    }
    // Set even when empty, so that a reused cell does not keep the bonus text of the pack it
    // showed before.
    cell->setOmakeString(bonus.c_str());
    engine::Sprite* picture = pictureOf(product);
    cell->addSprite(picture);
    // Relative to the position the picture has after addSprite, so the two lines must stay in this
    // order.
    picture->setPositionY(picture->getPositionY() - kPictureDrop);
    return cell;
}

void KXUIGemLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const int index = static_cast<int>(cell->getIdx());
    if (index >= static_cast<int>(m_products.size())) return;
    // Stored before the branch because both purchase paths later find their product through it.
    m_selectedIndex = index;
    if (!isGemPack(index)) {
        tapResourceOffer(index);
        return;
    }
    // Arms validatePurchase, which clears the flag and ignores calls made without it.
    m_validating = true;
    validatePurchase();
}

// ---- Resources for gems ------------------------------------------------------------------------------------

void KXUIGemLayer::tapResourceOffer(int index) {
    KXMainGameLayer* main = home();
    if (!main) return;
    const Product& offer = m_products[index];
    const std::string question = KXLocalizedString::replaceWithCount(
        KXLocalizedString::replaceWithResource(text("UI_BUYSHOP_CONTENT_RESOURCECONFIRM"), offer.resourceType),
        offer.amount);
    // buyResource receives no product from the popup; it goes back to m_selectedIndex, so the
    // selection must survive until the popup is answered.
    main->openGemItemPopup(question, KXUtil::calcGemForResources(offer.amount, offer.resourceType), this,
                           menu_selector(KXUIGemLayer::buyResource));
}

void KXUIGemLayer::buyResource(engine::Ref*) {
    // The list may have been rebuilt while the popup was open, so the index is tested again.
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_products.size())) return;
    const Product& offer = m_products[m_selectedIndex];
    if (KXMainGameLayer* main = home()) main->startConnect();
    KXApiShop::buyResource(offer.resourceType, offer.amount, this,
                           static_cast<KXApi::SEL_ApiResponse>(&KXUIGemLayer::onBuyResource));
    // getCurrentSequence takes no request as argument, so it is read directly after the call; a
    // request sent in between could be remembered instead.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUIGemLayer::onBuyResource(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before any return, so the destructor does not discard a request that has already
    // been answered.
    m_requestSequence = 0;
    KXMainGameLayer* main = home();
    if (main) main->stopConnect();
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_products.size())) return;
    // A copy, because reloadDataSource below clears m_products and would invalidate a reference.
    const Product offer = m_products[m_selectedIndex];
    KXUserStatus* status = KXUserStatus::sharedStatus();
    status->addResource(offer.amount, offer.resourceType);
    // Calculated from the same amount and type as the price in the popup, so the player pays what
    // was quoted.
    const int gems = KXUtil::calcGemForResources(offer.amount, offer.resourceType);
    if (gems != 0) status->addGem(-gems);
    m_selectedIndex = -1;
    if (main) {
        main->showMessage(KXLocalizedString::replaceWithName(text("UI_BUYSHOP_CONTENT_FINISH"),
                                                             KXLocalizedString::getResourceText(offer.resourceType)));
    }
    updateResourceLabel();
    // The offers depend on the amount held. Buying 2500 elixir at 2500 of 5000 fills the storage,
    // and the elixir rows disappear.
    reloadDataSource();
    fitTable();
}

// ---- Gem packs: validation ---------------------------------------------------------------------------------

void KXUIGemLayer::pushOverShop(KXUILayer* panel) {
    if (KXMainGameLayer* main = home()) main->getUIManager()->pushUILayerRemainParent(panel, true);
}

// Runs on a tap and again after the age check. stopConnect precedes the early returns because
// endAgeVarify leaves a startConnect open, which must end even if the pack is no longer selected.
void KXUIGemLayer::validatePurchase() {
    if (KXMainGameLayer* main = home()) main->stopConnect();
    if (!m_validating) return;
    m_validating = false;
    if (!isGemPack(m_selectedIndex)) return;
    switch (billing()->getPurchaseStatus(m_products[m_selectedIndex].productId)) {
        case KXBillingManager::kStatusAgeUnknown:
            // Armed again so that the validation scheduled by endAgeVarify passes the guard above
            // and continues with the same pack.
            m_validating = true;
            pushOverShop(KXUIVerifyAgeLayer::create(this));
            break;
        case KXBillingManager::kStatusOverLimit: {
            KXMessageLayer* popup =
                popupWith(text("UI_PURCHASE_VERIFY_TITLE_REACH_LIMIT"), text("UI_PURCHASE_VERIFY_CONTENT_REACH_LIMIT"));
            popup->setOKCallback(nullptr, nullptr);
            pushOverShop(popup);
            break;
        }
        // Agreeing leads through onConsent straight to the confirmation without another status
        // check, which would only ask for consent again while the status is unchanged.
        case KXBillingManager::kStatusNeedsConsent: {
            KXMessageLayer* popup = popupWith(text("UI_PURCHASE_VERIFY_TITLE_NEED_CONSENT"),
                                              text("UI_PURCHASE_VERIFY_CONTENT_NEED_CONSENT"));
            popup->setOKCancelCallback(this, callfuncN_selector(KXUIGemLayer::onConsent), nullptr,
                                       text("UI_PURCHASE_VERIFY_LABEL_CONSENT_OK").c_str(),
                                       text("UI_ANSWER_BUTTON_CANCEL").c_str());
            pushOverShop(popup);
            break;
        }
        default:
            showConfirmation();
            break;
    }
}

void KXUIGemLayer::validateLater(float) {
    validatePurchase();
}

// The limit label depends on the age, so it is refreshed first. The validation follows 0.2 seconds
// later through the scheduler instead of inside the popup's callback.
void KXUIGemLayer::endAgeVarify() {
    updatePurchaseInfo();
    if (KXMainGameLayer* main = home()) main->startConnect();
    scheduleOnce(schedule_selector(KXUIGemLayer::validateLater), kRevalidateDelay);
}

void KXUIGemLayer::showConfirmation() {
    // Also reached from the consent popup, so the selection is tested again before it is used as
    // an index.
    if (!isGemPack(m_selectedIndex)) return;
    const Product& pack = m_products[m_selectedIndex];
    std::string body = KXLocalizedString::replaceWithResource(text("UI_IAP_CONTENT_IAPCONFIRM"), KXResourceData::kGem);
    body = KXLocalizedString::replaceWithNumber(KXLocalizedString::replaceWithCount(body, pack.amount), pack.price);
    KXMessageLayer* popup = popupWith(text("UI_BUYSHOP_TITLE_BUYSHOPITEM"), body);
    popup->setTag(kConfirmPopupTag);
    popup->setOKCancelCallback(this, callfuncN_selector(KXUIGemLayer::onConfirmPurchase),
                               callfuncN_selector(KXUIGemLayer::onCancelPurchase));
    pushOverShop(popup);
}

void KXUIGemLayer::onCancelPurchase(engine::Node*) {
    enableLayer();
}

void KXUIGemLayer::onConfirmPurchase(engine::Node*) {
    if (!isGemPack(m_selectedIndex)) {
        if (KXMainGameLayer* main = home()) main->stopConnect();
        enableLayer();
        return;
    }
    // The layer stays disabled until checkBillingResult, or until startPurchase finds no pack
    // selected; each of these enables it again.
    disableLayer();
    if (KXMainGameLayer* main = home()) main->startConnect();
    scheduleOnce(schedule_selector(KXUIGemLayer::startPurchase), kPurchaseDelay);
}

// The session key lets the host complete the purchase with the game server; it goes nowhere else.
void KXUIGemLayer::startPurchase(float) {
    // Drops a result still waiting for its delayed check, so that an earlier purchase's outcome is
    // not taken for this one.
    m_billingResultPending = false;
    if (!isGemPack(m_selectedIndex)) {
        if (KXMainGameLayer* main = home()) main->stopConnect();
        enableLayer();
        return;
    }
    // The outcome does not come back from this call; it arrives through the result notification
    // and onBillingResult.
    billing()->buyItem(m_products[m_selectedIndex].productId, KXNetwork::sharedNetrork()->getSessionKey());
}

// ---- Gem packs: the store's result -------------------------------------------------------------------------

void KXUIGemLayer::onBillingResult(engine::Ref*) {
    // The code is copied now because checkBillingResult later resets the manager's own to
    // kStateNone.
    m_billingResult = billing()->getResultCode();
    m_billingResultPending = true;
    // Two notifications within the 0.1 second delay thus lead to one check, which uses the latest
    // code.
    unschedule(schedule_selector(KXUIGemLayer::checkBillingResult));
    scheduleOnce(schedule_selector(KXUIGemLayer::checkBillingResult), kResultDelay);
}

void KXUIGemLayer::checkBillingResult(float) {
    if (!m_billingResultPending) return;
    KXMainGameLayer* main = home();
    if (main) main->stopConnect();
    m_billingResultPending = false;
    std::string message;
    if (m_billingResult == KXBillingManager::kStateSuccess && isGemPack(m_selectedIndex)) {
        // The argument refers into m_products, so finishSuccessfulPurchase must not rebuild the
        // list. Outcomes that set no message still get the cleanup below, but no popup.
        message = finishSuccessfulPurchase(m_products[m_selectedIndex]);
    } else if (m_billingResult == KXBillingManager::kStateFailure) {
        message = text("UI_BILLING_FAIL");
    }
    // With the selection cleared, a repeated success notification fails isGemPack and cannot add
    // the same gems twice.
    m_selectedIndex = -1;
    billing()->setResultCode(KXBillingManager::kStateNone);
    updatePurchaseInfo();
    // The cells ask for the purchase status again, so packs that the new monthly sum puts over the
    // limit become disabled.
    m_tableView->reloadData();
    enableLayer();
    if (message.empty()) return;
    KXMessageLayer* popup = popupWith("", message);
    popup->setOKCallback(nullptr, nullptr);
    pushOverShop(popup);
}

// Gems are added here on the store's word; the server checks the receipt on its own side.
std::string KXUIGemLayer::finishSuccessfulPurchase(const Product& pack) {
    KXUserStatus::sharedStatus()->addGem(pack.amount);
    // The local sum grows by the pack's price and is cut to a whole number: 1500 plus 980 becomes
    // 2480. Labels and cells are refreshed from it afterwards.
    billing()->setMonthlyPurchaseSum(
        static_cast<float>(static_cast<int>(billing()->getMonthlyPurchaseSum() + pack.price)));
    updateResourceLabel();
    updatePurchaseInfo();
    int highest = 0;
    // Packs, when present, fill the first rows, so the search stops after kGemPackCount. isGemPack
    // skips offers that stand there when the packs are missing.
    for (int i = 0; i < kGemPackCount && i < static_cast<int>(m_products.size()); ++i) {
        if (isGemPack(i)) highest = std::max(highest, billing()->getProductInfoByID(m_products[i].productId).price);
    }
    // A price above every listed one is no price the store offers; such a purchase is not reported.
    if (pack.price <= highest) KXReward::purchaseEvent("", pack.price, 1);
    return KXLocalizedString::replaceWithName(
        text("UI_BUYSHOP_CONTENT_FINISH"),
        KXStringBuffer<96>("%s%d", text("UI_SHOP_CONTENT_TREASURE").c_str(), pack.amount).c_str());
}
