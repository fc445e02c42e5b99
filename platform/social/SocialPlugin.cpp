/*
 * Plays back scripted social-network answers through a single shared plugin object. A request is
 * logged by record(), which moves the next batch queued for that kind of call into the pending
 * list and hooks deliverFrame into the scheduler. Each frame counts the pending reports down and
 * passes the due ones to deliver(), which turns them into listener callbacks. The hook exists only
 * while reports wait, so batches must be queued before the request they answer.
 */
#include "social/SocialPlugin.h"

#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace social {

namespace {
SocialPlugin* s_instance = nullptr;
}

// The user comes back autoreleased: whoever wants to keep it must retain it, as setCurrentUser
// does.
FacebookUser* FacebookUser::create(const std::string& id, const std::string& name) {
    auto* user = new FacebookUser();
    user->m_id = id;
    user->m_name = name;
    user->autorelease();
    return user;
}

SocialPlugin* SocialPlugin::getInstance() {
    if (!s_instance) s_instance = new SocialPlugin();
    return s_instance;
}

// Unhooks first, so that the scheduler no longer calls this object and its retained scheduler is
// given back before the singleton's reference goes.
void SocialPlugin::destroyInstance() {
    if (!s_instance) return;
    s_instance->setFrameHook(false);
    s_instance->release();
    s_instance = nullptr;
}

SocialPlugin::~SocialPlugin() {
    engine::safeRelease(m_currentUser);
}

// One call uses up one batch, whole. With two login batches queued, the first login takes the
// first, the second takes the second, and a third is only logged.
void SocialPlugin::record(Call call, std::vector<std::string> arguments) {
    m_calls.push_back({call, std::move(arguments)});
    auto queued = m_queued.find(call);
    if (queued != m_queued.end() && !queued->second.empty()) {
        for (Report& report : queued->second.front()) m_pending.push_back(std::move(report));
        queued->second.pop_front();
    }
    // Runs even when this call added nothing: reports still waiting from earlier calls then get
    // their hook on the present director's scheduler.
    setFrameHook(!m_pending.empty());
}

void SocialPlugin::loginFacebook(bool withPublishPermission) {
    record(Call::Login, {withPublishPermission ? "publish" : "read"});
}

// The flag drops at once, whereas a login raises it only when its success report is delivered. The
// current user is left as it is.
void SocialPlugin::logoutFacebook() {
    m_loginActive = false;
    record(Call::Logout, {});
}

// deliver() does not call this, so a user details report alone leaves the current user unchanged.
void SocialPlugin::setCurrentUser(FacebookUser* user) {
    engine::assignRetained(m_currentUser, user);
}

std::string SocialPlugin::getCurrentProfileId() const {
    return m_currentUser ? m_currentUser->getProfileId() : std::string();
}

void SocialPlugin::requestFriends(int from, int limit) {
    record(Call::Friends, {std::to_string(from), std::to_string(limit)});
}

void SocialPlugin::requestProfilePicture(const std::string& profileId, int width, int height) {
    record(Call::Picture, {profileId, std::to_string(width), std::to_string(height)});
}

void SocialPlugin::postOnWall(const std::string& heading, const std::string& caption, const std::string& message,
                              const std::string& description) {
    record(Call::WallPost, {heading, caption, message, description});
}

void SocialPlugin::queueReports(Call call, std::vector<Report> reports) {
    m_queued[call].push_back(std::move(reports));
}

void SocialPlugin::deliverFrame(float /*dt*/) {
    // Reports that become due are delivered in queue order; a listener may make new calls meanwhile, whose
    // reports wait at least one more frame.
    std::vector<Report> due;
    // framesLater counts calls of this method: 1 becomes 0 and is due now, 3 is delivered on the
    // third call. Zero or less is due on the first.
    std::vector<Report> waiting;
    for (Report& report : m_pending) {
        (--report.framesLater <= 0 ? due : waiting).push_back(std::move(report));
    }
    // Replaced before any listener runs, so that reports from calls made inside a callback join
    // the new list and are not lost.
    m_pending = std::move(waiting);
    // A listener may call destroyInstance, which drops the singleton's reference; this one keeps
    // the object alive until the loop and the check after it are done.
    retain();
    for (const Report& report : due) deliver(report);
    // Checked after the callbacks, since they may have added reports that still need the hook.
    if (m_pending.empty()) setFrameHook(false);
    release();
}

