/*
 * Runs a social tab that shows a login or share row for Twitter and Facebook, the gems still to be
 * earned, and the player's Facebook friends with pictures and a visit popup. A status answer from
 * the server drives the display: it clears the old rows and builds new ones. Twitter actions are
 * followed by polling a connection state, Facebook actions by a chain of plugin callbacks; when
 * they succeed, both report to the server and then ask for the status again. m_pending and
 * m_requestSeq track the latest request so that leaving the tab can drop it. The friends, their
 * pictures and the row count share one index and are replaced together in setupDataSources.
 */
#include "UILayer/KXUISocialConnectLayer.h"

#include <algorithm>

#include "UILayer/Guild/KXSocialCell.h"
#include "camp/KXOthersMap.h"
#include "core/KXApiSns.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXSocialAccess.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MessageBox.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;
using social::SocialPlugin;
namespace fbcode = social::code;

namespace {

constexpr float kTwitterRowY = 200.0f;
constexpr float kFacebookRowY = 100.0f;
constexpr float kButtonX = 330.0f;
constexpr float kFrameX = 510.0f;
constexpr float kTextX = 520.0f;
constexpr float kGemX = 1115.0f;
constexpr float kRowTextFontSize = 30.0f;
constexpr float kRowTextWidth = 500.0f;
constexpr float kNoticeFontSize = 22.0f;
constexpr float kNoFriendFontSize = 32.0f;
constexpr int kConnectingZOrder = 100;
constexpr int kPopupZOrder = 6;
constexpr const char* kDefaultFriendImage = "icon_default_friends.png";

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

const KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

SocialPlugin* plugin() {
    return SocialPlugin::getInstance();
}

void messageBox(const char* textKey, const char* titleKey) {
    engine::messageBox(text(textKey), text(titleKey));
}

// Reads as not connected unless the server says true.
bool connectedOf(const engine::Dictionary* network) {
    // The value is compared as text, so anything but exactly "1" counts as not connected, and a
    // null network is answered before the lookup.
    return network && network->valueForKey("connected")->text() == "1";
}

int postCountOf(const engine::Dictionary* network) {
    int count = 0;
    // A count that cannot be read and one of zero or less both come out as 0, which later code
    // takes as no posts yet.
    return KXJson::intForKey(network, "postCount", count) && count > 0 ? count : 0;
}

// The friends the panel can show: entries with a user to visit and a Facebook id to ask pictures for.
engine::Array* usableFriends(const engine::Dictionary* facebook) {
    // The result is never null, and its indexes are those of the filtered list: if the second of
    // three entries has no id, the third one gets index 1. Rows and pictures use these indexes,
    // not the server's.
    engine::Array* usable = engine::Array::create();
    const auto* sent = facebook ? dynamic_cast<const engine::Array*>(facebook->objectForKey("friends")) : nullptr;
    if (!sent) return usable;
    for (engine::Ref* entry : sent->items()) {
        auto* friendEntry = dynamic_cast<engine::Dictionary*>(entry);
        // The user id must also be non-empty, because touchPopupMenuAtIndex ignores a popup
        // without one and the row would lead nowhere.
        if (friendEntry && KXJson::stringForKey(friendEntry, "userId") && KXJson::stringForKey(friendEntry, "id") &&
            !friendEntry->valueForKey("userId")->text().empty())
            usable->addObject(friendEntry);
    }
    return usable;
}

}  // namespace

KXUISocialConnectLayer::~KXUISocialConnectLayer() {
    // Gives back the hold that assignRetained took on the current list.
    engine::safeRelease(m_friends);
}

bool KXUISocialConnectLayer::init() {
    if (!KXUITab::init()) return false;
    m_access = engine::createWithInit<KXSocialAccess>();
    if (!m_access) return false;
    // As a child, the access object stays alive with this layer, so no release is needed in the
    // destructor.
    addChild(m_access);
    // The first status request goes out while the layer is still being created, and onEnter does
    // not repeat it.
    requestStatus(false);
    return true;
}

void KXUISocialConnectLayer::onEnter() {
    KXUITab::onEnter();
    pushToRootScene();
}

void KXUISocialConnectLayer::onEnterTransitionDidFinish() {
    KXUITab::onEnterTransitionDidFinish();
    plugin()->setFacebookListener(this);
}

