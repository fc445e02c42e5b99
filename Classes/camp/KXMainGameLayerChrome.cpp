// The home chrome: the player panel, the corner buttons and their dispatcher, the counters on the buttons, the
// back key, enabling and disabling the screen, the level-up and the hooks the in-game tutorials come through.
#include "Card/CardUtil.h"
#include "Event/EventInformation.h"
#include "Event/KXAdvertisementBanner.h"
#include "Event/KXUIRaidBossRankLayers.h"
#include "Hero/HeroDataManager.h"
#include "UILayer/Guild/KXUIDonateLogLayer.h"
#include "UILayer/Guild/KXUIGuildDetailLayer.h"
#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "UILayer/Guild/KXUIGuildRankingLayer.h"
#include "UILayer/Guild/KXUIGuildSearchLayer.h"
#include "UILayer/Guild/KXUIRecommendedGuildLayer.h"
#include "UILayer/Guild/KXUIUserRankingLayer.h"
#include "UILayer/KXUIQuestLayer.h"
#include "UILayer/KXUISocialConnectLayer.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMainGameLayerMenuProtocol.h"
#include "camp/KXMainMenuView.h"
#include "camp/KXMainSideMenu.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileMenuView.h"
#include "camp/KXUIMarketLayer.h"
#include "camp/KXUIShieldLayer.h"
#include "core/KXAudioEngine.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "core/KXOS.h"
#include "core/KXReward.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/EffectManager.h"
#include "shell/KXChatView.h"
#include "shell/KXHintData.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXProgressBar.h"
#include "shell/KXRootScene.h"
#include "shell/KXTabView.h"
#include "shell/KXTipsLayer.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"
#include "shell/LayoutLoader.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningOption.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialMenuHandler.h"

namespace {

using engine::Point;
using engine::Size;

constexpr const char* kFrame = "message_base.png";
constexpr const char* kPlusImage = "icon_plus.png";
constexpr const char* kNewMarkImage = "new_mission.png";
constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";
// Holds the daily reset time as decimal text. openQuestLayer writes it when the quest panel is
// opened, and setQuestCount reads it back to decide whether the new mark belongs on the quest
// button.
constexpr const char* kMissionResetKey = "dailyMissionResetTime";
constexpr const char* kReviewFinishedKey = "isReviewFinished";
constexpr const char* kSocialVisitKey = "isSocialVisit";
constexpr const char* kUserLvUp = "UserLvUp";
constexpr int kArrowDirection = 4;
constexpr int kTipsZOrder = 5;
constexpr int kSideMenuZOrder = 6;
constexpr int kChatZOrder = 6;
constexpr int kNoticeZOrder = 1000;
constexpr int kLevelUpZOrder = 100;
constexpr int kChatPriority = -105;
constexpr int kTipsStoryStage = 5;
constexpr int kStoryPriority = -120;
constexpr int kHistoryStoryPriority = -110;
// Below this castle level checkStory gives up before it looks at the card tutorial at all.
constexpr int kCastleLevelForCards = 3;
constexpr int kHeroTutorial = 4;
constexpr int kCardTutorial = 3;
constexpr int kHistoryTutorial = 2;
constexpr int kCardTutorialView = 2;
// The highest castle grade that asks for a review. Together with the even-grade test in
// checkReviewed, the positive grades that ask are 2, 4 and 6.
constexpr int kReviewGradeLimit = 6;
constexpr float kShieldRefreshSeconds = 0.1f;
constexpr float kLevelUpSeconds = 2.0f;
constexpr float kQuestEffectSeconds = 6.0f;
constexpr float kReviewDelaySeconds = 0.1f;
constexpr float kHeroMarkCheckSeconds = 1.0f;
constexpr float kBlinkSeconds = 0.25f;
constexpr float kCountFontSize = 18.0f;
const engine::Color3B kCountRed{225, 55, 55};
const engine::Color3B kCountBlue{55, 69, 225};
const engine::Color3B kDonateBlue{0, 0, 255};
const Point kCouponPosition(62.0f, 240.0f);
const Point kTipsPosition(62.0f, 494.0f);
const Point kEventPosition(1030.0f, 64.0f);
const Point kScreenCentre(640.0f, 360.0f);

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

engine::LabelTTF* label(const std::string& value, float size) {
    return engine::LabelTTF::create(value, KXUtil::kGameFont, size);
}

// A red (or blue) badge with a number on a button.
engine::Node* countIcon(int count, const engine::Color3B& colour) {
    // Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", count);
    return KXUtil::makeCountIcon(label(number, kCountFontSize), colour);
}

// Gives null when no node was made or when the layout's root is not a View, because dynamic_cast
// answers null in both cases. openGiftBox tests for that before it pushes the result.
template <typename View>
View* readLayout(const char* name) {
    return dynamic_cast<View*>(Tovin::LayoutLoader::createNodeByLayoutName(name));
}

bool isBuilt(int type) {
    return KXGameParameter::sharedParameter()->isBuiltBuilding(type);
}

// Passes a null dictionary through and turns a value of another type into null, so the donation
// toasts need one test for a missing entry, a missing "content" and a malformed one alike.
engine::Dictionary* objectFor(const engine::Dictionary* object, const char* key) {
    return object ? dynamic_cast<engine::Dictionary*>(object->objectForKey(key)) : nullptr;
}

// What the side menu and the building menus hand over: a bare item that carries only the tag.
engine::MenuItem* bareMenuItem(int tag) {
    // pushMenu needs nothing but a node with a tag, so this item has no image, callback or parent.
    // Code behind the dispatcher must not expect to find the visible home button in the item it is
    // handed.
    engine::MenuItem* item = engine::MenuItem::create();
    item->setTag(tag);
    return item;
}

}  // namespace

// ---- Building the home screen ------------------------------------------------------------------------------

void KXMainGameLayer::setupCityUI() {
    setUIType(kUITypeHome, KXUserStatus::sharedStatus()->isUnLockElixir());
    KXTextureCache::loadCache(KXTextureCache::Building);
    KXTextureCache::loadCache(KXTextureCache::UnitIconsDefault);
    m_sideMenu = KXMainSideMenu::createWithMain(this);
    if (m_sideMenu) addChild(m_sideMenu, kSideMenuZOrder);
    // The order matters from here on. setupCornerButtons places two plus buttons from the shield
    // and builder boxes made by setupPlayerPanel, and updateStatus writes to its labels.
    setupPlayerPanel();
    setupCornerButtons();
    setupEventButton();
    setupTipsOrBanner();
    updateStatus();
    // Scheduled last because updateShieldTime uses m_shieldLabel without a null test; the label
    // exists once setupPlayerPanel has run.
    schedule(schedule_selector(KXMainGameLayer::updateShieldTime), kShieldRefreshSeconds);
}

