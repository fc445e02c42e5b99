/*
 * Runs the game's HTTP traffic one exchange at a time, driven by two scheduler timers. sendRequest
 * numbers and queues a request, checkRequest hands the front one to a pool thread when nothing is
 * in flight, and checkResult polls for the answer. applyAnswer then picks a maintenance page, the
 * title screen, a retry or the caller's callback. Sequence numbers tie these steps to the discard
 * list, which names requests whose answers must not reach their callbacks. The queue and lists
 * have no lock, so they belong to the scheduler's thread; getResponseWithRequest bypasses them and
 * blocks its caller.
 */
#include "core/KXNetwork.h"

#include <Poco/Net/Context.h>
#include <Poco/Net/RejectCertificateHandler.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Path.h>
#include <Poco/URI.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXNetworkScreens.h"
#include "core/KXWritableFiles.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/file/FileUtils.h"

namespace {

KXNetwork* s_sharedNetwork = nullptr;

// Cap on the time since the last send, also used as its starting value so that the first request
// need not wait out the send spacing.
constexpr float kMaxTimeSinceLastSend = 10000.0f;
constexpr float kDeferredTitleDelay = 0.1f;
// Sequence numbers run from 0 to 9999 and then start again at 0. A number left on the discard list
// would therefore swallow the answer of a later request, which is why each finished request is
// taken off it.
constexpr int kSequenceModulo = 10000;
// The forum poll runs on its own timer; it says nothing about the player being there.
constexpr int kIdleNeutralType = KXApi::kGuildReadForum;

// Anonymous and null suites would leave the server unchecked.
const char* const kCipherList = "ALL:!ADH:!LOW:!EXP:!MD5:!aNULL:!eNULL:@STRENGTH";
const char* const kCertificateBundle = KXWritableFiles::kCertificateBundle;

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// The bundle we shipped, never a downloaded file of the same name: trust must not come from the network.
std::string readPackagedFile(const std::string& name) {
    // An empty root means the working directory. A file that cannot be opened gives an empty
    // string, and addTrustedCertificates then adds nothing.
    std::string root = engine::FileUtils::getInstance()->getResourceRoot();
    std::ifstream in(Poco::Path(Poco::Path::forDirectory(root.empty() ? "." : root), name).toString(),
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void addTrustedCertificates(SSL_CTX* context, const std::string& pem) {
    static const std::string kBegin = "-----BEGIN CERTIFICATE-----";
    static const std::string kEnd = "-----END CERTIFICATE-----";
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    // Each block from BEGIN to END is parsed on its own, so one that cannot be read is skipped and
    // the next still counts. A BEGIN without an END stops the scan.
    for (std::size_t position = 0;;) {
        std::size_t begin = pem.find(kBegin, position);
        if (begin == std::string::npos) return;
        std::size_t end = pem.find(kEnd, begin);
        if (end == std::string::npos) return;
        end += kEnd.size();
        // The BIO reads straight from pem without copying, so the string must outlive it.
        BIO* bio = BIO_new_mem_buf(pem.data() + begin, static_cast<int>(end - begin));
        X509* certificate = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        if (certificate) {
            X509_STORE_add_cert(store, certificate);
            // The store holds its own reference to the certificate, so ours is released here.
            X509_free(certificate);
        }
        if (bio) BIO_free(bio);
        position = end;
    }
}

void setUpClientContext() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a set-up that failed is not tried again in this process.
    done = true;
    try {
        Poco::Net::initializeSSL();
        Poco::Net::Context::Ptr context = new Poco::Net::Context(
            Poco::Net::Context::CLIENT_USE, "", "", "", Poco::Net::Context::VERIFY_RELAXED, 9, false, kCipherList);
        Poco::SharedPtr<Poco::Net::InvalidCertificateHandler> reject = new Poco::Net::RejectCertificateHandler(false);
        Poco::Net::SSLManager::instance().initializeClient(nullptr, reject, context);
        addTrustedCertificates(context->sslContext(), readPackagedFile(kCertificateBundle));
    } catch (...) {
        // The context keeps what was added; an exchange it cannot verify ends as no answer.
    }
}

// A request to the game server carries a relative path; downloads and static pages carry a full URL.
bool isGameServerRequest(const KXApi::RequestData& request) {
    try {
        return Poco::URI(request.request->getURI()).getHost().empty();
    } catch (...) {
        // An address that cannot be parsed counts as foreign, so the session cookie is not sent
        // with it.
        return false;
    }
}

int intFromBody(engine::Dictionary* body, const char* key) {
    const engine::String* value = body ? body->valueForKey(key) : nullptr;
    return value ? value->intValue() : 0;
}

void forgetDestroyedTarget(engine::Ref* target) {
    // Goes through the global pointer, so objects destroyed after the purge are ignored.
    if (s_sharedNetwork) s_sharedNetwork->forgetTarget(target);
}

// Kept outside the network object, so an observer can be set before the network exists and
// outlasts a purge.
std::function<void(const KXApi::ResponseData&)>& answerObserver() {
    static std::function<void(const KXApi::ResponseData&)> observer;
    return observer;
}

}  // namespace

KXNetworkScreens& KXNetworkScreens::hooks() {
    static KXNetworkScreens screens;
    return screens;
}

KXNetwork* KXNetwork::sharedNetrork() {
    if (!s_sharedNetwork) {
        s_sharedNetwork = new KXNetwork();
        // The shared pointer is already set at this point, so code reached from the set-up that
        // asks for the network gets this object and does not build a second.
        s_sharedNetwork->setUp();
        s_sharedNetwork->m_cache.load();
    }
    return s_sharedNetwork;
}

KXNetwork* KXNetwork::existingNetwork() {
    return s_sharedNetwork;
}

void KXNetwork::purgeSharedNetwork() {
    if (!s_sharedNetwork) return;
    KXNetwork* network = s_sharedNetwork;
    // Cleared before the teardown, so destruction handlers and page callbacks that run meanwhile
    // find no network. The timers must go before the release, or the scheduler could call a
    // deleted object.
    s_sharedNetwork = nullptr;
    scheduler()->unscheduleAllForTarget(network);
    network->release();
}

KXNetwork::~KXNetwork() {
    // A running exchange still uses its connection object.
    for (PendingResult& pending : m_pending) pending.result.wait();
}

void KXNetwork::setUp() {
    setUpClientContext();
    engine::Ref::setDestructionHandler(forgetDestroyedTarget);
    m_timeSinceLastSend = kMaxTimeSinceLastSend;
    // Polling for answers starts here and runs on; the timer for sending is armed by the first
    // sendRequest.
    scheduler()->schedule(schedule_selector(KXNetwork::checkResult), this, kCheckInterval, false);
}

void KXNetwork::sendRequest(KXApi::RequestData request) {
    // Even a dropped request takes a number, so a caller that remembers "its" number never holds another's.
    incrementSequence();
    // While blocked, only a login may enter the queue; its answer lifts the block in applyAnswer.
    if (m_blocked && request.type != KXApi::kLogin) return;
    if (!m_checkArmed) reScheduleCheckRequest(kCheckInterval);
    request.sequence = m_sequence;
    // Lets forgetTarget clear the pointer if the object dies before its answer comes.
    if (request.target) request.target->watchDestruction();
    if (request.front) {
        m_requests.push_front(std::move(request));
    } else {
        m_requests.push_back(std::move(request));
    }
}

bool KXNetwork::isOverIdleLimit() const {
    // A missing constant reads -1; that means no limit, not a session that is always over it.
    int limit = KXGameParameter::sharedParameter()->getNoMatchingTime();
    return limit > 0 && m_idleTime > static_cast<float>(limit);
}

void KXNetwork::checkRequest(float dt) {
    m_timeSinceLastSend = std::min(m_timeSinceLastSend + dt, kMaxTimeSinceLastSend);
    m_idleTime += dt;
    // Worked out at each check: a login resets the idle time, and with it the limit.
    bool overLimit = isOverIdleLimit();
    // An absent player is sent to the title as soon as the limit is passed, even with an empty
    // queue. Otherwise this waits until a request other than a login is next: with a limit of 600,
    // an idle time of 601 does nothing until then.
    if (overLimit && m_absent) {
        openSessionExceeded();
        return;
    }
    if (m_requests.empty() || m_inFlight) return;
    const KXApi::RequestData& next = m_requests.front();
    if (overLimit && next.type != KXApi::kLogin) {
        openSessionExceeded();
        return;
    }
    // A type that may not repeat freely waits at the head of the queue and holds back those behind
    // it, so the order is kept.
    if (!KXApi::isEnableRepeat(next.type) && m_timeSinceLastSend < kSendSpacing) return;
    // Copied before the pop, because next refers to the element being removed.
    KXApi::RequestData request = next;
    m_requests.pop_front();
    startExchange(std::move(request));
}

void KXNetwork::startExchange(KXApi::RequestData request) {
    // The session goes only to the game server, and once: a retried request must not carry it twice.
    if (!m_sessionKey.empty() && isGameServerRequest(request)) {
        request.request->erase(Poco::Net::HTTPRequest::COOKIE);
        Poco::Net::NameValueCollection cookies;
        cookies.add("session", m_sessionKey);
        request.request->setCookies(cookies);
    }
    auto connection = std::make_unique<KXAsyncConnection>();
    std::unique_ptr<Poco::ActiveResult<KXApi::ResponseData>> result;
    try {
        result = std::make_unique<Poco::ActiveResult<KXApi::ResponseData>>(connection->asyncSend(request));
    } catch (const Poco::Exception&) {
        // No pool thread free right now: the request stays first in line for the next check.
        m_requests.push_front(std::move(request));
        return;
    }
    // The state changes only once the exchange has started, so a failed start leaves the timers
    // and flags as they were. The sequence and type are read before the request is moved into the
    // pending list.
    m_inFlightSequence = request.sequence;
    m_inFlight = true;
    m_timeSinceLastSend = 0.0f;
    if (request.type != kIdleNeutralType) m_idleTime = 0.0f;
    m_pending.push_back(PendingResult{std::move(connection), *result, std::move(request)});
    // A retry may have stretched this timer to its waiting time; this brings back the normal
    // interval.
    reScheduleCheckRequest(kCheckInterval);
}

bool KXNetwork::isResultReady() const {
    return !m_pending.empty() && m_pending.front().result.available();
}

KXApi::ResponseData KXNetwork::takeAnswer(PendingResult& pending) const {
    if (!pending.result.failed()) return pending.result.data();
    // The exchange never throws; should the pool thread fail anyway, the caller still hears of it.
    KXApi::ResponseData answer;
    // Rebuilt from the request, so a failed thread's answer takes the same path through
    // applyAnswer and still finds its callback.
    answer.type = pending.request.type;
    answer.target = pending.request.target;
    answer.callback = pending.request.callback;
    answer.request = pending.request;
    return answer;
}

void KXNetwork::checkResult(float) {
    if (!isResultReady()) return;
    // The entry owns its connection; it goes when this poll ends, whatever the answer was.
    PendingResult pending = std::move(m_pending.front());
    m_pending.pop_front();
    // Cleared before the answer is applied, so a callback that discards connections no longer
    // finds this one in flight.
    m_inFlight = false;
    KXApi::ResponseData answer = takeAnswer(pending);
    // The worker copied the target when it started; only this side hears that the target has gone since.
    answer.target = answer.request.target = pending.request.target;
    // The observer sees each answer before retries and discards are sorted out, so one request can
    // show up several times.
    if (answerObserver()) answerObserver()(answer);
    applyAnswer(answer);
}

void KXNetwork::setAnswerObserver(std::function<void(const KXApi::ResponseData&)> observer) {
    answerObserver() = std::move(observer);
}

void KXNetwork::applyAnswer(KXApi::ResponseData& answer) {
    const KXApi::RequestData& request = answer.request;
    // Read and cleared in one step, so the mark affects this answer and not the next one.
    const bool abandoned = std::exchange(m_inFlightAbandoned, false);
    if (answer.status == 503 && isGameServerRequest(request)) {
        removeDiscardSequence(request.sequence);
        enterMaintenance(answer);
        return;
    }
    if (answer.status == 403 && KXApi::getServerStatus(answer.body) == "LockedByBattle") {
        removeDiscardSequence(request.sequence);
        block();
        replaceOpeningScene();
        return;
    }
    // Whoever discarded everything has left the session behind; sent again, the old write would land in the next.
    if (answer.status == KXApi::kNoAnswer && request.retry && !abandoned && ++m_retryCount <= kMaxRetryCount) {
        // Back to the front under its old number: the queue keeps its order, and a discard by
        // sequence still finds the request.
        m_requests.push_front(request);
        reScheduleCheckRequest(static_cast<float>(calcReconnectTime(m_retryCount)));
        return;
    }
    // A login answer that gets this far lifts the block, whatever its status.
    if (request.type == KXApi::kLogin) m_blocked = false;
    // Done before the discard check and the callback: the session counts even if nobody wants the
    // answer, and requests sent by the callback already go out with it.
    if (answer.status == 200 && (request.type == KXApi::kLogin || request.type == KXApi::kRegister)) {
        setSessionkey(answer);
        takeLoginAnswer(answer);
    }
    if (isDiscardConnection(request.sequence)) {
        removeDiscardSequence(request.sequence);
    } else if (answer.target && answer.callback) {
        (answer.target->*answer.callback)(this, &answer);
    }
}

// Drops what is queued and marks the running exchange as abandoned; until a login is answered,
// sendRequest takes nothing else.
void KXNetwork::block() {
    m_blocked = true;
    discardAllConnection();
}

void KXNetwork::enterMaintenance(const KXApi::ResponseData& answer) {
    block();
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    if (screens.removeLoadingLayer) screens.removeLoadingLayer();
    std::string page = KXApi::getStaticServerUrl() + KXApi::getLocalizedStaticResourcePath() + "/maintenance.html";
    // The page's callback captures nothing and asks for the global pointer, since the network may
    // be purged while the page is open.
    bool opened = screens.openMaintenancePage && screens.openMaintenancePage(page, [] {
        if (s_sharedNetwork) s_sharedNetwork->deferredReplaceOpening();
    });
    // The notice is the fallback for a page that could not be opened; a time missing from the body
    // is passed as 0.
    if (opened || !screens.showMaintenanceNotice) return;
    engine::Dictionary* body = KXJson::parseJsonToDictionary(answer.body);
    screens.showMaintenanceNotice(intFromBody(body, "startedAt"), intFromBody(body, "finishedAt"));
}

void KXNetwork::takeLoginAnswer(const KXApi::ResponseData& answer) {
    engine::Dictionary* body = KXJson::parseJsonToDictionary(answer.body);
    const engine::String* id = body ? body->valueForKey("id") : nullptr;
    // An answer without an id clears the previous user's id.
    m_userId = id ? id->text() : "";
}

void KXNetwork::setSessionkey(const KXApi::ResponseData& response) {
    for (const Poco::Net::HTTPCookie& cookie : response.cookies) {
        // Without a session cookie the old key stays in use; of several, the last one wins.
        if (cookie.getName() == "session") m_sessionKey = cookie.getValue();
    }
}

// A queued GET is simply removed, while a queued write is still sent and loses only its answer. A
// request already in flight cannot be recalled, so its number goes on the discard list.
void KXNetwork::discardConnection(int sequence) {
    for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
        if (it->sequence != sequence) continue;
        if (it->request->getMethod() == Poco::Net::HTTPRequest::HTTP_GET) {
            m_requests.erase(it);
            removeDiscardSequence(sequence);
        } else if (!isDiscardConnection(sequence)) {
            // A write is already applied on our side and the server must still hear of it; only its answer goes.
            m_discardList.push_back(sequence);
        }
        return;
    }
    if (m_inFlight && m_inFlightSequence == sequence && !isDiscardConnection(sequence)) {
        m_discardList.push_back(sequence);
    }
}