void KXUISocialConnectLayer::onExit() {
    // Undoes the push made in onEnter; the base class exit comes last, after everything this layer
    // started has been stopped.
    popFromRootScene();
    unschedule(schedule_selector(KXUISocialConnectLayer::checkConnection));
    if (m_pending) {
        // The answer would be delivered to this layer, so a request still in flight is dropped by
        // its number. The network is only looked up here, and a null result is skipped.
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_requestSeq);
        showNonBlockLoadingLayer(false);
        m_pending = false;
    }
    // The plugin holds one listener, and another screen may have put itself there by now; clearing
    // it without this check would cut that screen off.
    if (plugin()->getFacebookListener() == this) plugin()->clearFacebookListener();
    KXUITab::onExit();
}

void KXUISocialConnectLayer::requestStatus(bool showRewardDialog) {
    KXApiSns::getSnsStatus(this, api_response_selector(KXUISocialConnectLayer::receiveSResponseForCheck));
    showNonBlockLoadingLayer(true);
    m_showRewardDialog = showRewardDialog;
    m_pending = true;
    // Read after the call above so that it is the number of the request just issued; read earlier,
    // it would name a former request and onExit would discard the wrong one.
    m_requestSeq = KXNetwork::sharedNetrork()->getCurrentSequence();
}