// Places everything from the frame box: the gauge and the three value boxes are measured up from
// its origin, the name and level down from its top edge, so the panel follows the frame wherever
// the base layer puts it.
void KXMainGameLayer::setupPlayerPanel() {
    engine::Node* panel = getContainer();
    const engine::Rect& box = getFrameBox();
    const Point origin = box.origin;
    const float top = box.getMaxY();
    engine::Sprite* gauge = KXUtil::sprite("exp_gage.png");
    gauge->setAnchorPoint(Point(0.0f, 0.5f));
    gauge->setPosition(origin + Point(50.0f, 130.0f));
    panel->addChild(gauge, 1);
    // The filled image lies exactly over the empty gauge, at the same anchor and position but one
    // z-order higher, so the part not yet filled shows the gauge beneath.
    m_expBar = engine::ProgressTimer::create(KXUtil::sprite("exp_gage_front.png"));
    m_expBar->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint pins the fill to the left edge, and the change rate of (1, 0) lets it grow in
    // width only. At 25 percent the left quarter of the image shows at full height.
    m_expBar->setMidpoint(Point(0.0f, 0.5f));
    m_expBar->setBarChangeRate(Point(1.0f, 0.0f));
    m_expBar->setAnchorPoint(Point(0.0f, 0.5f));
    m_expBar->setPosition(origin + Point(50.0f, 130.0f));
    panel->addChild(m_expBar, 2);

    // The name may still be unset here. updateUserName rewrites the label when the user status has
    // one.
    m_nameLabel = label(m_userName, 22.0f);
    m_nameLabel->setAnchorPoint(Point(0.0f, 0.5f));
    m_nameLabel->setPosition(Point(origin.x + 95.0f, top - 25.0f));
    panel->addChild(m_nameLabel, 2);
    engine::LabelTTF* lv = label("Lv.", 22.0f);
    lv->setPosition(Point(origin.x + 30.0f, top - 20.0f));
    panel->addChild(lv, 2);
    // Stays blank until updateStatus runs with the user data loaded. updateStatus also takes a
    // non-null m_levelLabel as the sign that the whole player panel exists, so the other labels
    // must be made in this same method.
    m_levelLabel = label("", 24.0f);
    m_levelLabel->setPosition(Point(origin.x + 70.0f, top - 25.0f));
    panel->addChild(m_levelLabel, 2);

    m_trophyLabel = label("", 20.0f);
    addPanelBox(Size(125.0f, 46.0f), origin + Point(45.0f, 85.0f), m_trophyLabel, "UI_HOME_LABEL_KARMA", 18.0f);
    m_shieldLabel = label("", 20.0f);
    KXUtil::addShadowToLabel(m_shieldLabel);
    // The box is kept as a member because setupCornerButtons derives the plus button's place from
    // its position and size. Moving or resizing it here moves the button too.
    m_shieldBox =
        addPanelBox(Size(262.0f, 20.0f), origin + Point(20.0f, 60.0f), m_shieldLabel, "UI_HOME_LABEL_SHIELD", 20.0f);
    m_builderLabel = label("", 20.0f);
    m_builderBox =
        addPanelBox(Size(150.0f, 20.0f), origin + Point(20.0f, 30.0f), m_builderLabel, "UI_HOME_LABEL_BUILDER", 20.0f);
}

// A box of the player panel: its caption on the left, its value right-aligned.
engine::Node* KXMainGameLayer::addPanelBox(const Size& size, const Point& position, engine::LabelTTF* value,
                                           const char* captionKey, float captionSize) {
    engine::Node* box = engine::Node::create();
    box->setContentSize(size);
    box->setAnchorPoint(Point(0.0f, 0.0f));
    box->setPosition(position);
    // Anchored on its right edge at the full width of the box, so a longer value grows leftwards
    // towards the caption and the right edge stays put. In the shield box that edge is at x = 262.
    value->setAnchorPoint(Point(1.0f, 0.5f));
    value->setHorizontalAlignment(engine::TextAlignment::Right);
    value->setPosition(Point(size.width, size.height / 2.0f));
    box->addChild(value);
    engine::LabelTTF* caption = label(text(captionKey), captionSize);
    caption->setAnchorPoint(Point(0.0f, 0.5f));
    caption->setPosition(Point(0.0f, size.height / 2.0f));
    box->addChild(caption);
    // The container holds the box from here on; the pointer handed back is for layout and is not
    // retained by the caller.
    getContainer()->addChild(box, 2);
    return box;
}

// The point moved by the letterbox offsets the way the header's boxes are, before the corner move.
Point KXMainGameLayer::intoLetterbox(const Point& point) const {
    // Meant for points that then go through setCityMenuIcon, which shifts again by the same
    // amounts. With a scaled horizontal offset of 40, x = 100 becomes 140 here and is moved back
    // to 100 there, while x = 1265 becomes 1305 and then 1345. The side is judged on the point
    // already shifted here.
    return Point(point.x + getOffsetX() * getInverseRootScale(), point.y - getOffsetY() * getInverseRootScale());
}

// Must run after setupPlayerPanel, since m_shieldBox and m_builderBox are used without a null
// test. The plus buttons sit in the header's coordinates and go through intoLetterbox first; the
// rest are given as plain screen points.
void KXMainGameLayer::setupCornerButtons() {
    // Without a gem bar a fixed point stands in for its position. The plus button then starts from
    // (1265, 708) before the letterbox shifts.
    const Point gem = getGemBar() ? getGemBar()->getPosition() : Point(1235.0f, 692.0f);
    if (engine::MenuItemSprite* plus = setCityMenuIcon(kPlusImage, intoLetterbox(gem + Point(30.0f, 16.0f)), kMenuGem))
        plus->setContentSize(Size(100.0f, 100.0f));
    const Size shield = m_shieldBox->getContentSize();
    // The button stands 36 to the right of the box's edge, at half its height. With the box at 20,
    // 60 from the frame's origin and 262 by 20 in size, that is 318, 70 from the origin.
    setCityMenuIcon(kPlusImage,
                    intoLetterbox(m_shieldBox->getPosition() + Point(shield.width + 36.0f, shield.height / 2.0f)),
                    kMenuShield);
    const Size builder = m_builderBox->getContentSize();
    setCityMenuIcon(kPlusImage,
                    intoLetterbox(m_builderBox->getPosition() + Point(builder.width + 28.0f, builder.height / 2.0f)),
                    kMenuBuilder);
    setCityMenuIcon("icon_clan.png", Point(1225.0f, 590.0f), kMenuClan);
    setCityMenuIcon("icon_battlelog.png", Point(1223.0f, 220.0f), kMenuBattleLog);
    setCityMenuIcon("icon_shop.png", Point(92.0f, 85.0f), kMenuShop);
    setCityMenuIcon("icon_story.png", Point(1188.0f, 85.0f), kMenuAttack);
    setCityMenuIcon("icon_quest.png", Point(1223.0f, 474.0f), kMenuQuest);
    // Adds nothing while m_loaded is false; a later call to updateCouponIcon then brings the
    // button.
    updateCouponIcon();
    if (KXReward::isEnableShowOfferWall()) setCityMenuIcon("icon_offerwall.png", Point(300.0f, 64.0f), kMenuOfferWall);
    updateLotteryGuideIcon();
}

void KXMainGameLayer::setupEventButton() {
    const Tovin::EventInformation* events = Tovin::EventInformation::Instance();
    // Both events use the same spot, so at most one button is made and the raid event wins. A raid
    // event held while PvP is not enabled falls through to the guild event's test instead of
    // ending the search.
    if (events->isRaidEventHeld() && KXSaveData::sharedData()->isEnablePvP()) {
        setCityMenuIcon("icon_event_open.png", kEventPosition, kMenuRaidEvent);
    } else if (events->isEventHeld() && !events->isLimitedStage()) {
        setCityMenuIcon("icon_guild_event_open.png", kEventPosition, kMenuGuildEvent);
    }
}