void KXNetwork::discardAllConnection() {
    discardConnections(getOpenSequences());
}

std::vector<int> KXNetwork::getOpenSequences() const {
    std::vector<int> open;
    for (const KXApi::RequestData& request : m_requests) open.push_back(request.sequence);
    if (m_inFlight) open.push_back(m_inFlightSequence);
    return open;
}

// Harsher than discardConnection: queued writes are dropped too, and the running exchange is not
// retried. With 5 and 6 queued, 4 in flight and {4, 6} given, 6 is erased, 5 stays, and 4 finishes
// without its callback.
void KXNetwork::discardConnections(const std::vector<int>& sequences) {
    const auto listed = [&sequences](int sequence) {
        return std::find(sequences.begin(), sequences.end(), sequence) != sequences.end();
    };
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if (!listed(it->sequence)) {
            ++it;
            continue;
        }
        removeDiscardSequence(it->sequence);
        it = m_requests.erase(it);
    }
    if (!m_inFlight || !listed(m_inFlightSequence)) return;
    m_inFlightAbandoned = true;
    if (!isDiscardConnection(m_inFlightSequence)) m_discardList.push_back(m_inFlightSequence);
}

// The requests themselves carry on; with the target null, applyAnswer skips the callback. Requests
// in flight are covered because checkResult takes the target from the pending entry.
void KXNetwork::forgetTarget(engine::Ref* target) {
    const auto forget = [target](KXApi::RequestData& request) {
        if (request.target == target) request.target = nullptr;
    };
    for (KXApi::RequestData& request : m_requests) forget(request);
    for (PendingResult& pending : m_pending) forget(pending.request);
}