// Call this after the KXApiSns request, never before: it records the current sequence number as
// the one onExit has to discard.
void KXUISocialConnectLayer::startConnecting() {
    // An indicator already on screen is reused, so overlapping steps share one and a single
    // stopConnecting removes it.
    if (!getChildByTag(kConnectingTag)) addChild(KXConnectingLayer::create(), kConnectingZOrder, kConnectingTag);
    m_pending = true;
    m_requestSeq = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUISocialConnectLayer::stopConnecting() {
    // Only the indicator goes. m_pending is left to the response handlers, because plugin and
    // polling failures also end up here while no answer has come in.
    removeChildByTag(kConnectingTag, true);
}

// ---- Status ------------------------------------------------------------------------------------------------

void KXUISocialConnectLayer::receiveSResponseForCheck(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    // Cleared before anything can return, so onExit does not try to discard a request that has
    // already been answered.
    m_pending = false;
    showNonBlockLoadingLayer(false);
    // On a failure the rows of the last good answer stay, since removeRows is reached only further
    // down.
    if (response->status != 200) {
        showFaildLoadingLabel(true);
        return;
    }
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    // An answer that lacks either network is ignored as a whole, and the screen keeps what it
    // showed before.
    if (!answer || !answer->objectForKey("twitter") || !answer->objectForKey("facebook")) return;
    // A network of another type than an object reads as not connected.
    const auto* twitter = dynamic_cast<const engine::Dictionary*>(answer->objectForKey("twitter"));
    const auto* facebook = dynamic_cast<const engine::Dictionary*>(answer->objectForKey("facebook"));
    const bool twitterConnected = connectedOf(twitter);
    m_facebookConnected = connectedOf(facebook);
    // A network that is not connected counts as 0 posts whatever number the server sent, so the
    // texts and gem labels below start from the login step.
    m_twitterPostCount = twitterConnected ? postCountOf(twitter) : 0;
    m_facebookPostCount = m_facebookConnected ? postCountOf(facebook) : 0;
    // Must come before the rows are added, otherwise each new answer would stack a second set of
    // buttons and labels over the first.
    removeRows();
    if (m_showRewardDialog) {
        const int first = master()->getFirstPostsTarget();
        const int second = master()->getSecondPostsTarget();
        // Only Facebook posts decide the dialog. With targets of 10 and 20, counts of 0, 10 and 20
        // show the jewel text, while 7, 11 or 25 show the completed one.
        const bool completed =
            m_facebookPostCount != 0 && m_facebookPostCount != first && m_facebookPostCount != second;
        if (completed) {
            messageBox("UI_SOCIAL_CONTENT_SOCIAL_COMPLETED", "UI_SOCIAL_TITLE_SOCIAL_COMPLETED");
        } else {
            messageBox("UI_SOCIAL_CONTENT_SOCIAL_JEWEL", "UI_SOCIAL_TITLE_SOCIAL_JEWEL");
        }
        // Cleared so that one request shows the dialog once; requestStatus sets it anew for the
        // next answer.
        m_showRewardDialog = false;
    }
    if (KXSocialAccess::checkSocialFrameworkAvailable()) addTwitterRow(twitterConnected);
    addFacebookRow(m_facebookConnected);
    // The old list is dropped whether or not Facebook is connected; when it is, setupDataSources
    // puts the new friends in its place.
    engine::assignRetained(m_friends, engine::Array::create());
    addGemLabels(twitterConnected);
    engine::Log::info("social: twitter %s %d posts, facebook %s %d posts",
                      twitterConnected ? "connected" : "not connected", m_twitterPostCount,
                      m_facebookConnected ? "connected" : "not connected", m_facebookPostCount);
    if (m_facebookConnected) {
        setupDataSources(usableFriends(facebook));
    } else {
        engine::Sprite* top = KXUtil::sprite("social_friends_topimage.png");
        top->setPosition(Point(640.0f, 430.0f));
        addChild(top, 0, kTopImageTag);
    }
}

void KXUISocialConnectLayer::removeRows() {
    // Walks every tag from the first to the last and removes repeated children too. A node whose
    // tag lies outside this range would survive a new answer and then be added a second time.
    for (int tag = kTwitterTextTag; tag <= kPopupTag; ++tag) {
        // The two buttons are items of the default menu, where rowButton put them, so they cannot
        // be found among the layer's own children.
        if (tag == kTwitterButtonTag || tag == kFacebookButtonTag) {
            if (m_defaultMenu) m_defaultMenu->removeChildByTag(tag, true);
        } else {
            while (getChildByTag(tag)) removeChildByTag(tag, true);
        }
    }
    // These pointers do not keep their nodes alive, and the nodes were just removed; null makes
    // the checks in onFacebookPicture and tableCellTouched hold until new ones are built.
    m_table = nullptr;
    m_popup = nullptr;
}

engine::Node* KXUISocialConnectLayer::rowButton(const char* image, engine::SEL_MenuHandler selector, float y, int tag) {
    engine::MenuItemSprite* button = KXUtil::menuItemImage(image, this, selector);
    button->setPosition(Point(kButtonX, y));
    addItemToDefaultMenu(button, tag);
    return button;
}

void KXUISocialConnectLayer::addRowFrame(float y, const std::string& rowText, int tag) {
    engine::Sprite* frame = KXUtil::sprite("social_notice_frame.png");
    frame->setScaleX(0.9f);
    frame->setAnchorPoint(Point(0.0f, 0.5f));
    frame->setPosition(Point(kFrameX, y));
    // The frame goes with the row's text, so a new status answer clears both.
    engine::LabelTTF* label =
        KXUtil::createLabelWithSize(rowText, kRowTextFontSize, Size(kRowTextWidth, 0.0f), engine::TextAlignment::Left);
    label->setAnchorPoint(Point(0.0f, 0.5f));
    label->setPosition(Point(kTextX, y));
    // The row node stays at its default position, so the positions of frame and label read as
    // layer coordinates, and order 1 puts the text over the frame.
    engine::Node* row = engine::Node::create();
    row->addChild(frame);
    row->addChild(label, 1);
    addChild(row, 1, tag);
}

// Picks the text for the next target not yet reached and fills in that target, not the posts left.
// With targets of 10 and 20, 9 posts give the first text with 10, 10 posts the second with 20, and
// 20 posts the complete text. The first target has to be the lower one.
std::string KXUISocialConnectLayer::postText(const char* first, const char* second, const char* complete,
                                             int count) const {
    if (count < master()->getFirstPostsTarget()) {
        return KXLocalizedString::replaceWithCount(
            KXLocalizedString::replaceWithResource(text(first), KXResourceData::kGem), master()->getFirstPostsTarget());
    }
    if (count < master()->getSecondPostsTarget()) {
        return KXLocalizedString::replaceWithCount(
            KXLocalizedString::replaceWithResource(text(second), KXResourceData::kGem),
            master()->getSecondPostsTarget());
    }
    return text(complete);
}

void KXUISocialConnectLayer::addTwitterRow(bool connected) {
    std::string rowText;
    if (connected) {
        rowButton("ShareOnTwitter.png", menu_selector(KXUISocialConnectLayer::pushTweetButton), kTwitterRowY,
                  kTwitterButtonTag);
        rowText = postText("UI_SOCIAL_CONTENT_TWITTER_TEN_POST", "UI_SOCIAL_CONTENT_TWITTER_TWENTY_POST",
                           "UI_SOCIAL_CONTENT_TWITTER_COMPLETE", m_twitterPostCount);
        engine::LabelTTF* notice = KXUtil::createLabel(text("UI_SOCIAL_CONTENT_TWITTER_ATTENTION"), kNoticeFontSize);
        notice->setAnchorPoint(Point(0.0f, 0.5f));
        notice->setPosition(Point(548.0f, 153.0f));
        // The notice has a tag of its own because it is not part of the row node and must be
        // cleared separately.
        addChild(notice, 1, kTwitterNoticeTag);
    } else {
        rowButton("LoginWithTwitter.png", menu_selector(KXUISocialConnectLayer::pushTwitterLoginButton), kTwitterRowY,
                  kTwitterButtonTag);
        // The inner call fills in the gem resource, and its result then takes the login bonus as
        // the number.
        rowText = KXLocalizedString::replaceWithNumber(
            KXLocalizedString::replaceWithResource(text("UI_SOCIAL_CONTENT_TWITTER_LOGIN"), KXResourceData::kGem),
            master()->getSocialLoginBonusGem());
    }
    addRowFrame(kTwitterRowY, rowText, kTwitterTextTag);
}

void KXUISocialConnectLayer::addFacebookRow(bool connected) {
    std::string rowText;
    if (connected) {
        rowButton("ShareOnFacebook.png", menu_selector(KXUISocialConnectLayer::pushFBPostButton), kFacebookRowY,
                  kFacebookButtonTag);
        rowText = postText("UI_SOCIAL_CONTENT_FB_TEN_POST", "UI_SOCIAL_CONTENT_FB_TWENTY_POST",
                           "UI_SOCIAL_CONTENT_FB_COMPLETE", m_facebookPostCount);
    } else {
        rowButton("LoginWithFacebook.png", menu_selector(KXUISocialConnectLayer::pushFBLoginButton), kFacebookRowY,
                  kFacebookButtonTag);
        // Once the server says the account is not connected, a friends answer that arrives late
        // stops at this flag in onFacebookFriends, until a button sets it again.
        m_connectWithFriends = false;
        rowText = KXLocalizedString::replaceWithNumber(
            KXLocalizedString::replaceWithResource(text("UI_SOCIAL_CONTENT_FB_LOGIN"), KXResourceData::kGem),
            master()->getSocialLoginBonusGem());
    }
    addRowFrame(kFacebookRowY, rowText, kFacebookTextTag);
}

// Gives the reward for the next step: the login bonus before connecting, the first bonus below the
// first target, and the second bonus from there on. It has no case for a finished network, so
// callers check the second target first.
int KXUISocialConnectLayer::gemsFor(bool connected, int count) const {
    if (!connected) return master()->getSocialLoginBonusGem();
    return count < master()->getFirstPostsTarget() ? master()->getFirstPostsTargetBonusGem()
                                                   : master()->getSecondPostsTargetBonusGem();
}

void KXUISocialConnectLayer::addGemLabels(bool twitterConnected) {
    const int second = master()->getSecondPostsTarget();
    if (m_twitterPostCount < second) {
        engine::Sprite* gems = KXUtil::createResourceLabel(gemsFor(twitterConnected, m_twitterPostCount), 30.0f,
                                                           KXResourceData::kGem, Color3B::BLACK);
        gems->setAnchorPoint(Point(1.0f, 0.5f));
        gems->setPosition(Point(kGemX, kTwitterRowY));
        addChild(gems, 2, kTwitterGemTag);
    }
    // Once Twitter has reached the second target, the Facebook label shows only while Facebook has
    // no posts. With a second target of 20, Twitter at 20 and Facebook at 5 show no label, Twitter
    // at 20 and Facebook at 0 show the Facebook one, and 19 and 5 show both.
    const bool hidden = m_twitterPostCount >= second && m_facebookPostCount != 0;
    if (m_facebookPostCount < second && !hidden) {
        engine::Sprite* gems = KXUtil::createResourceLabel(gemsFor(m_facebookConnected, m_facebookPostCount), 30.0f,
                                                           KXResourceData::kGem, Color3B::BLACK);
        gems->setAnchorPoint(Point(1.0f, 0.5f));
        gems->setPosition(Point(kGemX, kFacebookRowY));
        addChild(gems, 2, kFacebookGemTag);
    }
}

// ---- Friends -----------------------------------------------------------------------------------------------

void KXUISocialConnectLayer::setupDataSources(engine::Array* friends) {
    // A null list is replaced by an empty one, so the count below can be read without a check.
    engine::assignRetained(m_friends, friends ? friends : engine::Array::create());
    m_rowCount = static_cast<unsigned int>(m_friends->count());
    // Each friend starts with the default image, which keeps this list as long as m_friends and
    // lets rows be drawn before a picture has arrived.
    m_friendPictures.assign(m_rowCount, kDefaultFriendImage);
    // Has to change before setupFriendImage, because requestPicture stamps its request with this
    // number; otherwise the first picture of the new list would be dropped as an old one.
    ++m_friendsGeneration;
    setupFriendImage(m_friends);

    const Size cell = KXSocialCell::cellSize();
    m_table = KXTableView::create(this, Size(cell.width, kTableHeight));
    // Without a table there is no popup either; m_popup is still null from removeRows, and the
    // touch handlers check for that.
    if (!m_table) return;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(kTouchPriority);
    // Centres the table on x 640 and moves it 5 to the right: a cell width of 600 gives 640 - 300
    // + 5 = 345.
    m_table->setPosition(Point(640.0f - cell.width / 2.0f + 5.0f, 262.0f));
    addChild(m_table, 1, kFriendTableTag);
    if (KXScrollViewItem* item = KXScrollViewItem::create(m_table)) item->setTableDelegate(this);
    m_table->reloadData();

    m_popup = KXUserPopup::create();
    if (m_popup) {
        m_popup->setDelegate(this);
        // Starts at the table's right edge, so a cell width of 600 with the table at 345 puts the
        // popup at x 945. The y is replaced when a friend is tapped.
        m_popup->setPosition(Point(cell.width + m_table->getPositionX(), 100.0f));
        m_popup->setVisible(false);
        // Item 0 stays as the only usable one, matching touchPopupMenuAtIndex, which acts on no
        // other index.
        for (int item = 1; item <= 3; ++item) m_popup->setEnableItem(false, item);
        addChild(m_popup, kPopupZOrder, kPopupTag);
    }
    if (m_rowCount == 0) {
        engine::LabelTTF* none = KXUtil::createLabel(text("UI_SOCIAL_CONTENT_NO_FRIEND"), kNoFriendFontSize);
        none->setPosition(Point(640.0f, 430.0f));
        addChild(none, 1, kNoFriendTag);
    }
}

void KXUISocialConnectLayer::setupFriendImage(engine::Array* friends) {
    // Starts a new chain at the first friend; each picture that arrives for the current list moves
    // the index on and leads to the next request.
    m_pictureIndex = 0;
    if (friends && friends->count() > 0) requestPicture(0);
}

void KXUISocialConnectLayer::requestPicture(std::size_t index) {
    const auto* friendEntry = dynamic_cast<const engine::Dictionary*>(m_friends->objectAtIndex(index));
    if (!friendEntry) return;
    const std::string id = friendEntry->valueForKey("id")->text();
    // The sprite is made only to measure it, so that pictures are asked for in the size of the
    // default image they replace.
    const Size size = KXUtil::sprite(kDefaultFriendImage)->getContentSize();
    // Noted before the plugin is called, so that a callback can find its request however soon it
    // comes.
    m_pictureRequests.push_back({m_friendsGeneration, index, id});
    KXSocialAccess::setSocialPluginFlag(true);
    plugin()->requestProfilePicture(id, static_cast<int>(size.width), static_cast<int>(size.height));
}

void KXUISocialConnectLayer::onFacebookPicture(const std::string& profileId, const std::string& filePath) {
    KXSocialAccess::setSocialPluginFlag(false);
    // The callback names only the profile, so it is matched by id, and the oldest request wins
    // when the same id was asked for more than once.
    const auto asked = std::find_if(m_pictureRequests.begin(), m_pictureRequests.end(),
                                    [&](const PictureRequest& request) { return request.profileId == profileId; });
    if (asked == m_pictureRequests.end()) return;
    // Copied because erasing the entry ends the life of what the iterator points to, and the
    // values are needed below.
    const PictureRequest request = *asked;
    m_pictureRequests.erase(asked);
    // Only the picture of the current list's friend it was asked for counts: one of an older list, or of an index
    // past the list, is dropped.
    if (request.generation == m_friendsGeneration && request.index < m_friendPictures.size()) {
        m_friendPictures[request.index] = filePath;
        m_pictureIndex = request.index + 1;
        if (m_table) m_table->reloadData();
    }
    // One chain at a time: the next friend is asked for once no picture of the current list is awaited.
    const bool awaited =
        std::any_of(m_pictureRequests.begin(), m_pictureRequests.end(),
                    [&](const PictureRequest& other) { return other.generation == m_friendsGeneration; });
    // Say list 1 awaits a picture when a status answer builds list 2, which asks for its friend 0.
    // The late picture of list 1 is dropped, and as friend 0 is still awaited no second request
    // goes out; the chain goes on when friend 0's picture arrives.
    if (!awaited && m_pictureIndex < m_friendPictures.size()) requestPicture(m_pictureIndex);
}

Size KXUISocialConnectLayer::cellSizeForTable(engine::TableView* /*table*/) {
    return KXSocialCell::cellSize();
}

unsigned int KXUISocialConnectLayer::numberOfCellsInTableView(engine::TableView* /*table*/) {
    return m_rowCount;
}

engine::TableViewCell* KXUISocialConnectLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // A recycled cell is filled afresh below, so it does not keep the friend it showed before.
    auto* cell = dynamic_cast<KXSocialCell*>(table->dequeueCell());
    if (!cell) cell = KXSocialCell::create();
    // Falls back to an empty plain cell rather than handing the table a null one.
    if (!cell) return engine::TableViewCell::create();
    // The index is checked against both lists, since the cell needs an entry from each.
    if (m_friends && idx < m_friends->count() && idx < m_friendPictures.size()) {
        cell->update(dynamic_cast<const engine::Dictionary*>(m_friends->objectAtIndex(idx)), m_friendPictures[idx]);
    }
    return cell;
}

void KXUISocialConnectLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    if (!m_popup || !m_friends || !cell || cell->getIdx() >= m_friends->count()) return;
    const unsigned int idx = cell->getIdx();
    const auto* friendEntry = dynamic_cast<const engine::Dictionary*>(m_friends->objectAtIndex(idx));
    if (!friendEntry) return;
    m_popup->setItemLabel(text("UI_CLAN_BUTTON_VISIT"), 0);
    // Other players' names are shown as given.
    m_popup->setUser(friendEntry->valueForKey("userId")->text(), friendEntry->valueForKey("userName")->text(), 0);
    m_popup->setVisible(true);
    const float cellHeight = KXSocialCell::cellSize().height;
    const float tableY = table->getPositionY();
    // Rows fill from the top while y grows upwards, so the rows below the tapped one are counted.
    // With the table at 262, five rows of height 100, row 1 tapped and an offset of -200, this
    // gives 262 + 300 - 200 = 362.
    float y = tableY + static_cast<float>(m_rowCount - idx - 1) * cellHeight + table->getContentOffset().y;
    // Keeps the popup between the table's bottom and 300 below its top. The upper limit is applied
    // last, so it wins when the view is lower than 300.
    y = std::min(std::max(y, tableY), tableY + table->getViewSize().height - 300.0f);
    m_popup->setPositionY(y - 30.0f);
}