void KXMainGameLayer::setupTipsOrBanner() {
    // Below this stage the player gets the tips button and its layer, from it on the advertisement
    // banner. One call sets up one of the two, so code elsewhere must test m_tipsLayer and
    // m_banner for null.
    if (KXSaveData::sharedData()->getClearedStage() < kTipsStoryStage) {
        engine::MenuItemSprite* button = setCityMenuIcon("icon_serv.png", kTipsPosition, kMenuTips);
        m_tipsLayer = KXTipsLayer::create();
        // Repeats the upward letterbox shift that setCityMenuIcon gave the button, less 28, to
        // keep the layer with its button. Without a letterbox it lands at (62, 466).
        m_tipsLayer->setPosition(kTipsPosition + Point(0.0f, getOffsetY() * getInverseRootScale() - 28.0f));
        m_tipsLayer->setVisible(false);
        addChild(m_tipsLayer, kTipsZOrder);
        // A fixed hint opens at once. Failing that, a button with no hint to show is hidden but
        // not removed, so it can still be found by its tag.
        if (m_tipsLayer->checkFixedHint()) {
            m_tipsLayer->showHint(m_tipsLayer->getText().c_str());
        } else if (!KXHintData::getSingleton()->hasHint()) {
            button->setVisible(false);
        }
        return;
    }
    m_banner = KXAdvertisementBanner::create();
    if (!m_banner) return;
    m_banner->setTouchPriority(KXUIStatusLayer::kTouchPriority - 1);
    m_banner->setTouchMode(engine::TouchMode::OneByOne);
    m_banner->setTouchEnabled(true);
    m_banner->setPosition(
        Point(25.0f - getOffsetX() * getInverseRootScale(), 485.0f + getOffsetY() * getInverseRootScale()));
    addChild(m_banner, kTipsZOrder);
}

// Moves the point away from the centre (640, 360) by the letterbox offsets. With a scaled offset
// of 40, the shop button at x = 92 goes to 52 and the clan button at 1225 to 1265; exactly 640
// counts as left and exactly 360 as low. It does not look for an existing button with the tag, so
// a caller that may run twice has to check for one or remove it first.
engine::MenuItemSprite* KXMainGameLayer::setCityMenuIcon(const char* image, const Point& point, int tag) {
    engine::MenuItemSprite* item =
        createMenuItem(image, this, menu_selector(KXMainGameLayer::pushMenu), tag, nullptr, engine::Color3B::WHITE);
    const float dx = getOffsetX() * getInverseRootScale();
    const float dy = getOffsetY() * getInverseRootScale();
    item->setPosition(
        Point(point.x > 640.0f ? point.x + dx : point.x - dx, point.y > 360.0f ? point.y + dy : point.y - dy));
    return item;
}

void KXMainGameLayer::removeMenu(int tag) {
    // updateCouponIcon and updateLotteryGuideIcon call this without checking that the button is
    // there, so an absent tag has to stay acceptable.
    getDefaultMenu()->removeChildByTag(tag, true);
}

// ---- Refreshing the header ---------------------------------------------------------------------------------

void KXMainGameLayer::updateStatus() {
    KXUIStatusLayer::updateStatus();
    // The base class has refreshed its part by now. The home part waits for both the user data and
    // the player panel, because updateStatus can be called before either of them is there.
    if (!m_loaded || !m_levelLabel) return;
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    m_levelLabel->setString(std::to_string(status->getLevel()));
    refreshExpBar();
    m_trophyLabel->setString(std::to_string(status->getTrophy()));
    char builders[32];
    // Free builders over all builders, so two free out of five reads 2/5.
    std::snprintf(builders, sizeof builders, "%d/%d", status->getFreeConstructor(), status->getConstructorCount());
    m_builderLabel->setString(builders);
    updateNewBuildCount();
}

void KXMainGameLayer::refreshExpBar() {
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    const int required = status->getRequiredXp();
    // The cast comes before the division; dividing the two ints would give 0 for any unfinished
    // level. 150 of 600 gives 25 percent. A requirement of zero or less shows an empty bar instead
    // of dividing by it.
    m_expBar->setPercentage(required > 0 ? static_cast<float>(status->getXp()) / required * 100.0f : 0.0f);
}

void KXMainGameLayer::updateNewBuildCount() {
    engine::Node* shop = getMenuItemByTag(kMenuShop);
    if (!shop) return;
    // The old badge goes before the count is known, so repeated refreshes do not stack badges and
    // a count that has dropped to zero leaves none.
    shop->removeChildByTag(kNewBuildCountTag, true);
    const int count = KXGameParameter::sharedParameter()->getNewBuildCount(0);
    if (count < 1) return;
    engine::Node* icon = countIcon(count, kCountRed);
    icon->setPosition(KXUtil::calcPositionInNode(shop, 0.86f, 0.82f));
    shop->addChild(icon, 1, kNewBuildCountTag);
}

void KXMainGameLayer::updateShieldTime(float) {
    const int64_t remaining = KXUserStatus::sharedStatus()->getRemainShieldTime();
    const std::string shown =
        remaining > 0 ? KXTimeStamp::formatTimeWithAbsoluteTime(remaining, 2) : text("UI_SHIELD_LABEL_NONE");
    // This runs ten times a second while the text changes far less often, so the label is touched
    // only when the string differs.
    if (m_shieldLabel->getString() != shown) m_shieldLabel->setString(shown);
}

void KXMainGameLayer::updateUserName() {
    const std::string& name = KXUserStatus::sharedStatus()->getName();
    // An empty name keeps the label and m_userName as they were, so a refresh before the name is
    // known does not blank the header.
    if (!m_nameLabel || name.empty()) return;
    m_nameLabel->setString(name);
    m_userName = name;
}

void KXMainGameLayer::updateUserLvLabelScale(float) {}

// The card and hero screens' news goes on the side menu's handle, the one part of the home screen that leads
// to them whatever is open.
void KXMainGameLayer::showNewInfoToMagic(bool show) {
    if (m_sideMenu) m_sideMenu->showNewMark(show);
}

// ---- Coupon, hero-lottery and lottery-guide buttons --------------------------------------------------------

void KXMainGameLayer::updateCouponIcon() {
    if (!m_loaded) return;
    // The coupon and hero-lottery buttons share one position, so each branch removes the other's
    // button before adding its own. The coupon wins when both could show.
    if (KXUserStatus::sharedStatus()->hasCoupon()) {
        removeMenu(kMenuHeroLottery);
        addCouponMenu();
        return;
    }
    removeMenu(kMenuCoupon);
    // Unlike the lottery-guide button, an existing hero button is left alone. That keeps its
    // blinking mark and avoids a second button under the same tag.
    if (!isBuilt(KXBuildingType::kHeroShop) || getMenuItemByTag(kMenuHeroLottery)) return;
    engine::MenuItemSprite* hero = setCityMenuIcon("icon_hero_gacha.png", kCouponPosition, kMenuHeroLottery);
    if (Tovin::HeroDataManager::Instance()->getRestTimeForFirstHeroGacha() <= 0) return;
    engine::Sprite* mark = KXUtil::sprite(kNewMarkImage);
    mark->setAnchorPoint(Point(0.0f, 0.0f));
    mark->setPosition(Point(hero->getContentSize().width / 2.0f, hero->getContentSize().height / 2.0f));
    // Fades to white and then to red, a quarter of a second each, so the mark repeats every half
    // second until it is removed.
    mark->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::TintTo::create(kBlinkSeconds, 255, 255, 255), engine::TintTo::create(kBlinkSeconds, 255, 0, 0)})));
    // The tag is the one the shop's badge uses. They do not clash, because both are looked up
    // among the children of their own button.
    hero->addChild(mark, 1, kNewBuildCountTag);
    // Looks once a second whether the remaining time has run out, so the mark disappears by itself
    // while the player stays on the home screen.
    schedule(schedule_selector(KXMainGameLayer::checkHeroGachaMark), kHeroMarkCheckSeconds);
}