void SocialPlugin::deliver(const Report& report) {
    // Comes before the listener check, so the login counts even with nobody listening, and a
    // listener already sees it as active. Other login codes leave the flag alone.
    if (report.kind == Report::Kind::Login && report.code == code::kLoginSuccess) m_loginActive = true;
    if (!m_listener) return;
    switch (report.kind) {
        case Report::Kind::Login:
            m_listener->onFacebookLogin(report.code);
            break;
        case Report::Kind::UserDetails: {
            FacebookUser* user =
                report.code == code::kUserDetails ? FacebookUser::create(report.userId, report.userName) : nullptr;
            m_listener->onFacebookUserDetails(report.code, user, report.message);
            break;
        }
        case Report::Kind::Friends: {
            // Null marks a failure; a successful answer without friends gives an empty array.
            engine::Array* friends = nullptr;
            if (report.code == code::kFriends) {
                friends = engine::Array::create();
                for (const auto& [id, name] : report.friends) friends->addObject(FacebookUser::create(id, name));
            }
            m_listener->onFacebookFriends(report.code, friends);
            break;
        }
        case Report::Kind::WallPost:
            m_listener->onFacebookWallPost(report.code);
            break;
        case Report::Kind::Picture:
            m_listener->onFacebookPicture(report.profileId, report.filePath);
            break;
    }
}

void SocialPlugin::setFrameHook(bool on) {
    // The scheduler hooked into is kept, so unhooking never needs a director (which may be gone already) and
    // a director made anew since gets the hook again.
    engine::Scheduler* current = on ? engine::Director::getInstance()->getScheduler() : nullptr;
    if (m_scheduler == current) return;
    // Unhook while the old scheduler is still retained: assignRetained may drop the last reference
    // to it.
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
    engine::assignRetained(m_scheduler, current);
    if (current) current->scheduleUpdate(schedule_selector(SocialPlugin::deliverFrame), this, 0, false);
}

SocialPlugin::Report SocialPlugin::loginReport(int code) {
    Report report;
    report.kind = Report::Kind::Login;
    report.code = code;
    return report;
}

SocialPlugin::Report SocialPlugin::userDetailsReport(const std::string& id, const std::string& name) {
    Report report;
    report.kind = Report::Kind::UserDetails;
    report.code = code::kUserDetails;
    report.userId = id;
    report.userName = name;
    return report;
}

// Only a UserDetails report hands its message to the listener. Login, Friends and WallPost pass on
// the code alone, and Picture passes neither.
SocialPlugin::Report SocialPlugin::failureReport(Report::Kind kind, int code, const std::string& message) {
    Report report;
    report.kind = kind;
    report.code = code;
    report.message = message;
    return report;
}

SocialPlugin::Report SocialPlugin::friendsReport(std::vector<std::pair<std::string, std::string>> friends) {
    Report report;
    report.kind = Report::Kind::Friends;
    report.code = code::kFriends;
    report.friends = std::move(friends);
    return report;
}

SocialPlugin::Report SocialPlugin::wallPostReport(int code) {
    Report report;
    report.kind = Report::Kind::WallPost;
    report.code = code;
    return report;
}

// The code stays 0, as the picture callback takes none.
SocialPlugin::Report SocialPlugin::pictureReport(const std::string& profileId, const std::string& filePath) {
    Report report;
    report.kind = Report::Kind::Picture;
    report.profileId = profileId;
    report.filePath = filePath;
    return report;
}

}  // namespace social