void KXUISocialConnectLayer::touchPopupMenuAtIndex(int index) {
    // An empty user id means that no friend has been put into the popup, so there is nobody to
    // visit.
    if (index != 0 || !m_popup || m_popup->getUserId().empty()) return;
    KXOthersMapLayer::replaceScene(m_popup->getUserId());
}

// ---- Twitter -----------------------------------------------------------------------------------------------

void KXUISocialConnectLayer::pushTwitterLoginButton(engine::Ref* /*sender*/) {
    KXSocialAccess::loginTwitter();
    // The result is not returned but polled; removing the timer first means a second tap restarts
    // it instead of adding to one already running.
    unschedule(schedule_selector(KXUISocialConnectLayer::checkConnection));
    schedule(schedule_selector(KXUISocialConnectLayer::checkConnection), kPollSeconds);
}

void KXUISocialConnectLayer::pushTweetButton(engine::Ref* /*sender*/) {
    KXSocialAccess::tweet(text("UI_SOCIAL_CONTENT_TWITTER_POST_DEFAULT"));
    unschedule(schedule_selector(KXUISocialConnectLayer::checkConnection));
    // Uses the same poll as the login; the state it reads tells a sent tweet from a finished
    // login.
    schedule(schedule_selector(KXUISocialConnectLayer::checkConnection), kPollSeconds);
}