void KXMainGameLayer::checkHeroGachaMark(float) {
    if (Tovin::HeroDataManager::Instance()->getRestTimeForFirstHeroGacha() > 0) return;
    unschedule(schedule_selector(KXMainGameLayer::checkHeroGachaMark));
    // The button may have been replaced by the coupon button since the check was scheduled. Its
    // mark went with it, so there is nothing left to remove.
    if (engine::Node* hero = getMenuItemByTag(kMenuHeroLottery)) hero->removeChildByTag(kNewBuildCountTag, true);
}

void KXMainGameLayer::addCouponMenu() {
    if (!getMenuItemByTag(kMenuCoupon)) setCityMenuIcon("icon_coupon.png", kCouponPosition, kMenuCoupon);
}

void KXMainGameLayer::updateLotteryGuideIcon() {
    if (!isBuilt(KXBuildingType::kWitchLab)) return;
    // Removed first and added again only while no premium draw has been made. Calling this after
    // the first draw is therefore what takes the button away.
    removeMenu(kMenuCardFreeLottery);
    if (getGachaDrawCount() == 0) setCityMenuIcon("icon_gacha_free.png", Point(530.0f, 64.0f), kMenuCardFreeLottery);
}

// ---- Dispatch ----------------------------------------------------------------------------------------------

void KXMainGameLayer::sendPushMenu(int tag) {
    // Goes through pushMenu and not straight to dispatchMenu, so a tag sent by code also closes
    // the open tip and is offered to a running tutorial first.
    pushMenu(bareMenuItem(tag));
}

void KXMainGameLayer::pushMenu(engine::Ref* menuItem) {
    auto* item = dynamic_cast<engine::Node*>(menuItem);
    if (!item) return;
    const int tag = item->getTag();
    engine::Log::info("home: button %d", tag);
    cancelTipsLayer();
    // A handler that answers true has used up the press and the normal action is skipped; false
    // lets the press through. This is how a tutorial limits the buttons the player can use.
    if (m_menuHandler && m_menuHandler->onMenuPushed(this, tag)) return;
    dispatchMenu(tag, menuItem);
}

void KXMainGameLayer::dispatchMenu(int tag, engine::Ref* item) {
    switch (tag) {
        case kMenuAttack:
            // validateBattle comes first because the next step throws away every open connection.
            // A refused battle has to leave the home screen's requests running.
            if (!validateBattle(true, true)) return;
            KXNetwork::sharedNetrork()->discardAllConnection();
            // The match is not started here. startBattleMatch is handed to the scene's loading
            // layer as its callback, and without a root scene nothing starts.
            if (KXRootScene* scene = KXRootScene::of(this)) {
                scene->addLoadingLayer(this, schedule_selector(KXMainGameLayer::startBattleMatch), -777);
            }
            return;
        case kMenuShop:
            if (KXUIMarketLayer* market = KXUIMarketLayer::create(this)) m_uiManager.pushUILayer(market, true);
            return;
        case kMenuQuest:
            openQuestLayer();
            return;
        case kMenuGem:
            addGemShopLayer();
            return;
        case kMenuClan:
            openGuildScreens();
            return;
        case kMenuShield:
            if (KXUIShieldLayer* shields = KXUIShieldLayer::create()) m_uiManager.pushUILayer(shields, true);
            return;
        case kMenuBuilder:
            addConstructorShopLayer();
            return;
        case kMenuOption:
            m_uiManager.pushUILayer(OpeningOption::create(false), true);
            return;
        case kMenuBattleLog:
            openBattleLog();
            return;
        case kMenuNotice:
            openNotice(false);
            return;
        case kMenuCoupon:
            openGiftBox();
            return;
        case kMenuCardLottery:
            m_cardController.showCardView(4);
            return;
        case kMenuCardFreeLottery:
            m_cardController.showCardView(1);
            return;
        case kMenuCardSet:
            m_cardController.showCardView(3);
            return;
        case kMenuSocial:
            openSocialScreens(item);
            return;
        case kMenuRaidEvent:
            openRaidEventScreens();
            return;
        case kMenuGuildEvent:
            m_eventController.showEventView();
            return;
        case kMenuOfferWall:
            // Tested again although the button is made only when the offer wall is enabled,
            // because sendPushMenu can deliver this tag without any button.
            if (KXReward::isEnableShowOfferWall()) KXReward::showOfferWall(KXNetwork::sharedNetrork()->getUserID());
            return;
        case kMenuHeroLottery:
            m_heroController.showHeroView(1);
            return;
        case kMenuHeroList:
            m_heroController.showHeroView(3);
            return;
        case kMenuTips:
            toggleTips();
            return;
        default:
            return;
    }
}

void KXMainGameLayer::openQuestLayer() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Remembers the reset time in force at this visit. setQuestCount shows no new mark until that
    // time has passed, so opening the panel clears the mark until the next daily reset.
    store->setStringForKey(kMissionResetKey, std::to_string(KXTimeStamp::getDailyResetTime()));
    updateStatus();
    if (KXUIQuestLayer* quests = KXUIQuestLayer::create()) m_uiManager.pushUILayer(quests, true);
}

void KXMainGameLayer::openGiftBox() {
    // The coupon may be gone since the button was made, and the tag can also arrive through
    // sendPushMenu, so the condition is checked again at the press.
    if (!KXUserStatus::sharedStatus()->hasCoupon()) return;
    if (auto* box = readLayout<KXUILayer>("GiftBoxView")) m_uiManager.pushUILayer(box, true);
}

void KXMainGameLayer::toggleTips() {
    if (!m_tipsLayer) return;
    if (m_tipsLayer->isVisible()) {
        m_tipsLayer->hideHint();
    } else {
        m_tipsLayer->showHint(nullptr);
    }
}

void KXMainGameLayer::cancelTipsLayer() {
    if (m_tipsLayer && m_tipsLayer->isVisible()) m_tipsLayer->hideHint();
}

void KXMainGameLayer::openGuildScreens() {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Until the fortress is repaired the button leads to a notice with just an OK button.
    // Returning here keeps an empty tab view from being pushed.
    if (!status->isRepairedFortress()) {
        KXMessageLayer* popup = KXMessageLayer::create("", text("UI_NOTICECLAN_CONTENT_LOCK").c_str(), kFrame);
        popup->setOKCallback(nullptr, nullptr);
        m_uiManager.pushUILayer(popup, true);
        return;
    }
    // The count covers the tabs added below: one for the player's own guild or the recommended
    // ones, then search, guild ranking and user ranking. Adding or dropping a tab means changing
    // this number too.
    KXTabView* tabs = createTabView(4);
    const std::string guildId = KXUserStatus::getGuildID();
    KXUITab* first = nullptr;
    if (!guildId.empty()) {
        first = KXUIGuildDetailLayer::create(guildId);
        tabs->addTab(text("UI_MYCLAN_TITLE_MYCLAN").c_str(), first);
    } else {
        first = KXUIRecommendedGuildLayer::create();
        tabs->addTab(text("UI_RECOMMENDED_CLAN_TITLE").c_str(), first);
    }
    // The first page and the guild ranking are given the tab view they sit in; the search and user
    // ranking pages are not.
    first->setTabView(tabs);
    tabs->addTab(text("UI_SEARCHCLANS_LABEL_SEARCH").c_str(), KXUIGuildSearchLayer::create());
    tabs->changeTab(1);
    KXUIGuildRankingLayer* guildRanking = KXUIGuildRankingLayer::create();
    guildRanking->setTabView(tabs);
    tabs->addTab(text("UI_RANKING_CLAN_TITLE").c_str(), guildRanking);
    tabs->addTab(text("UI_RANKING_USER_TITLE").c_str(), KXUIUserRankingLayer::create());
}

