/*
 * Shows a hero draw page: currency, prices, banners, draw buttons and the countdown of a
 * first-draw offer. setIsPremium chooses the kind of page and dresses it, then calls reloadView,
 * which reads the balances and the offer again and refreshes the rest. reloadView also restarts
 * the countdown, which schedules itself from run to run while time is left. When the time is up,
 * the countdown clears the offer and reloads the page, so the two methods call each other and rely
 * on the cleared offer to stop.
 */
#include "Hero/View/HeroLotteryView.h"

#include <cstdio>
#include <vector>

#include "Hero/HeroController.h"
#include "Hero/HeroUtil.h"
#include "Hero/View/HeroBannerNode.h"
#include "core/KXApi.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInterval.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXUtil.h"

namespace {

const engine::Color3B kRed{255, 0, 0};
const engine::Color3B kWhite{255, 255, 255};
const engine::Point kWebViewPosition(310.0f, 590.0f);
constexpr float kTimeLimitY = 15.0f;
constexpr float kNextRunSeconds = 1.0f;
constexpr float kLastRunSeconds = 0.1f;
// The order is the order of the banner list: name i shows entry i.
const char* const kBannerNames[5] = {"largeBanner", "middleBanner", "small1Banner", "small2Banner", "small3Banner"};

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Copies just the picture, so the layout's sprite keeps its place and size settings while the
// source sprite is thrown away.
void setFrame(engine::Sprite* sprite, engine::Sprite* from) {
    if (sprite && from) sprite->setDisplayFrame(from->displayFrame());
}

void setNumber(engine::LabelTTF* label, int value) {
    if (label) label->setString(std::to_string(value));
}

Tovin::HeroDataManager* heroes() {
    return Tovin::HeroDataManager::Instance();
}

}  // namespace

