#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameServerAnswers.h"
#include "PlayerStore.h"

namespace Poco::Net {
class HTTPServer;
class HTTPServerRequest;
class HTTPServerResponse;
}  // namespace Poco::Net

namespace gameserver {

struct GameServerOptions {
    std::string fixtures;                  // folder with "server.json", "assets/" and "static/"
    std::vector<std::string> answerFiles;  // further answers, each replacing the entries it names
    std::string workDirectory;             // where the server keeps its key and certificate
    uint16_t apiPort = 0;                  // 0: a free port
    uint16_t staticPort = 0;
};

// The game server and the static-content host of a run, both on 127.0.0.1 only: HTTPS for the API with a
// certificate from the process's one authority (made by the first server), plain HTTP for the static pages as the real
// static host. Every API request must carry the signature the game computes with the build's signing constant, and
// every request but login and registration the session cookie of the player's latest login; anything else is refused
// with 403.
class GameServer {
public:
    explicit GameServer(GameServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // "https://127.0.0.1:<port>" and "http://127.0.0.1:<port>".
    std::string apiBaseUrl() const;
    std::string staticBaseUrl() const;
    const std::string& authorityPem() const { return m_authorityPem; }

    // A packaged-assets folder for the game: every entry of resources linked in, plus this server's authority
    // as "cacert.pem". resources itself is never written.
    void writePackagedAssets(const std::string& resources, const std::string& folder) const;

    // One line per request handled ("POST /login 200"), called on a server thread.
    void setLog(std::function<void(const std::string&)> log);

    // An API request as it arrived, after its signature and session were accepted.
    struct ReceivedRequest {
        std::string method;
        std::string path;
        std::string body;
    };
    // Every accepted API request so far, in arrival order.
    std::vector<ReceivedRequest> receivedRequests() const;
    // The bodies of the accepted requests to one method and path, in arrival order.
    std::vector<std::string> receivedBodies(const std::string& method, const std::string& path) const;

    // The per-player state the requests of a run change.
    PlayerStore& store() { return m_store; }

    // Called on server threads.
    void handleApi(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response);
    void handleStatic(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response);

private:
    struct Player {
        std::string userId;
        std::string session;
    };
    FixtureAnswer login(const std::string& body);
    FixtureAnswer registration(const std::string& body);
    FixtureAnswer assetList(const std::string& query, const std::string& hostBase);
    bool sessionIsCurrent(Poco::Net::HTTPServerRequest& request);
    // The user id of the request's current session, empty when there is none.
    std::string sessionUser(Poco::Net::HTTPServerRequest& request);
    FixtureAnswer playerAnswer(Poco::Net::HTTPServerRequest& request, const RouteRequest& routeRequest);
    // Whether a user-data request names a player other than the one of the session.
    bool visitsAnotherPlayer(Poco::Net::HTTPServerRequest& request, const std::string& path);
    std::string issueSession(Player& player);
    void log(const std::string& line);
    void record(const std::string& method, const std::string& path, const std::string& body);

    GameServerOptions m_options;
    GameServerAnswers m_answers;
    PlayerStore m_store;
    std::string m_authorityPem;
    uint16_t m_apiPort = 0;
    uint16_t m_staticPort = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Player> m_players;        // by install uuid
    std::map<std::string, std::string> m_sessions;  // current session key -> user id
    int m_nextUserId = 1;
    std::function<void(const std::string&)> m_log;
    std::vector<ReceivedRequest> m_received;
    std::unique_ptr<Poco::Net::HTTPServer> m_apiServer;
    std::unique_ptr<Poco::Net::HTTPServer> m_staticServer;
};

}  // namespace gameserver