std::function<KXUILayer*()>& KXMainGameLayer::battleLogPage() {
    // A static inside the function is made on first use, so code that installs its page during
    // static initialisation finds it ready whatever order the source files are initialised in. It
    // starts empty, which openBattleLog tests for.
    static std::function<KXUILayer*()> make;
    return make;
}

void KXMainGameLayer::openBattleLog() {
    engine::Node* button = getMenuItemByTag(kMenuBattleLog);
    // The count icon exists once onBattleLog has handled a good answer, so it doubles as the sign
    // that the log has arrived. Before that, or with no page maker installed, the press does
    // nothing.
    if (!button || !m_battleLogCountIcon || !battleLogPage()) return;
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    if (cache->getBattleLogCount() == 0) {
        alertMessage(text("UI_BATTLELOG_NOLOG"));
        return;
    }
    KXTabView* tabs = createTabView(1);
    tabs->addTab(text("UI_BATTLELOG_TITLE_BATTLELOG").c_str(), battleLogPage()());
    // Tabs are counted from one: this view has a single tab and opens it as number 1.
    tabs->changeTab(1);
    // Only hidden, because openBattleLog needs the icon to exist on the next press. The next
    // battle-log answer replaces it with a fresh one.
    m_battleLogCountIcon->setVisible(false);
}

void KXMainGameLayer::openSocialScreens(engine::Ref* item) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (!store->getBoolForKey(kSocialVisitKey, false)) {
        // The first visit is written to disk at once, so the mark does not come back after a
        // restart. The mark is removed from the item that was pressed.
        store->setBoolForKey(kSocialVisitKey, true);
        store->flush();
        if (auto* button = dynamic_cast<engine::Node*>(item)) button->removeChildByTag(kSocialNewTag, true);
    }
    const bool offerWall = KXNetwork::sharedNetrork()->getNetworkCache()->isOfferWallAvailable();
    // The number of tabs has to match what is added below: the invitation tab comes second and
    // only when the cache reports the offer wall as available.
    KXTabView* tabs = createTabView(offerWall ? 2 : 1);
    tabs->addTab(text("UI_SOCIAL_CONTENT_TITLE").c_str(), KXUISocialConnectLayer::create());
    if (offerWall) tabs->addTab(text("UI_INVITATION_TITLE").c_str(), readLayout<KXUILayer>("SocialInviteView"));
    tabs->changeTab(1);
}

void KXMainGameLayer::openRaidEventScreens() {
    const bool inGuild = !KXUserStatus::getGuildID().empty();
    // Guild members get a fourth tab with the ranking inside their guild. The same condition
    // decides both the count here and the tab added at the end.
    KXTabView* tabs = createTabView(inGuild ? 4 : 3);
    tabs->addTab(text("UI_RAID_TOP_TITLE").c_str(), readLayout<KXUILayer>("RaidEventFrontView"));
    tabs->addTab(text("UI_RANKING_CLAN_TITLE").c_str(), KXUIRaidBossGuildRankLayer::create());
    tabs->addTab(text("UI_RANKING_USER_TITLE").c_str(), KXUIRaidBossRankLayer::create());
    if (inGuild) tabs->addTab(text("UI_MYCLAN_TITLE_MYCLAN").c_str(), KXUIRaidBossRankInGuild::create());
    tabs->changeTab(1);
}

// ---- Panels on the home screen -----------------------------------------------------------------------------

KXTabView* KXMainGameLayer::createTabView(int tabCount) {
    // Pushes the tab view while it is still empty and leaves it to the caller to add the tabs and
    // choose the first. m_currentTabView is not retained, so outside code should ask
    // getCurrentTabView, which checks that the view is still on the stack.
    KXTabView* tabs = KXTabView::create(tabCount);
    m_uiManager.pushUILayer(tabs, false);
    tabs->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::receiveQuitTabView));
    m_currentTabView = tabs;
    return tabs;
}

KXTabView* KXMainGameLayer::getCurrentTabView() const {
    // A tab view cleared away while covered never ran its callback; only one still stacked counts.
    return m_currentTabView && m_uiManager.contains(m_currentTabView) ? m_currentTabView : nullptr;
}

void KXMainGameLayer::receiveQuitTabView(engine::Node* tabView) {
    // A panel pushed over the tab view takes it off the screen, which runs its finish callback too; it stays the
    // current tab view until it leaves the panel stack.
    if (tabView && tabView == m_currentTabView && m_uiManager.contains(m_currentTabView)) {
        // The view was only covered, so the callback is set again; the later and final leave then
        // comes back here and clears the pointer.
        m_currentTabView->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::receiveQuitTabView));
        return;
    }
    m_eventController.receiveQuitTabView(tabView);
    m_currentTabView = nullptr;
}

void KXMainGameLayer::addUILayer(KXUILayer* panel) {
    // Shows a panel outside the panel stack, as a direct child above everything else at z-order
    // 4000. Home is disabled until the panel's finish callback enables it again. A null panel has
    // to be turned away first, or home would stay disabled with nothing to re-enable it.
    if (!panel) return;
    panel->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::enableLayer));
    disableLayer();
    addChild(panel, kUILayerZOrder);
}

void KXMainGameLayer::openNotice(bool flag) {
    if (sharedMainGameLayer() != this) return;
    KXWebView* notice = KXWebView::create(flag);
    if (!notice) return;
    addChild(notice, kNoticeZOrder, kNoticeWebViewTag);
    notice->openURL(KXApi::getStaticResourceUrl(kNoticeResourceKind));
}

void KXMainGameLayer::openMenu(KXStaticObject* building, int tutorialBit) {
    // The tile menu is made when the user data arrives, so a tap on a building before that is
    // ignored.
    if (!m_tileMenuView || !building) return;
    m_tileMenuView->openMenu(building, tutorialBit);
    const KXMenu* row = m_tileMenuView->getMenu();
    engine::Log::info("home: menu row of building %d (grade %d): %u buttons", building->getType(), building->getGrade(),
                      row ? row->getChildrenCount() : 0u);
}

void KXMainGameLayer::closeMenu() {
    if (m_tileMenuView) m_tileMenuView->closeMenu();
}

void KXMainGameLayer::setMainMenuAnimation(bool on) {
    // Home keeps no pointer to the main menu row, so it is found among the children by its type.
    // With no such row the call does nothing.
    for (engine::Node* child : getChildren()) {
        if (auto* row = dynamic_cast<KXMainMenuView*>(child)) row->setFlyOut(on);
    }
}

