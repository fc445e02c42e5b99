#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Array;
class Scheduler;
}  // namespace engine

namespace social {

// A Facebook account as the plugin reports it: the current user, or one of its friends.
class FacebookUser : public engine::Ref {
public:
    static FacebookUser* create(const std::string& id, const std::string& name);
    const std::string& getId() const { return m_id; }
    const std::string& getName() const { return m_name; }
    // The id the profile pictures and the server use; for this plugin the same as the account id.
    const std::string& getProfileId() const { return m_id; }

private:
    std::string m_id;
    std::string m_name;
};

namespace code {
constexpr int kLoginNotAllowed = 105;
constexpr int kLoginDenied = 107;
constexpr int kLoginSuccess = 200;
constexpr int kLoginFailed = 201;
constexpr int kLoginCancelled = 202;
constexpr int kUserDetails = 211;
constexpr int kWallPosted = 302;
constexpr int kFriendsError = 650;
constexpr int kFriends = 651;
}  // namespace code

class FacebookListener {
public:
    virtual ~FacebookListener() = default;
    virtual void onFacebookLogin(int /*code*/) {}
    // user is set with code 211; otherwise message explains the failure.
    virtual void onFacebookUserDetails(int /*code*/, FacebookUser* /*user*/, const std::string& /*message*/) {}
    // friends (of FacebookUser, in the service's order) is set with code 651.
    virtual void onFacebookFriends(int /*code*/, engine::Array* /*friends*/) {}
    virtual void onFacebookWallPost(int /*code*/) {}
    virtual void onFacebookPicture(const std::string& /*profileId*/, const std::string& /*filePath*/) {}
};

// The social-network plugin. The service answers asynchronously, so every report reaches the listener on a
// later frame, never inside the call that caused it. Headless, the answers are scripted: a test queues, per
// kind of call, what the next call of that kind produces; a call with nothing queued produces no report.
class SocialPlugin : public engine::Ref {
public:
    enum class Call { Login, Logout, Friends, Picture, WallPost };
    struct Report {
        enum class Kind { Login, UserDetails, Friends, WallPost, Picture } kind = Kind::Login;
        int code = 0;
        std::string message;
        std::string userId, userName;                              // user details
        std::vector<std::pair<std::string, std::string>> friends;  // (id, name), friends
        std::string profileId, filePath;                           // picture
        int framesLater = 1;
    };
    struct RecordedCall {
        Call call;
        std::vector<std::string> arguments;
    };

    static SocialPlugin* getInstance();
    static void destroyInstance();

    void setFacebookListener(FacebookListener* listener) { m_listener = listener; }
    void clearFacebookListener() { m_listener = nullptr; }
    FacebookListener* getFacebookListener() const { return m_listener; }

    bool isFacebookLoginActive() const { return m_loginActive; }
    void loginFacebook(bool withPublishPermission);
    void logoutFacebook();
    void setCurrentUser(FacebookUser* user);
    FacebookUser* getCurrentUser() const { return m_currentUser; }
    std::string getCurrentProfileId() const;
    // limit 0: no limit.
    void requestFriends(int from, int limit);
    void requestProfilePicture(const std::string& profileId, int width, int height);
    void postOnWall(const std::string& heading, const std::string& caption, const std::string& message,
                    const std::string& description);

    // Test side.
    void queueReports(Call call, std::vector<Report> reports);
    void queueReport(Call call, Report report) { queueReports(call, {std::move(report)}); }
    const std::vector<RecordedCall>& recordedCalls() const { return m_calls; }
    void clearRecordedCalls() { m_calls.clear(); }
    void setFacebookLoginActive(bool active) { m_loginActive = active; }
    std::size_t pendingReportCount() const { return m_pending.size(); }
    // One frame of the service: delivers the reports that are due (the scheduler calls it while any wait).
    void deliverFrame(float dt = 0.0f);

    static Report loginReport(int code);
    static Report userDetailsReport(const std::string& id, const std::string& name);
    static Report failureReport(Report::Kind kind, int code, const std::string& message);
    static Report friendsReport(std::vector<std::pair<std::string, std::string>> friends);
    static Report wallPostReport(int code);
    static Report pictureReport(const std::string& profileId, const std::string& filePath);

private:
    SocialPlugin() = default;
    ~SocialPlugin() override;
    void record(Call call, std::vector<std::string> arguments);
    void deliver(const Report& report);
    void setFrameHook(bool on);

    FacebookListener* m_listener = nullptr;
    bool m_loginActive = false;
    FacebookUser* m_currentUser = nullptr;
    std::map<Call, std::deque<std::vector<Report>>> m_queued;
    std::vector<Report> m_pending;
    std::vector<RecordedCall> m_calls;
    engine::Scheduler* m_scheduler = nullptr;  // retained while reports wait
};

}  // namespace social
