#pragma once

#include <Poco/ActiveResult.h>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/KXApi.h"
#include "core/KXAsyncConnection.h"
#include "core/KXNetworkCache.h"
#include "engine/base/Ref.h"

// The single client of the game server: the request queue, the one exchange in flight, spacing and retries,
// the session (cookie, user id, idle time), and the global answers (maintenance, battle lock) that send the
// player back to the title. Everything here runs on the main thread, driven by the engine's scheduler.
class KXNetwork : public engine::Ref {
public:
    static constexpr int kMaxRetryCount = 6;
    static constexpr float kSendSpacing = 1.1f;
    static constexpr float kCheckInterval = 0.1f;

    static KXNetwork* sharedNetrork();
    // The singleton if it was made, else null; never makes it.
    static KXNetwork* existingNetwork();
    // Ends the singleton, waiting for an exchange still running (tests; the process normally keeps it).
    static void purgeSharedNetwork();

    void sendRequest(KXApi::RequestData request);
    void checkRequest(float dt);
    void checkResult(float dt);

    void discardConnection(int sequence);
    void discardAllConnection();
    // The requests out, queued or in flight; handed to discardConnections, it leaves those sent since.
    std::vector<int> getOpenSequences() const;
    // As discardAllConnection, for the listed requests only.
    void discardConnections(const std::vector<int>& sequences);
    // An object that goes away takes the answers still owed to it along: its requests are still sent (a write
    // must reach the server) but call nobody.
    void forgetTarget(engine::Ref* target);
    bool isDiscardConnection(int sequence) const;
    void removeDiscardSequence(int sequence);

    void openSessionExceeded();
    void replaceOpeningScene();
    void deferredReplaceOpening();
    void reScheduleCheckRequest(float interval);
    void resetRetryCount() { m_retryCount = 0; }
    static int calcReconnectTime(int n);
    void incrementSequence();
    // The number of the request queued last; read right after a send to discard it later.
    int getCurrentSequence() const { return m_sequence; }

    std::string getSessionKey() const { return m_sessionKey; }
    std::string getGuildID() const { return m_guildId; }
    void setGuildID(const std::string& guildId) { m_guildId = guildId; }
    std::string getUserID() const { return m_userId; }
    // A developer build picks the user it plays as.
    void setUserID(const std::string& userId) { m_userId = userId; }
    // After an account import the session and the user id belong to the old account.
    void clearSession() {
        m_sessionKey.clear();
        m_userId.clear();
    }
    KXNetworkCache* getNetworkCache() { return &m_cache; }
    void setSessionkey(const KXApi::ResponseData& response);

    // Set by the home screen's idle checker after 30 s without a touch, cleared by the next touch.
    void setAbsent(bool absent) { m_absent = absent; }
    bool isAbsent() const { return m_absent; }
    bool isBlocked() const { return m_blocked; }
    bool isRequestInFlight() const { return m_inFlight; }
    // Whether the exchange in flight has finished, so the next poll takes it (tests wait on the worker with it).
    bool isResultReady() const;
    std::size_t getQueuedCount() const { return m_requests.size(); }

    KXApi::ResponseData getResponseWithRequest(const KXApi::RequestData& request);
    void setUp();
    // The global answer rules and the caller's callback, for a finished exchange the poll has taken.
    void applyAnswer(KXApi::ResponseData& answer);
    // Told of every finished exchange before the answer rules run, on the main thread: the runner's trace of the
    // requests a run sent. Empty by default.
    static void setAnswerObserver(std::function<void(const KXApi::ResponseData&)> observer);

private:
    struct PendingResult {
        std::unique_ptr<KXAsyncConnection> connection;
        Poco::ActiveResult<KXApi::ResponseData> result;
        KXApi::RequestData request;
    };

    KXNetwork() = default;
    ~KXNetwork() override;

    void startExchange(KXApi::RequestData request);
    KXApi::ResponseData takeAnswer(PendingResult& pending) const;
    void block();
    void enterMaintenance(const KXApi::ResponseData& answer);
    void takeLoginAnswer(const KXApi::ResponseData& answer);
    void onDeferredReplaceOpening(float dt);
    bool isOverIdleLimit() const;

    std::string m_sessionKey;
    std::string m_guildId;
    std::string m_userId;
    std::deque<PendingResult> m_pending;
    std::list<int> m_discardList;
    std::deque<KXApi::RequestData> m_requests;
    int m_sequence = 1;
    bool m_inFlight = false;
    int m_inFlightSequence = 0;
    // Set when everything was discarded while a request was in flight: that request is not sent again.
    bool m_inFlightAbandoned = false;
    bool m_checkArmed = false;
    int m_retryCount = 0;
    KXNetworkCache m_cache;
    bool m_blocked = false;
    float m_timeSinceLastSend = 0.0f;
    float m_idleTime = 0.0f;
    bool m_absent = false;
};