void KXMainGameLayer::resetClanChatView() {
    if (m_chatView) {
        // The old view goes first, so calling this after joining, leaving or changing guild does
        // not leave two chat views behind.
        m_chatView->removeFromParentAndCleanup(true);
        m_chatView = nullptr;
    }
    const std::string guildId = KXUserStatus::getGuildID();
    // Passed on even when it is empty, before the return below, so the network also learns that
    // the player has left a guild.
    KXNetwork::sharedNetrork()->setGuildID(guildId);
    if (guildId.empty()) return;
    const bool raid = Tovin::EventInformation::Instance()->isRaidEventHeld();
    // The count has to match the tabs added below: the forum, the donation log and, while a raid
    // event is held, the raid activity.
    m_chatView = KXChatView::create(raid ? 3 : 2);
    if (!m_chatView) return;
    m_chatView->setTouchPriority(kChatPriority);
    m_chatView->addTab(text("UI_GLOBAL_TITLE_CLAN").c_str(), KXUIGuildForumLayer::create());
    m_chatView->addTab(text("UI_NOTICECLAN_TITLE_DONATELOG").c_str(), KXUIDonateLogLayer::create());
    if (raid) {
        m_chatView->addTab(text("UI_RAID_RESULT_POPUP_TITLE").c_str(),
                           readLayout<KXUILayer>("RaidBossActivityTabView"));
    }
    m_chatView->changeTab(1);
    addChild(m_chatView, kChatZOrder);
}

// ---- Review request ----------------------------------------------------------------------------------------

void KXMainGameLayer::checkReviewed(int type, int grade) {
    if (engine::UserDefault::getInstance()->getBoolForKey(kReviewFinishedKey, false)) return;
    // Asks at even castle grades up to the limit: 2, 4 and 6 ask, 5 and 8 do not. Upgrades of
    // other buildings are ignored.
    if (type != KXBuildingType::kCastle || grade % 2 != 0 || grade > kReviewGradeLimit) return;
    KXMessageLayer* popup =
        KXMessageLayer::create(text("UI_RATE_TITLE_RATE").c_str(), text("UI_RATE_CONTENT_ATTENTION").c_str(), kFrame);
    // The second button has no callback and so leaves the finished flag unset. A player who puts
    // the review off is asked again at the next even grade.
    popup->setOKCancelCallback(this, callfuncN_selector(KXMainGameLayer::goToReview), nullptr,
                               text("UI_RATE_BUTTON_REVIEW").c_str(), text("UI_RATE_BUTTON_LATER").c_str());
    engine::Sprite* heroine = KXUtil::sprite(KXUtil::getImageName("Heroine_glad").c_str());
    heroine->setAnchorPoint(Point(0.65f, 0.0f));
    heroine->setPosition(Point(1280.0f, 0.0f));
    popup->addChild(heroine, 11);
    m_uiManager.pushUILayer(popup, true);
}

void KXMainGameLayer::goToReview(engine::Node*) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Saved before the review page opens, since the player may not come back to the game from
    // there. From then on checkReviewed returns at once.
    store->setBoolForKey(kReviewFinishedKey, true);
    store->flush();
    runAction(
        engine::Sequence::create({engine::DelayTime::create(kReviewDelaySeconds),
                                  engine::CallFunc::create(this, callfunc_selector(KXMainGameLayer::openReview))}));
}

void KXMainGameLayer::openReview() {
    KXOS::gotoReview();
}

// ---- Counters from server answers --------------------------------------------------------------------------

void KXMainGameLayer::onBattleLog(const KXApi::ResponseData* response) {
    // A failed answer, or one that reaches a home layer that is no longer the live one, is dropped
    // before it can touch the cache or the buttons.
    if (response->status != 200 || sharedMainGameLayer() != this) return;
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    cache->updateBattleLog(response->body);
    engine::Node* button = getMenuItemByTag(kMenuBattleLog);
    if (!button) return;
    if (m_battleLogCountIcon) m_battleLogCountIcon->removeFromParentAndCleanup(true);
    const int unread = cache->getUnreadBattleLogCount();
    m_battleLogCountIcon = countIcon(unread, kCountRed);
    m_battleLogCountIcon->setPosition(KXUtil::calcPositionInNode(button, 0.9f, 0.1f));
    // The icon is made even when nothing is unread and is merely hidden. Without it openBattleLog
    // would take the log as not yet arrived and ignore the button.
    m_battleLogCountIcon->setVisible(unread != 0);
    button->addChild(m_battleLogCountIcon, 1);
}

void KXMainGameLayer::setQuestCount(int completed, int open) {
    engine::Node* quest = getMenuItemByTag(kMenuQuest);
    if (!quest) return;
    // Each call rebuilds the button's decorations from nothing. The mark and the number sit under
    // one node with one tag, so a single removal clears them both; the effect has its own tag.
    quest->removeChildByTag(kQuestCountTag, true);
    quest->removeChildByTag(kQuestEffectTag, true);
    quest->stopAllActions();
    engine::Node* counts = engine::Node::create();
    counts->setPosition(Point(20.0f, quest->getContentSize().height));
    quest->addChild(counts, 1, kQuestCountTag);
    const Point badge(71.0f, -17.0f);
    if (open > 0) {
        const std::string reset = engine::UserDefault::getInstance()->getStringForKey(kMissionResetKey);
        // The stored time is the reset that was due at the last visit to the quest panel. Once it
        // lies in the past, new daily missions may be waiting and the mark shows.
        if (std::atoll(reset.c_str()) < KXTimeStamp().absoluteTime()) {
            engine::Sprite* mark = KXUtil::sprite(kNewMarkImage);
            mark->setAnchorPoint(Point(0.0f, 1.0f));
            counts->addChild(mark);
        }
        // The two numbers share one place, so completed quests take precedence. With 0 completed
        // and 5 open a blue 5 shows; with 2 completed and 5 open a red 2 shows and the 5 is left
        // out.
        if (completed == 0) {
            engine::Node* icon = countIcon(open, kCountBlue);
            icon->setPosition(badge);
            counts->addChild(icon);
        }
    }
    if (completed < 1) return;
    engine::Node* icon = countIcon(completed, kCountRed);
    icon->setPosition(badge);
    counts->addChild(icon);
    if (engine::Node* effect = Tovin::EffectManager::Instance()->createEffect("Story_wait", false)) {
        effect->setPosition(KXUtil::calcPositionInNode(quest, 0.5f));
        effect->setScale(1.2f);
        quest->addChild(effect, 1, kQuestEffectTag);
        // The effect removes itself after six seconds. If another count comes in sooner, the
        // removal at the top takes the effect with its pending action, so effectEnd is not called
        // for a node already gone.
        effect->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kQuestEffectSeconds),
             engine::CallFuncN::create(this, callfuncN_selector(KXMainGameLayer::effectEnd))}));
    }
    // The hint about finished quests comes up only if no tip is visible and none has been shown
    // yet, so repeated counts do not keep opening it.
    if (m_tipsLayer && !m_tipsLayer->isVisible() && m_tipsLayer->getShowCount() == 0)
        m_tipsLayer->showHint(text("UI_ACHIEVEMENTS_MESSAGE").c_str());
}

void KXMainGameLayer::effectEnd(engine::Node* effect) {
    if (effect) effect->removeFromParentAndCleanup(true);
}

void KXMainGameLayer::receiveResponseForGetDonateLog(KXNetwork*, KXApi::ResponseData* response) {
    if (response->status != 200 || sharedMainGameLayer() != this) return;
    // updateDonateLog answers how many entries are new, and the loop takes that many from the
    // front of the list. It therefore relies on the newest entries standing first. The second
    // bound in the loop covers a count larger than the list: 3 new with 2 entries gives 2 toasts.
    const int fresh = KXNetwork::sharedNetrork()->getNetworkCache()->updateDonateLog(response->body);
    engine::Array* entries = KXNetworkCache::parseDonateLogArray(response->body);
    const std::string notice = text("UI_NOTICECLAN_LABEL_NOTICE_DONATE");
    for (int i = 0; i < fresh && i < static_cast<int>(entries->count()); ++i) {
        engine::Dictionary* content =
            objectFor(dynamic_cast<engine::Dictionary*>(entries->objectAtIndex(i)), "content");
        // An entry without content is skipped, but it still uses up one of the new entries.
        if (!content) continue;
        const std::string unit = KXLocalizedString::getUnitNameByID(content->valueForKey("typeId")->intValue());
        const std::string withUser =
            KXLocalizedString::replaceWithName(notice, content->valueForKey("userName")->text());
        showMessage(KXLocalizedString::replaceWithName(withUser, unit), kDonateBlue);
    }
}