bool KXNetwork::isDiscardConnection(int sequence) const {
    return std::find(m_discardList.begin(), m_discardList.end(), sequence) != m_discardList.end();
}

void KXNetwork::removeDiscardSequence(int sequence) {
    m_discardList.remove(sequence);
}

void KXNetwork::openSessionExceeded() {
    discardAllConnection();
    m_timeSinceLastSend = 0.0f;
    // Without resetting the idle time and the absent mark, the next check would find the limit
    // passed again and reopen the title.
    m_idleTime = 0.0f;
    m_absent = false;
    replaceOpeningScene();
}

void KXNetwork::replaceOpeningScene() {
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    if (screens.replaceWithTitleScene) screens.replaceWithTitleScene();
}

void KXNetwork::deferredReplaceOpening() {
    // The short delay moves the scene change to the scheduler, so it does not happen inside the
    // page's own callback.
    scheduler()->scheduleOnce(schedule_selector(KXNetwork::onDeferredReplaceOpening), this, kDeferredTitleDelay, false);
}

void KXNetwork::onDeferredReplaceOpening(float) {
    replaceOpeningScene();
}

void KXNetwork::reScheduleCheckRequest(float interval) {
    scheduler()->schedule(schedule_selector(KXNetwork::checkRequest), this, interval, false);
    m_checkArmed = true;
}

// Seconds to wait before retry n, growing as 2^(n+1) - 1: the first waits 3, the second 4 + 3 = 7,
// the third 8 + 7 = 15.
int KXNetwork::calcReconnectTime(int n) {
    return n < 2 ? 3 : (1 << n) + calcReconnectTime(n - 1);
}

void KXNetwork::incrementSequence() {
    m_sequence = (m_sequence + 1) % kSequenceModulo;
}

// Sends on the calling thread and returns only with the answer. It takes no sequence number,
// ignores the block, adds no session cookie, and stores the user id of a login but not its session
// key.
KXApi::ResponseData KXNetwork::getResponseWithRequest(const KXApi::RequestData& request) {
    KXAsyncConnection connection;
    KXApi::ResponseData answer = connection.sendHttpRequest(request);
    // The connection ends with this call; the answer must not point at it.
    answer.connection = nullptr;
    if (answer.status == 200 && (request.type == KXApi::kLogin || request.type == KXApi::kRegister)) {
        takeLoginAnswer(answer);
    }
    return answer;
}