bool HeroLotteryView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::Sprite> sprites[] = {
        {"headerLabel", &m_headerLabel}, {"header", &m_header}, {"icon", &m_icon}, {"seqIcon", &m_seqIcon}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"userGemLabel", &m_userGemLabel}, {"userPointLabel", &m_userPointLabel},
        {"normalPrice", &m_normalPrice},   {"normalDesc", &m_normalDesc},
        {"seqPrice", &m_seqPrice},         {"seqDesc", &m_seqDesc}};
    const KXLayoutMember<engine::MenuItemImage> items[] = {{"seqMenu", &m_seqMenu}, {"lotteryMenu", &m_lotteryMenu}};
    const KXLayoutMember<engine::Node> nodes[] = {{"normalNode", &m_normalNode}, {"seqNode", &m_seqNode}};
    // The names come from kBannerNames, so a banner's slot in m_banners equals its index in the
    // list.
    const KXLayoutMember<HeroBannerNode> banners[] = {{kBannerNames[0], &m_banners[0]},
                                                      {kBannerNames[1], &m_banners[1]},
                                                      {kBannerNames[2], &m_banners[2]},
                                                      {kBannerNames[3], &m_banners[3]},
                                                      {kBannerNames[4], &m_banners[4]}};
    return KX_BIND_LAYOUT_TABLE(sprites, memberName, node) || KX_BIND_LAYOUT_TABLE(labels, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(items, memberName, node) || KX_BIND_LAYOUT_TABLE(nodes, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(banners, memberName, node);
}

void HeroLotteryView::onEnter() {
    KXUIHeroLayer::onEnter();
    reloadView();
    // The tint is started anew each time the page enters. reloadView may have just created and
    // tinted the label, which is harmless because startTint first stops the running actions.
    if (m_timeLimitLabel && m_timeLimitLabel->isVisible()) startTint();
}

HeroBannerNode* HeroLotteryView::getBanner(int index) const {
    return index >= 0 && index < 5 ? m_banners[index] : nullptr;
}

// False while there is no controller.
bool HeroLotteryView::isTutorial() const {
    return getHeroController() && getHeroController()->isHeroTutorial();
}

void HeroLotteryView::setIsPremium(bool premium) {
    // Stored first, because reloadView picks banners, prices and buttons by it.
    m_isPremium = premium;
    // The tutorial page uses the gem look even when it is not premium.
    const bool gems = premium || isTutorial();
    setFrame(m_header, KXUtil::sprite(gems ? "layer_label_lot.png" : "layer_label_yell.png"));
    setFrame(m_headerLabel, KXUtil::sprite(gems ? "lot_ja.png" : "yell_ja.png"));
    const int currency = gems ? KXResourceData::kGem : KXResourceData::kLotteryPoint;
    setFrame(m_icon, KXUtil::resourceImage(currency));
    setFrame(m_seqIcon, KXUtil::resourceImage(currency));
    if (isTutorial()) {
        // The tutorial's draw is free.
        if (m_lotteryMenu) m_lotteryMenu->setNormalImage(KXUtil::sprite("lot_discounted_free.png"));
        show(m_icon, false);
        show(m_normalDesc, false);
        show(m_normalPrice, false);
    }
    if (m_normalDesc) m_normalDesc->setString(KXLocalizedString::get("UI_HERO_LOT_LABEL_DRAW"));
    if (m_seqDesc) m_seqDesc->setString(KXLocalizedString::get("UI_HERO_LOT_LABEL_DRAW_SEQ"));
    reloadView();
}

void HeroLotteryView::reloadView() {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    setNumber(m_userGemLabel, status->getGem());
    setNumber(m_userPointLabel, status->getLotteryPoint());
    const bool offer = heroes()->isFirstHeroRareGachaAvailable();
    const std::vector<Tovin::HeroBanner>& banners = heroes()->getHeroBanners(m_isPremium);
    // Banners are filled when the list is complete; a list of another size leaves the pictures as
    // they are and keeps the index below in range.
    if (banners.size() == Tovin::HeroDataManager::kBannersPerList) {
        for (int i = 0; i < 5; ++i) {
            if (!m_banners[i]) continue;
            // During the offer the second banner, index 1, shows a bundled picture instead of its
            // cached file.
            const bool offerBanner = i == 1 && offer;
            m_banners[i]->setBannerPath(
                offerBanner ? engine::FileUtils::getInstance()->fullPathForFilename("FirstHeroLotBanner.jpg")
                            : banners[static_cast<std::size_t>(i)].cachePath);
        }
    }
    if (m_seqMenu) m_seqMenu->setNormalImage(KXUtil::sprite(offer ? "FirstHeroLotButton.png" : "free_lot_button.png"));
    updatePriceLabel();
    updateButtonVisibility();
    // One countdown per page: a reload starts it afresh.
    unschedule(schedule_selector(HeroLotteryView::updateFirstGachaTimeLimit));
    // Called directly rather than scheduled, so the label is right at once. The pending run was
    // cancelled just before, or two chains of runs would go on side by side.
    updateFirstGachaTimeLimit();
}

// The single price depends on three cases: tutorial, premium and normal. The eleven-draw price is
// looked up for the first two and is 0 on the normal page, where its button is hidden.
void HeroLotteryView::updatePriceLabel() {
    int single = 0;
    const int eleven =
        m_isPremium || isTutorial() ? Tovin::HeroUtil::getLotteryCost(KXApi::kHeroSequencePremiumLot) : 0;
    if (isTutorial()) {
        single = Tovin::HeroUtil::getLotteryCost(KXApi::kHeroTutorialLot);
    } else {
        single = Tovin::HeroUtil::getLotteryCost(m_isPremium ? KXApi::kHeroPremiumLot : KXApi::kHeroNormalLot);
    }
    // A cost of 0 leaves the label's earlier text in place.
    if (single != 0) setNumber(m_normalPrice, single);
    setNumber(m_seqPrice, eleven);
}

void HeroLotteryView::updateButtonVisibility() {
    // Starts from everything visible, so that what an earlier call hid comes back when the offer
    // ends or the page changes.
    show(m_seqNode, true);
    show(m_seqMenu, true);
    if (isTutorial()) return;
    if (!m_isPremium) {
        show(m_seqNode, false);
        show(m_seqMenu, false);
    } else if (heroes()->isFirstHeroRareGachaAvailable()) {
        // The offer's button picture carries its own price.
        show(m_seqNode, false);
    }
}

// Gives the two largest fitting units and drops the rest: 90000 seconds become 1 day 1 hour, 3700
// become 1 hour 1 minute, and the last 40 seconds are lost.
std::string HeroLotteryView::timeLimitText(int rest) {
    static const int kUnits[] = {86400, 3600, 60, 1};
    static const char* const kUnitTexts[] = {"UI_TIME_CONTENT_DAY", "UI_TIME_CONTENT_HOUR", "UI_TIME_CONTENT_MINUTES",
                                             "UI_TIME_CONTENT_SECOND"};
    std::string text;
    // Up to and including 60 the text is in seconds alone. This also keeps the search below at
    // minutes or larger, so unit + 1 stays inside the arrays.
    if (rest <= 60) {
        text = std::to_string(rest) + KXLocalizedString::get(kUnitTexts[3]);
    } else {
        // Finds the first unit strictly smaller than the rest. Exactly 3600 seconds is therefore
        // 60 minutes 0 seconds, and exactly 86400 is 24 hours 0 minutes.
        int unit = 0;
        while (kUnits[unit] >= rest) ++unit;
        text = std::to_string(rest / kUnits[unit]) + KXLocalizedString::get(kUnitTexts[unit]) +
               std::to_string(rest % kUnits[unit] / kUnits[unit + 1]) + KXLocalizedString::get(kUnitTexts[unit + 1]);
    }
    return KXLocalizedString::truncatedText(text, kTimeTextLimit);
}

// One step of the countdown. It updates the label and books the next step, or takes the label away
// and, if the offer was still on, ends it.
void HeroLotteryView::updateFirstGachaTimeLimit(float) {
    const int rest = heroes()->getRestTimeForFirstHeroGacha();
    const bool offer = heroes()->isFirstHeroRareGachaAvailable();
    if (rest > 0 && offer) {
        // The label hangs on the draw button and is made once; later steps change its text.
        // Without the button the countdown still runs, unseen.
        if (!m_timeLimitLabel && m_seqMenu) {
            m_timeLimitLabel = engine::LabelTTF::create("", KXUtil::kGameFont, kTimeLimitFontSize);
            m_timeLimitLabel->setColor(kRed);
            m_timeLimitLabel->setAnchorPoint(engine::Point(0.5f, 0.0f));
            m_timeLimitLabel->setPosition(engine::Point(m_seqMenu->getContentSize().width / 2.0f, kTimeLimitY));
            m_seqMenu->addChild(m_timeLimitLabel, kTimeLimitZOrder);
            startTint();
        }
        if (m_timeLimitLabel) {
            m_timeLimitLabel->setString(KXLocalizedString::replaceWithName(
                KXLocalizedString::get("UI_HERO_FIRST_GACHA_TIMELIMIT"), timeLimitText(rest)));
        }
        // Each run books just one more, so cancelling it in reloadView ends the chain. At the last
        // second the next run comes after 0.1 seconds, so the offer goes away promptly.
        scheduleOnce(schedule_selector(HeroLotteryView::updateFirstGachaTimeLimit),
                     rest == 1 ? kLastRunSeconds : kNextRunSeconds);
        return;
    }
    // The pointer must be cleared with the removal, since onEnter and the next step test it to see
    // whether a label exists.
    if (m_timeLimitLabel) m_timeLimitLabel->removeFromParentAndCleanup(true);
    m_timeLimitLabel = nullptr;
    if (!offer) return;
    // The offer is switched off before the reload. reloadView comes back into this method, and an
    // offer still on with no time left would lead here again without end.
    heroes()->setFirstHeroRareGachaInfo(false, 0, 0, 0);
    reloadView();
    // The hero shop's menu text comes from the offer.
    engine::NotificationCenter::getInstance()->postNotification("reloadTileMenu");
}

// Needs an existing label; both callers make sure of it.
void HeroLotteryView::startTint() {
    m_timeLimitLabel->stopAllActions();
    m_timeLimitLabel->setColor(kRed);
    // One round goes from red to white and back, taking twice kTintSeconds, and ends on the colour
    // it began with, so the loop has no jump.
    m_timeLimitLabel->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::TintTo::create(kTintSeconds, kWhite.r, kWhite.g, kWhite.b),
                                  engine::TintTo::create(kTintSeconds, kRed.r, kRed.g, kRed.b)})));
}

void HeroLotteryView::createWebViewMenu(engine::Ref* target, engine::SEL_MenuHandler selector) {
    // The tag marks the info button, so calling this again does not add a second one.
    if (getDefaultMenu() && getDefaultMenu()->getChildByTag(kWebViewTag)) return;
    if (engine::MenuItemSprite* item = createMenuItem("info.png", target, selector, kWebViewTag, nullptr, kWhite)) {
        item->setPosition(kWebViewPosition);
    }
}