// ---- Back key, enabling and disabling ----------------------------------------------------------------------

void KXMainGameLayer::pushBackButton() {
    KXRootScene* scene = KXUtil::getRootScene();
    // While the scene is modal the back key does nothing. Otherwise the key goes to the first of
    // these that is open: the card view, the hero view, the top panel. Only with none of them open
    // does home ask whether to leave.
    if (!scene || (scene->getAppFlag() & KXRootScene::kAppFlagModal)) return;
    if (m_cardController.existCardView()) {
        m_cardController.pushBackButton();
        return;
    }
    if (m_heroController.isExistHeroView()) {
        m_heroController.pushBackButton();
        return;
    }
    if (KXUILayer* top = m_uiManager.getTopUILayer()) {
        if (top->isEnableRemoveByBack()) {
            m_uiManager.popUILayer(true);
        } else {
            engine::Log::info("home: back key refused by the open panel");
        }
        // Looks at the stack after the pop above. If closing a panel has brought the tab view to
        // the top, it is closed by the same key press. If other panels still cover it, it stays
        // and only its return menu is switched off.
        if (getCurrentTabView()) {
            if (m_uiManager.getTopUILayer() == m_currentTabView) {
                m_uiManager.popUILayer(true);
            } else {
                m_currentTabView->setEnableReturnMenu(false);
            }
        }
        return;
    }
    KXMessageLayer* popup =
        KXMessageLayer::create(text("UI_FINISH_MAIN_TITLE").c_str(), text("UI_FINISH_MAIN_CONTENT").c_str(), kFrame);
    popup->setOKCancelCallback(this, callfuncN_selector(KXMainGameLayer::restartGame), nullptr);
    m_uiManager.pushUILayer(popup, true);
}

void KXMainGameLayer::disableLayer() {
    // disableLayer may run several times before home is enabled again, so a blocker is added only
    // if none is there yet.
    if (!getChildByTag(kTouchBlockerTag)) addChild(KXTouchBlocker::create(kTouchBlockerPriority), -1, kTouchBlockerTag);
    if (KXMenu* row = m_tileMenuView ? m_tileMenuView->getMenu() : nullptr) row->setEnabled(false);
    if (m_chatView) m_chatView->disableLayer();
    if (m_sideMenu) m_sideMenu->setEnableMenu(false);
    if (m_banner) m_banner->setTouchEnabled(false);
    KXUIStatusLayer::disableLayer();
    // The camp, the tile menu, the chat view, the side menu and the banner may each be absent,
    // depending on how far home is built and which home it is, so all of them are tested.
    if (m_campMap) m_campMap->disableLayer();
}

// Enabling is not counted: one call removes every blocker and switches everything on, however
// often disableLayer ran. Code that needs home to stay disabled must make sure no other finish
// callback enables it.
void KXMainGameLayer::enableLayer() {
    while (engine::Node* blocker = getChildByTag(kTouchBlockerTag)) removeChild(blocker, true);
    if (KXMenu* row = m_tileMenuView ? m_tileMenuView->getMenu() : nullptr) row->setEnabled(true);
    if (m_chatView) m_chatView->enableLayer();
    if (m_sideMenu) m_sideMenu->setEnableMenu(true);
    if (m_banner) m_banner->setTouchEnabled(true);
    KXUIStatusLayer::enableLayer();
    if (m_campMap) m_campMap->enableLayer();
}

// ---- Notifications -----------------------------------------------------------------------------------------

void KXMainGameLayer::observeHomeNotifications() {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, callfuncO_selector(KXMainGameLayer::onUserLevelUp), kUserLvUp);
    centre->addObserver(this, callfuncO_selector(KXMainGameLayer::onUpgradeBuilding), KXStaticObject::kUpgradeBuilding);
}

void KXMainGameLayer::installHomeHooks() {
    // The hooks capture this layer without keeping it alive, so removeHomeHooks has to run before
    // the layer is destroyed.
    KXHomeScreen::hooks().restartGame = [this] { restartGame(); };
    KXHomeScreen::hooks().updateUserName = [this] { updateUserName(); };
    KXHomeScreen::hooks().updateCouponIcon = [this] { updateCouponIcon(); };
    KXHomePanelStack::set(&m_uiManager);
}

void KXMainGameLayer::removeHomeHooks() {
    KXHomeScreen::hooks().restartGame = nullptr;
    KXHomeScreen::hooks().updateUserName = nullptr;
    KXHomeScreen::hooks().updateCouponIcon = nullptr;
    // Cleared only while it is still this layer's own stack, so that a stack another home screen
    // has set in the meantime stays in place.
    if (KXHomePanelStack::current() == &m_uiManager) KXHomePanelStack::set(nullptr);
}

void KXMainGameLayer::onUserLevelUp(engine::Ref*) {
    if (!m_loaded || !m_expBar) return;
    // Open panels and the chat are closed before the effects start, so that nothing covers them,
    // and home takes no input until endLevelUp runs two seconds later.
    m_uiManager.clearUI(false);
    if (m_chatView) m_chatView->close();
    disableLayer();
    KXAudioEngine::sharedEngine()->playEffect("LvUp");
    // The new level number shows at once, while the experience bar keeps its old fill until
    // endLevelUp refreshes it.
    m_levelLabel->setString(std::to_string(KXUserStatus::sharedStatus()->getLevel()));
    Tovin::EffectManager* effects = Tovin::EffectManager::Instance();
    if (engine::Node* flash = effects->createEffect("Lvup_Flash", false)) {
        flash->setPosition(KXUtil::calcPositionInNode(m_expBar, 0.5f));
        m_expBar->addChild(flash, 1, kLevelUpFlashTag);
    }
    if (engine::Node* burst = effects->createEffect("Lvup", false)) {
        burst->setPosition(kScreenCentre);
        addChild(burst, kLevelUpZOrder);
    }
    scheduleOnce(schedule_selector(KXMainGameLayer::endLevelUp), kLevelUpSeconds);
}

void KXMainGameLayer::endLevelUp(float) {
    enableLayer();
    refreshExpBar();
    m_expBar->removeChildByTag(kLevelUpFlashTag, true);
}

void KXMainGameLayer::onUpgradeBuilding(engine::Ref* object) {
    auto* building = dynamic_cast<KXStaticObject*>(object);
    if (!building) return;
    // A higher castle can unlock the hero shop or the laboratory, so the tutorials are checked
    // again here.
    if (building->getType() == KXBuildingType::kCastle) checkStory();
    // The header shows elixir from this upgrade on, with the same setting setupCityUI makes at the
    // start for a player who has it unlocked.
    if (building->getType() == KXBuildingType::kElixirStorage) setUIType(kUITypeHome, true);
}

// ---- In-game tutorials -------------------------------------------------------------------------------------

void KXMainGameLayer::setMenuHandler(std::unique_ptr<KXMainGameLayerMenuProtocol> handler) {
    // Any earlier handler is destroyed here, so at most one tutorial sees the buttons at a time.
    m_menuHandler = std::move(handler);
}

