/*
 * Declares a tab that sits between three sources of events: its own menu buttons, the answers of
 * the game server and the callbacks of the Facebook plugin. A press and its result arrive in
 * separate calls, so whatever has to outlast the wait is kept in members. The layer is also data
 * source and delegate of the friend table. Friends, pictures and open picture requests belong
 * together by index and list generation, so they have to change together.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/KXApi.h"
#include "engine/ui/TableView.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXTabView.h"
#include "shell/KXUserPopup.h"
#include "social/SocialPlugin.h"

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

class KXNetwork;
class KXSocialAccess;

// The social tab: connects Twitter (through the host) and Facebook (through the social plugin), pays gems for
// connecting and for posts up to two targets per network (the server counts), and lists the Facebook friends who
// play, each with a visit.
class KXUISocialConnectLayer : public KXUITab,
                               public social::FacebookListener,
                               public engine::TableViewDataSource,
                               public engine::TableViewDelegate,
                               public KXUserPopupDelegate,
                               public KXAppLifecycleListener {
public:
    // Handed to the base class by the constructor, before init() runs.
    static constexpr int kTouchPriority = -110;
    // The tags from here to kConnectingTag are all different. A new child needs an unused number,
    // or a lookup by tag could return the wrong node.
    static constexpr int kTwitterTextTag = 0;
    static constexpr int kTwitterButtonTag = 1;
    static constexpr int kTwitterNoticeTag = 2;
    static constexpr int kTwitterGemTag = 3;
    static constexpr int kFacebookTextTag = 4;
    static constexpr int kFacebookButtonTag = 5;
    static constexpr int kFacebookGemTag = 6;
    static constexpr int kTopImageTag = 7;
    static constexpr int kNoFriendTag = 8;
    static constexpr int kFriendTableTag = 9;
    static constexpr int kPopupTag = 10;
    static constexpr int kConnectingTag = 9813;
    static constexpr float kPollSeconds = 0.5f;
    static constexpr float kTableHeight = 340.0f;

    static KXUISocialConnectLayer* create() { return engine::createWithInit<KXUISocialConnectLayer>(); }

    // The other members get their values from the initialisers below, so the state is defined even
    // if init() stops early.
    KXUISocialConnectLayer() : KXUITab(kTouchPriority) {}
    ~KXUISocialConnectLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The four push methods have the menu selector's signature, which is what rowButton() takes as
    // its selector.
    void pushTwitterLoginButton(engine::Ref* sender);
    void pushTweetButton(engine::Ref* sender);
    void pushFBLoginButton(engine::Ref* sender);
    void pushFBPostButton(engine::Ref* sender);
    void checkConnection(float dt);
    void successLoginTwitter();
    void successTweet();

    void receiveSResponseForCheck(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForTwitterConnection(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForTweet(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForFBConnection(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForPostWall(KXNetwork* network, KXApi::ResponseData* response);

    void setupDataSources(engine::Array* friends);
    void setupFriendImage(engine::Array* friends);

    void onFacebookLogin(int code) override;
    void onFacebookUserDetails(int code, social::FacebookUser* user, const std::string& message) override;
    void onFacebookFriends(int code, engine::Array* friends) override;
    void onFacebookWallPost(int code) override;
    void onFacebookPicture(const std::string& profileId, const std::string& filePath) override;

    // The table pulls its content: it asks for the number of rows and then for a cell by index, so
    // both answers must describe the same friend list.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void touchPopupMenuAtIndex(int index) override;

    // Both lifecycle events are accepted and ignored, so neither changes the tab's state.
    void onEnterBackground() override {}
    void onEnterForeground() override {}

    bool isPending() const { return m_pending; }
    int getTwitterPostCount() const { return m_twitterPostCount; }
    int getFacebookPostCount() const { return m_facebookPostCount; }
    bool isFacebookConnected() const { return m_facebookConnected; }
    unsigned int getRowCount() const { return m_rowCount; }
    // A reference to the layer's own vector: it changes with the layer and must not be kept beyond
    // its life.
    const std::vector<std::string>& getFriendPictures() const { return m_friendPictures; }
    engine::TableView* getTable() const { return m_table; }
    KXUserPopup* getPopup() const { return m_popup; }

private:
    // A picture asked of the plugin: which friend of which friend list.
    struct PictureRequest {
        // Compared with m_friendsGeneration. If a picture is asked for under generation 1 and a
        // new list makes it 2, the late answer must not land on a friend of the new list.
        int generation;
        std::size_t index;
        // onFacebookPicture() brings a profile id and a path but no index, so this id is what
        // links an answer to its request.
        std::string profileId;
    };

    void requestStatus(bool showRewardDialog);
    void startConnecting();
    void stopConnecting();
    void removeRows();
    void addTwitterRow(bool connected);
    void addFacebookRow(bool connected);
    void addGemLabels(bool twitterConnected);
    void addRowFrame(float y, const std::string& text, int tag);
    engine::Node* rowButton(const char* image, engine::SEL_MenuHandler selector, float y, int tag);
    // The count is a parameter here and in gemsFor(), so one method can serve both networks, each
    // with its own counter.
    std::string postText(const char* first, const char* second, const char* complete, int count) const;
    int gemsFor(bool connected, int count) const;
    void requestPicture(std::size_t index);
    void finishFacebookLogin();

    bool m_pending = false;
    int m_requestSeq = 0;
    // This reference is the layer's own: it has to be given back when the list is replaced and
    // when the layer goes.
    engine::Array* m_friends = nullptr;  // retained
    engine::TableView* m_table = nullptr;
    KXSocialAccess* m_access = nullptr;
    int m_twitterPostCount = 0;
    int m_facebookPostCount = 0;
    bool m_facebookConnected = false;
    bool m_connectWithFriends = false;
    bool m_showRewardDialog = false;
    unsigned int m_rowCount = 0;
    std::vector<std::string> m_friendPictures;
    std::size_t m_pictureIndex = 0;
    KXUserPopup* m_popup = nullptr;
    // A friend list is one generation; a picture of an older one, or past its end, is dropped.
    int m_friendsGeneration = 0;
    // A queue instead of a single slot, so several requests can be open at once, even for the same
    // profile under two generations.
    std::deque<PictureRequest> m_pictureRequests;
    bool m_loginRetried = false;
};