void KXUISocialConnectLayer::checkConnection(float /*dt*/) {
    const int state = KXSocialAccess::getConnectionState();
    const auto stop = [this] { unschedule(schedule_selector(KXUISocialConnectLayer::checkConnection)); };
    const auto fail = [&](const char* key) {
        // The title's key is the message's key with "_TITLE" added, so a new failure text needs
        // both entries.
        engine::messageBox(text(key), text((std::string(key) + "_TITLE").c_str()));
        stopConnecting();
        stop();
    };
    switch (state) {
        case 0:
            // Nothing has been decided yet, so the timer keeps running and the state is read again
            // at the next tick.
            return;
        case 1:
            // Stopped before the server call, or the next tick could find the same state and
            // report the login twice.
            stop();
            successLoginTwitter();
            return;
        case 2:
            fail("UI_SOCIAL_DIALOG_TWITTER_LOGIN_FAILED");
            return;
        case 3:
            fail("UI_SOCIAL_DIALOG_TWITTER_LOGIN_FAILED_FOR_IOS6");
            return;
        case 4:
            fail("UI_SOCIAL_DIALOG_TWITTER_LOGIN_FAILED_NOT_ALLOW_FOR_IOS6");
            return;
        case 5:
            stop();
            successTweet();
            return;
        case 6:
            // Starts the login again and leaves the timer running, so a later tick picks up its
            // outcome.
            KXSocialAccess::loginTwitter();
            return;
        default:
            stop();
            stopConnecting();
            return;
    }
}