void KXMainGameLayer::resetMenuHandler() {
    // Destroys the handler right away. A handler that calls this from its own onMenuPushed must
    // not touch its members afterwards.
    m_menuHandler.reset();
}

bool KXMainGameLayer::checkStory() {
    // A tutorial does not start on top of another one or over an open panel; the caller gets false
    // and can check again later.
    if (m_menuHandler || m_uiManager.getTopUILayer()) return false;
    KXGameParameter* master = KXGameParameter::sharedParameter();
    KXSaveData* save = KXSaveData::sharedData();
    const bool heroShop = isBuilt(KXBuildingType::kHeroShop);
    // Runs when the castle allows the hero shop and the tutorial is either unfinished or marked
    // done without the shop standing. In the second case the mark is taken back, so that the
    // tutorial starts over. It comes before the card tutorial when both are due.
    if (master->isSatisfyCastle(KXBuildingType::kHeroShop, 1) &&
        (!save->getOnGameTutorial(kHeroTutorial) || !heroShop)) {
        save->resetOnGameTutorial(kHeroTutorial);
        KXTextureCache::loadCache(KXTextureCache::TutorialCommon);
        releaseBackKey();
        setMenuHandler(std::make_unique<TutorialMenuHandlerForHero>());
        m_heroController.setIsHeroTutorial(true);
        // With the shop already standing there is no need for the story or the arrow to the
        // building shop, so the hero screens take up the tutorial directly.
        if (heroShop) {
            releaseBackKey();
            m_heroController.stepTutorial();
            return true;
        }
        KXUILayer* story = KXStoryLayer::createTutorialStory(kHeroTutorial, 1, kStoryPriority);
        if (!story) {
            // Without its story the tutorial goes on at its next step, so the shop arrow still leads the way.
            endHeroTutorialIntroduction();
            return false;
        }
        story->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::endHeroTutorialIntroduction));
        m_uiManager.pushUILayer(story, true);
        return true;
    }
    if (master->getCastleLevel() < kCastleLevelForCards) return false;
    const bool lab = isBuilt(KXBuildingType::kWitchLab);
    // A finished tutorial is repeated only if the laboratory is missing although the castle allows
    // it. Finished with the laboratory built, or finished while it is not yet allowed, ends here;
    // an unfinished one goes on.
    if (save->getOnGameTutorial(kCardTutorial) && (lab || !master->isSatisfyCastle(KXBuildingType::kWitchLab, 1)))
        return false;
    KXTextureCache::loadCache(KXTextureCache::TutorialCommon);
    // With the laboratory in place the tutorial opens the card view; without it the story plays
    // first and an arrow then leads to the shop.
    if (lab) {
        openTutorialMagic();
    } else {
        startTutorialMagic();
    }
    return true;
}

void KXMainGameLayer::startTutorialMagic() {
    KXUILayer* story = KXStoryLayer::createTutorialStory(kCardTutorial, 1, kStoryPriority);
    // A story that cannot be read is skipped: the tutorial goes on at once.
    if (!story) {
        finishTutorialMagic();
        return;
    }
    story->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::finishTutorialMagic));
    m_uiManager.pushUILayer(story, true);
}

void KXMainGameLayer::finishTutorialMagic() {
    // This is also a finish callback, so the laboratory is checked again when the story ends; once
    // it stands, the arrow to the shop would lead nowhere useful.
    if (isBuilt(KXBuildingType::kWitchLab)) return;
    setMenuHandler(std::make_unique<TutorialMenuHandlerForMagic>());
    // The laboratory the tutorial leads to must be placed: placing it cannot be cancelled.
    if (m_campMap && m_campMap->getSettingTile()) m_campMap->getSettingTile()->setEnableCancelMenu(false);
    KXTextureCache::loadCache(KXTextureCache::TutorialCommon);
    // The arrow stands 100 to the right of the shop button. Without a letterbox the button is at
    // (92, 85) and the arrow at (192, 85).
    pointArrowAt(kMenuShop, Point(100.0f, 0.0f), 90.0f, 1000);
}

void KXMainGameLayer::openTutorialMagic() {
    // The tutorial has the player draw a card, so it does not open with fewer lottery points than
    // one draw costs, and the back key stays as it was.
    if (KXUserStatus::sharedStatus()->getLotteryPoint() < KXGameParameter::sharedParameter()->getGachaSoulCost1())
        return;
    releaseBackKey();
    KXSaveData::sharedData()->setNotShownYellPoint(0);
    // A controller still held from an earlier call is used again, so repeated calls neither make a
    // second one nor lose the reference to the first.
    if (!m_tutorialCardController) m_tutorialCardController = createTutorialCardController();
    if (m_tutorialCardController) m_tutorialCardController->showCardView(kCardTutorialView);
}

void KXMainGameLayer::releaseTutorialCardController(Tovin::CardController* controller) {
    // Only the controller held here is given up. Null, or a controller already released, is
    // ignored, so calling this twice does not release it twice.
    if (!controller || controller != m_tutorialCardController) return;
    // Cleared before the release, because the release may destroy the controller and
    // getTutorialCardController must not hand out a dead pointer meanwhile.
    m_tutorialCardController = nullptr;
    controller->release();
}

void KXMainGameLayer::startTutorialHistory() {
    // Installed before the story is tried, so the handler is in place whether the story plays or
    // is skipped.
    setMenuHandler(std::make_unique<TutorialMenuHandlerForHistory>());
    KXUILayer* story = KXStoryLayer::createTutorialStory(kHistoryTutorial, 1, kHistoryStoryPriority);
    // A story that cannot be read is skipped: the arrow to the log shows at once.
    if (!story) {
        finishTutorialHistory();
        return;
    }
    story->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::finishTutorialHistory));
    m_uiManager.pushUILayer(story, true);
}

void KXMainGameLayer::finishTutorialHistory() {
    KXTextureCache::loadCache(KXTextureCache::TutorialCommon);
    pointArrowAt(kMenuBattleLog, Point(-100.0f, 0.0f), 270.0f, 1000);
}

void KXMainGameLayer::endHeroTutorialIntroduction() {
    // Once the hero shop stands, the arrow to the building shop is not needed.
    if (isBuilt(KXBuildingType::kHeroShop)) return;
    pointArrowAt(kMenuShop, Point(100.0f, 0.0f), 90.0f, 9);
}

void KXMainGameLayer::pointArrowAt(int tag, const Point& offset, float rotation, int zOrder) {
    // The arrow is made only if its button exists. With either missing the method returns early
    // and an arrow already on screen stays where it is.
    engine::Node* button = getMenuItemByTag(tag);
    KXIndicator* arrow = button ? KXIndicator::createWithFileName(kArrowImage, kArrowDirection) : nullptr;
    if (!arrow) return;
    arrow->setRotation(rotation);
    arrow->setPosition(button->getPosition() + offset);
    arrow->run();
    // One guide arrow at a time: a tutorial pointing again moves it rather than leaving the old one behind.
    removeChildByTag(kTutorialArrowTag, true);
    addChild(arrow, zOrder, kTutorialArrowTag);
}

void KXMainGameLayer::releaseBackKey() {
    // Takes home's own back-key handler off, so the key does not reach pushBackButton during a
    // tutorial. endInGameTutorial puts it back.
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
}

void KXMainGameLayer::endInGameTutorial() {
    // Released before it is pushed again, so that home's handler is registered once even if the
    // tutorial that ends had not taken it off.
    releaseBackKey();
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(this,
                                                                  callfuncO_selector(KXMainGameLayer::onBackButton));
}