void KXUISocialConnectLayer::successLoginTwitter() {
    KXApiSns::connectTwitter(this, api_response_selector(KXUISocialConnectLayer::receiveSResponseForTwitterConnection),
                             KXSocialAccess::getTwitterId());
    startConnecting();
}

void KXUISocialConnectLayer::successTweet() {
    // Reports the tweet to the server. The count on screen is not raised here; it changes with the
    // status answer that follows.
    KXApiSns::tweet(this, api_response_selector(KXUISocialConnectLayer::receiveSResponseForTweet));
    startConnecting();
}

void KXUISocialConnectLayer::receiveSResponseForTwitterConnection(KXNetwork* /*network*/,
                                                                  KXApi::ResponseData* response) {
    m_pending = false;
    stopConnecting();
    if (response->status != 200) {
        showFaildLoadingLabel(true);
        return;
    }
    // Passes false, so neither a Twitter login nor a tweet brings up the reward dialog.
    requestStatus(false);
}

void KXUISocialConnectLayer::receiveSResponseForTweet(KXNetwork* network, KXApi::ResponseData* response) {
    receiveSResponseForTwitterConnection(network, response);
}

// ---- Facebook ----------------------------------------------------------------------------------------------

void KXUISocialConnectLayer::pushFBLoginButton(engine::Ref* /*sender*/) {
    if (plugin()->isFacebookLoginActive()) {
        // While the plugin still has a login, the tap ends that login and starts no new one.
        plugin()->logoutFacebook();
        return;
    }
    // Marks the login as started by the player, which lets onFacebookFriends go on to connect the
    // account at the server.
    m_connectWithFriends = true;
    m_loginRetried = false;
    KXSocialAccess::setSocialPluginFlag(true);
    plugin()->loginFacebook(false);
}

// Posting takes the whole login path again: login, user details, friends, then the connection to
// the server. The post itself is made in receiveSResponseForFBConnection, which knows it is due
// because m_facebookConnected was already true.
void KXUISocialConnectLayer::pushFBPostButton(engine::Ref* /*sender*/) {
    if (!m_facebookConnected) return;
    KXSocialAccess::setSocialPluginFlag(true);
    m_connectWithFriends = true;
    m_loginRetried = false;
    plugin()->loginFacebook(false);
}

void KXUISocialConnectLayer::finishFacebookLogin() {
    KXSocialAccess::setSocialPluginFlag(false);
    stopConnecting();
}

void KXUISocialConnectLayer::onFacebookLogin(int code) {
    switch (code) {
        case fbcode::kLoginNotAllowed:
            finishFacebookLogin();
            messageBox("UI_SOCIAL_DIALOG_FB_LOGIN_FAILED_NOT_ALLOW_FOR_IOS6",
                       "UI_SOCIAL_DIALOG_FB_LOGIN_FAILED_NOT_ALLOW_FOR_IOS6_TITLE");
            return;
        case fbcode::kLoginDenied:
            finishFacebookLogin();
            messageBox("UI_SOCIAL_DIALOG_FB_LOGIN_FAILED_DENY", "UI_SOCIAL_DIALOG_FB_LOGIN_FAILED_DENY_TITLE");
            return;
        case fbcode::kLoginFailed:
            finishFacebookLogin();
            messageBox("UI_SOCIAL_DIALOG_FB_LOGIN_FAILED", "UI_SOCIAL_DIALOG_FB_LOGIN_FAILED_TITLE");
            return;
        case fbcode::kLoginSuccess:
            // A success without a login behind it is retried once; a plugin that keeps saying so would loop.
            if (!plugin()->isFacebookLoginActive() && !m_loginRetried) {
                m_loginRetried = true;
                plugin()->loginFacebook(false);
            }
            // Success neither clears the plugin flag nor calls the server; the chain continues in
            // onFacebookUserDetails.
            return;
        case fbcode::kLoginCancelled:
            finishFacebookLogin();
            return;
        default:
            stopConnecting();
            return;
    }
}

void KXUISocialConnectLayer::onFacebookUserDetails(int code, social::FacebookUser* user, const std::string& message) {
    if (!user || code != fbcode::kUserDetails) {
        // The plugin's text is shown as it came.
        engine::messageBox(message, "Facebook User Details");
        return;
    }
    // Has to be set before the friends arrive, because onFacebookFriends then sends the current
    // profile's id to the server.
    plugin()->setCurrentUser(user);
    plugin()->requestFriends(0, 0);
}

void KXUISocialConnectLayer::onFacebookFriends(int code, engine::Array* friends) {
    KXSocialAccess::setSocialPluginFlag(false);
    if (code == fbcode::kFriendsError) {
        engine::messageBox("エラーが発生しました", "フレンド情報取得");
        return;
    }
    if (code != fbcode::kFriends || !friends) {
        stopConnecting();
        return;
    }
    // Friends that arrive without a tap on one of the Facebook buttons are ignored, and clearing
    // the flag below makes one tap lead to one connection request.
    if (!m_connectWithFriends) return;
    m_connectWithFriends = false;
    // The plugin's friends go to the server only; the list on screen comes from the server's next
    // status answer.
    KXApiSns::connectFacebook(this, api_response_selector(KXUISocialConnectLayer::receiveSResponseForFBConnection),
                              plugin()->getCurrentProfileId(), friends);
    startConnecting();
}

void KXUISocialConnectLayer::receiveSResponseForFBConnection(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    m_pending = false;
    stopConnecting();
    if (response->status != 200) {
        showFaildLoadingLabel(true);
        return;
    }
    // Still the state of the last status answer: false after a first login, which then asks for
    // the reward dialog, and true when sharing, which makes the wall post now and leaves the
    // dialog to the answer after it.
    const bool posting = m_facebookConnected;
    requestStatus(!posting);
    if (posting) {
        KXSocialAccess::setSocialPluginFlag(true);
        plugin()->postOnWall("heading", "caption", "message", "description");
    }
}

void KXUISocialConnectLayer::onFacebookWallPost(int code) {
    KXSocialAccess::setSocialPluginFlag(false);
    // With any other code nothing was posted, so the server is not told and no status is asked
    // for.
    if (code != fbcode::kWallPosted) {
        stopConnecting();
        return;
    }
    KXApiSns::postToWall(this, api_response_selector(KXUISocialConnectLayer::receiveSResponseForPostWall));
    startConnecting();
}

void KXUISocialConnectLayer::receiveSResponseForPostWall(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    m_pending = false;
    stopConnecting();
    if (response->status != 200) {
        showFaildLoadingLabel(true);
        return;
    }
    // The server has the post by now, so the new status carries its count, and true makes that
    // answer show the reward dialog.
    requestStatus(true);
}
