/*
 * Runs two Poco servers on loopback, HTTPS for the game API and plain HTTP for static files, and
 * answers both from fixtures and per-player state. A HandlerFactory makes a Handler for each
 * request, which calls handleApi or handleStatic on the shared GameServer from a worker thread.
 * handleApi checks the signature, then the session, and only then picks a route; login and
 * registration come before the session check because they issue the session. m_mutex guards
 * players, sessions, the log callback and the recorded requests, and it is not recursive, so code
 * that holds it must not call log, record or sessionUser.
 */
#include "GameServer.h"

#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/NumberParser.h>
#include <Poco/String.h>
#include <Poco/ThreadPool.h>
#include <Poco/Timestamp.h>
#include <Poco/URI.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "LoopbackCertificates.h"
#include "core/KXApi.h"

namespace fs = std::filesystem;

namespace gameserver {
namespace {

// Both sockets bind to this address and both base URLs are built from it, so it has to stay among
// the names in certificates::kLoopbackNames or clients would reject the API's certificate.
constexpr const char* kLoopback = "127.0.0.1";
// Stands for the static host's base address in fixture answers.

FixtureAnswer refusal(int status, const std::string& word) {
    // The word goes into the JSON unescaped, so it must hold no quotes or backslashes.
    // refusal(404, "NotFound") gives the body {"status":"NotFound"}.
    FixtureAnswer answer;
    answer.status = status;
    answer.body = "{\"status\":\"" + word + "\"}";
    return answer;
}

// Gives an empty string for broken JSON, a root that is not an object, a missing key and a value
// that is not a string. Callers cannot tell these from an empty value, and login and registration
// answer 400 to all of them.
std::string field(const std::string& body, const char* key) {
    rapidjson::Document document;
    document.Parse(body.c_str());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember(key) || !document[key].IsString()) {
        return {};
    }
    return document[key].GetString();
}

long long nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Falls back to an empty object, so setMember can add to the result whatever the text was: a body
// of "[1]" or broken JSON becomes {}.
rapidjson::Document objectOf(const std::string& body) {
    rapidjson::Document document;
    document.Parse(body.c_str());
    if (document.HasParseError() || !document.IsObject()) document.SetObject();
    return document;
}

// AddMember does not look for an existing key, so the old member is removed first to avoid a
// duplicate. StringRef keeps only the pointer, so key must outlive the document, as a literal
// does, and a value with copied text must come from this document's allocator.
void setMember(rapidjson::Document& document, const char* key, rapidjson::Value value) {
    document.RemoveMember(key);
    document.AddMember(rapidjson::StringRef(key), value, document.GetAllocator());
}

std::string textOf(const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// The fixture's answer to registration or login with the player's id in it.
rapidjson::Document withPlayer(const FixtureAnswer& answer, const std::string& userId) {
    rapidjson::Document document = objectOf(answer.body);
    // Passing the allocator copies the id into the document, which can then outlive userId.
    setMember(document, "id", rapidjson::Value(userId.c_str(), document.GetAllocator()));
    return document;
}

// The login answer also carries what only this run knows: the server time, and the end of an attack that the
// fixture gives relative to that time.
std::string loginBody(const FixtureAnswer& answer, const std::string& userId, PlayerStore& store) {
    rapidjson::Document document = withPlayer(answer, userId);
    // Runs before the two steps below, so they work with whatever time the document holds after
    // it.
    store.filterLogin(userId, document);
    if (!document.HasMember("time")) setMember(document, "time", rapidjson::Value(static_cast<int64_t>(nowSeconds())));
    // With a time of 1000 and attackInSeconds of 300, attackedTime becomes 1300. Zero leaves the
    // member as it was, and the type check is needed because GetInt64 may only be called on a
    // value that fits.
    if (answer.attackInSeconds != 0 && document["time"].IsInt64()) {
        const int64_t end = document["time"].GetInt64() + answer.attackInSeconds;
        setMember(document, "attackedTime", rapidjson::Value(end));
    }
    return textOf(document);
}

// Fixtures name the static host of the run, whose port is chosen when the server starts, as "{staticHost}".
std::string withStaticHost(std::string body, const std::string& host) {
    static const std::string kToken = "{staticHost}";
    // The search goes on after the inserted host, so the replacement itself is never scanned again
    // and the loop ends whatever the host contains.
    for (std::size_t at = body.find(kToken); at != std::string::npos; at = body.find(kToken, at + host.size())) {
        body.replace(at, kToken.size(), host);
    }
    return body;
}

std::string randomKey() {
    unsigned char bytes[16];
    // Without this check a failed call would leave the array uninitialised and the session key
    // built from it.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    static const char kHex[] = "0123456789abcdef";
    std::string key;
    for (unsigned char byte : bytes) {
        // High half first, so the byte 0xaf becomes "af" and the 16 bytes give a key of 32 digits.
        key += kHex[byte >> 4];
        key += kHex[byte & 15];
    }
    return key;
}

// Compares in a time that does not depend on where the texts differ. The sizes must be compared
// first, since CRYPTO_memcmp reads a.size() bytes from both.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The file below root that a request path names, or empty when the path would leave root.
fs::path fileBelow(const fs::path& root, const std::string& relative) {
    if (relative.empty()) return {};
    // Normalising folds inner steps, so "a/../b" becomes "b", while a path that climbs out keeps
    // its ".." in front: "a/../../b" becomes "../b" and is refused by the next line.
    fs::path candidate = fs::path(relative).lexically_normal();
    if (candidate.is_absolute() || candidate.empty() || *candidate.begin() == "..") return {};
    std::error_code failure;
    // Symbolic links are resolved here, so a link below root that points elsewhere yields its real
    // place and fails the comparison with base.
    fs::path resolved = fs::weakly_canonical(root / candidate, failure);
    fs::path base = fs::weakly_canonical(root, failure);
    if (failure) return {};
    // Compares whole path components, not characters: with a base of /srv/assets, the file
    // /srv/assets-old/x does not count as below it. The path is inside when every component of
    // base was matched.
    auto [rootEnd, unused] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    if (rootEnd != base.end() || !fs::is_regular_file(resolved, failure)) return {};
    return resolved;
}

std::string readFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quotedMd5(const std::string& body) {
    Poco::MD5Engine md5;
    md5.update(body);
    // The quotes belong to the value, since HTTP defines an entity tag as a quoted string.
    return "\"" + Poco::DigestEngine::digestToHex(md5.digest()) + "\"";
}

std::string httpDate(const fs::path& file) {
    auto written = fs::last_write_time(file);
    // The file clock may count from another epoch than the system clock, so the file's age is
    // measured on the first and applied to the second. Poco::Timestamp counts microseconds, hence
    // the cast.
    auto system = std::chrono::time_point_cast<std::chrono::microseconds>(written - fs::file_time_type::clock::now() +
                                                                          std::chrono::system_clock::now());
    Poco::Timestamp stamp(system.time_since_epoch().count());
    return Poco::DateTimeFormatter::format(stamp, Poco::DateTimeFormat::HTTP_FORMAT);
}

// The signature is the hex of a SHA-1 digest: anything else is refused before a byte of the body is read.
bool isSignatureShaped(const std::string& signature) {
    // A SHA-1 digest has 20 bytes, two hex digits each. Capital letters are refused too.
    constexpr std::size_t kHexDigits = 40;
    return signature.size() == kHexDigits && signature.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The body, unless it is larger than any the game sends or takes: then false, with no more read than the limit.
bool readBody(Poco::Net::HTTPServerRequest& request, std::string& body) {
    const Poco::Int64 limit = EMBERFALL_MAX_BODY_BYTES;
    // A declared length over the limit is refused without reading; a body of exactly the limit
    // passes.
    if (request.hasContentLength() && request.getContentLength64() > limit) return false;
    std::istream& in = request.stream();
    char chunk[16384];
    // The last read usually comes up short and sets the fail state, so gcount decides whether
    // there are still bytes to keep. The read after that yields none and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        body.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Catches bodies that declare no length, as soon as the total passes the limit.
        if (static_cast<Poco::Int64>(body.size()) > limit) return false;
    }
    return true;
}

// A log line with every byte outside printable ASCII written as %XX, so a request cannot write control bytes
// (a NUL, a line break) into the log.
std::string escapedForLog(const std::string& line) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : line) {
        // The percent sign is escaped as well, so the log stays unambiguous: a line break shows as
        // %0A, while the literal text "%0A" shows as %250A.
        if (c >= 0x20 && c < 0x7f && c != '%') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

// Everything about the headers has to be settled before response.send(), which writes them out. A
// Content-Type set by the caller or by the answer's own headers wins over the JSON default. With
// withBody false, the length still tells the size of the body left out, as a HEAD answer needs.
void send(Poco::Net::HTTPServerResponse& response, const FixtureAnswer& answer, bool withBody = true) {
    // With its own reason phrase: "403 Forbidden", not "403 OK".
    response.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(answer.status));
    for (const auto& header : answer.headers) response.add(header.first, header.second);
    response.setKeepAlive(false);
    if (!response.has("Content-Type") && !answer.body.empty())
        response.setContentType("application/json;charset=UTF-8");
    response.setContentLength64(static_cast<Poco::Int64>(answer.body.size()));
    std::ostream& out = response.send();
    if (withBody) out << answer.body;
}

class Handler : public Poco::Net::HTTPRequestHandler {
public:
    Handler(GameServer& server, bool api) : m_server(server), m_api(api) {}
    void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override {
        if (m_api) {
            m_server.handleApi(request, response);
        } else {
            m_server.handleStatic(request, response);
        }
    }

private:
    GameServer& m_server;
    bool m_api;
};

class HandlerFactory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    HandlerFactory(GameServer& server, bool api) : m_server(server), m_api(api) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
        // Poco deletes the handler once the request is done, hence the plain new.
        return new Handler(m_server, m_api);
    }

private:
    GameServer& m_server;
    bool m_api;
};

// Shared by all servers of the process and made at first use. startServer caps each server at 8
// workers, so one GameServer takes up to 16 of the 32 threads and two can fill the pool.
Poco::ThreadPool& serverThreads() {
    static Poco::ThreadPool pool(2, 32);
    return pool;
}

std::unique_ptr<Poco::Net::HTTPServer> startServer(GameServer& server, bool api, Poco::Net::ServerSocket socket) {
    // The HTTPServer takes over both params and the factory, so neither is deleted here.
    auto* params = new Poco::Net::HTTPServerParams;
    params->setKeepAlive(false);
    // A connection that sends nothing for two seconds is dropped, so a few half-sent requests cannot hold
    // every worker while a game waits.
    params->setMaxThreads(8);
    params->setTimeout(Poco::Timespan(2, 0));
    auto http =
        std::make_unique<Poco::Net::HTTPServer>(new HandlerFactory(server, api), serverThreads(), socket, params);
    http->start();
    return http;
}

// Binds and listens on the loopback port; a failure names the address, the port and its cause.
void listenOn(Poco::Net::ServerSocket& socket, uint16_t port, const char* what) {
    try {
        // Address reuse is off, so a port already taken fails here with a clear message. Port 0
        // lets the system choose a free one, which the constructor reads back.
        socket.bind(Poco::Net::SocketAddress(kLoopback, port), false);
        socket.listen(64);
    } catch (const Poco::Exception& failure) {
        std::string cause = failure.code() != 0 ? std::strerror(failure.code()) : failure.message();
        if (!cause.empty()) cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
        throw std::runtime_error("cannot listen on " + std::string(kLoopback) + ":" + std::to_string(port) + " for " +
                                 what + ": " + cause);
    }
}

// One authority for every server of the process: a game trusts the bundle it read when its first exchange set up
// the client, so the servers a process starts one after another must all be signed by that same authority.
const certificates::CertificateAuthority& processAuthority() {
    static const certificates::CertificateAuthority authority("Emberfall Local Game Server Authority");
    return authority;
}

}  // namespace

GameServer::GameServer(GameServerOptions options) : m_options(std::move(options)) {
    m_answers.load(m_options.fixtures, m_options.answerFiles);
    // Players known from the fixtures get u1, u2 and so on, in the order of this list, and
    // registration goes on with the same counter. Their session stays empty until they log in.
    for (const std::string& uuid : m_answers.registeredUuids()) {
        m_players[uuid] = Player{"u" + std::to_string(m_nextUserId++), {}};
    }
    const certificates::CertificateAuthority& authority = processAuthority();
    m_authorityPem = authority.pem();
    certificates::IssuedCertificate issued = authority.issueServer(certificates::kLoopbackNames);
    fs::create_directories(m_options.workDirectory);
    const std::string keyFile = (fs::path(m_options.workDirectory) / "server.key").string();
    const std::string certificateFile = (fs::path(m_options.workDirectory) / "server.crt").string();
    certificates::writeTextFile(keyFile, issued.keyPem);
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write);
    certificates::writeTextFile(certificateFile, issued.certificatePem);

    // The context loads the key and certificate from disk, so both files must be written by now.
    // VERIFY_NONE means clients are not asked for a certificate, and the cipher list leaves out
    // suites without authentication or encryption.
    Poco::Net::Context::Ptr context =
        new Poco::Net::Context(Poco::Net::Context::SERVER_USE, keyFile, certificateFile, "",
                               Poco::Net::Context::VERIFY_NONE, 9, false, "ALL:!aNULL:!eNULL");
    Poco::Net::SecureServerSocket apiSocket(context);
    Poco::Net::ServerSocket staticSocket;
    // Both ports are bound before either server starts, so a port that is taken throws while no
    // worker thread holds a reference to this object.
    listenOn(apiSocket, m_options.apiPort, "the API");
    listenOn(staticSocket, m_options.staticPort, "the static host");
    // When port 0 was asked for, the real number exists only after binding. It has to be stored
    // before the servers start, because handlers build URLs from it.
    m_apiPort = apiSocket.address().port();
    m_staticPort = staticSocket.address().port();
    // Passing the secure socket as a plain ServerSocket keeps its TLS, since Poco sockets are
    // handles that share one implementation object.
    m_apiServer = startServer(*this, true, apiSocket);
    m_staticServer = startServer(*this, false, staticSocket);
}

GameServer::~GameServer() {
    // Stopping comes first, while the members that the handlers use still exist; true asks Poco to
    // abort connections under way.
    m_apiServer->stopAll(true);
    m_staticServer->stopAll(true);
}

std::string GameServer::apiBaseUrl() const {
    return std::string("https://") + kLoopback + ":" + std::to_string(m_apiPort);
}

std::string GameServer::staticBaseUrl() const {
    return std::string("http://") + kLoopback + ":" + std::to_string(m_staticPort);
}

void GameServer::writePackagedAssets(const std::string& resources, const std::string& folder) const {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Clears the links and bundle of an earlier call, which would otherwise make
        // create_symlink fail on an existing name. symlink_status looks at the link itself, and
        // remove deletes the link, not its target. Other regular files in the folder stay.
        if (fs::is_symlink(entry.symlink_status()) || entry.path().filename() == "cacert.pem") fs::remove(entry.path());
    }
    for (const auto& entry : fs::directory_iterator(resources)) {
        // Were this entry linked, writing the authority below would go through the link and
        // overwrite the bundle in resources.
        if (entry.path().filename() == "cacert.pem") continue;
        // The target must be absolute, because a relative one would be resolved from the link's
        // folder and not from the working directory.
        fs::create_symlink(fs::absolute(entry.path()), fs::path(folder) / entry.path().filename());
    }
    certificates::writeTextFile((fs::path(folder) / "cacert.pem").string(), m_authorityPem);
}

void GameServer::setLog(std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log = std::move(log);
}

void GameServer::log(const std::string& line) {
    // The callback is copied under the lock and called after its release, so it may itself call
    // setLog or receivedRequests without a deadlock. Lines from different workers can therefore
    // reach it at the same time.
    std::function<void(const std::string&)> log;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        log = m_log;
    }
    if (log) log(escapedForLog(line));
}

void GameServer::record(const std::string& method, const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.push_back({method, path, body});
}

std::vector<GameServer::ReceivedRequest> GameServer::receivedRequests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so callers can walk it while workers go on adding requests.
    return m_received;
}

std::vector<std::string> GameServer::receivedBodies(const std::string& method, const std::string& path) const {
    std::vector<std::string> bodies;
    for (const ReceivedRequest& request : receivedRequests()) {
        if (request.method == method && request.path == path) bodies.push_back(request.body);
    }
    return bodies;
}

void GameServer::handleApi(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) {
    const std::string& uri = request.getURI();
    const std::string& method = request.getMethod();
    const std::string signature = request.get("X-VULMO", "");
    std::string body;
    FixtureAnswer refused;
    if (!isSignatureShaped(signature)) {
        refused = refusal(403, "InvalidSignature");
    } else if (!readBody(request, body)) {
        refused = refusal(413, "RequestTooLarge");
    }
    // A fresh FixtureAnswer counts as 200, so any other status means that one of the two checks
    // above refused. Nothing is parsed yet, so the log line shows the raw URI.
    if (refused.status != 200) {
        log(method + " " + uri + " " + std::to_string(refused.status));
        send(response, refused);
        return;
    }
    FixtureAnswer answer;
    Poco::URI parsed;
    // A parse failure is only noted here and answered after the signature check: a malformed URI
    // gets 400 when it is signed properly and 403 otherwise.
    bool wellFormed = true;
    try {
        parsed = Poco::URI(uri);
    } catch (const Poco::Exception&) {
        wellFormed = false;
    }
    const std::string path = parsed.getPath();
    // The hash is taken over the URI exactly as it was sent, query included, and not over the
    // parsed path.
    if (!sameText(signature, KXApi::createHash(body, uri))) {
        answer = refusal(403, "InvalidSignature");
    } else if (!wellFormed) {
        answer = refusal(400, "MissingParameter");
    } else if (!parsed.getHost().empty()) {
        // Full addresses are the asset downloads; they travel without the session, as the game sends them.
        fs::path file = path.rfind("/files/", 0) == 0
                            ? fileBelow(fs::path(m_options.fixtures) / "assets", path.substr(7))
                            : fs::path();
        // The prefix "/files/" has seven characters, so "/files/a/b.png" looks for a/b.png under
        // the assets folder. Any other path leaves file empty and ends in 404 as well.
        if (file.empty()) {
            answer = refusal(404, "NotFound");
        } else {
            answer.body = readFile(file);
            answer.headers.emplace_back("ETag", quotedMd5(answer.body));
        }
    } else if (method == "POST" && path == "/login") {
        answer = login(body);
    } else if (method == "POST" && path == "/register") {
        answer = registration(body);
    } else if (!sessionIsCurrent(request)) {
        answer = refusal(403, "InvalidSession");
    } else if (method == "GET" && path == "/asset") {
        answer = assetList(parsed.getRawQuery(), apiBaseUrl());
    } else if (method == "GET" && visitsAnotherPlayer(request, path)) {
        // Only the players the fixtures describe can be visited.
        if (!m_answers.nextExact(method, path, answer)) answer = refusal(403, "UserNotFound");
    } else {
        // Only requests that reach this last branch are recorded; logins, registrations, asset
        // requests and visits to other players are not.
        record(method, path, body);
        // The last member is the URI without its query: "/camp?x=1" gives "/camp". Without a
        // question mark find returns npos, and substr keeps the whole text.
        RouteRequest routeRequest{method, path, parsed.getRawQuery(), body, uri.substr(0, uri.find('?'))};
        answer = playerAnswer(request, routeRequest);
    }
    log(method + " " + path + " " + std::to_string(answer.status));
    // Done once at the end, so every route above may use the token. Static answers do not pass
    // through here.
    answer.body = withStaticHost(answer.body, staticBaseUrl());
    send(response, answer);
}

void GameServer::handleStatic(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) {
    const std::string& method = request.getMethod();
    std::string path;
    try {
        path = Poco::URI(request.getURI()).getPath();
    } catch (const Poco::Exception&) {
    }
    FixtureAnswer answer;
    // The leading slash is dropped because fileBelow refuses absolute paths. A URI that failed to
    // parse leaves path empty, on which substr(1) would throw, so it is passed on as it is and
    // names no file.
    fs::path file = fileBelow(fs::path(m_options.fixtures) / "static", path.empty() ? path : path.substr(1));
    if (m_answers.nextChosen(method, path, answer)) {
        // A test's or a scenario's choice for a static file: a refusal, a 304 or a broken body.
    } else if (method != "GET" && method != "HEAD") {
        answer = refusal(405, "MethodNotAllowed");
    } else if (file.empty()) {
        answer = refusal(404, "NotFound");
    } else {
        const std::string modified = httpDate(file);
        answer.headers.emplace_back("Last-Modified", modified);
        // The dates are compared as text, not by order: only the exact value of Last-Modified
        // brings a 304, and any other date gets the whole file.
        if (request.get("If-Modified-Since", "") == modified) {
            answer.status = 304;
            answer.body.clear();
        } else {
            answer.body = readFile(file);
        }
    }
    log(method + " " + path + " " + std::to_string(answer.status));
    if (answer.status == 200) {
        response.setContentType(file.extension() == ".html" ? "text/html;charset=UTF-8" : "application/octet-stream");
    }
    send(response, answer, method != "HEAD");
}

FixtureAnswer GameServer::login(const std::string& body) {
    const std::string uuid = field(body, "uuid");
    if (uuid.empty()) return refusal(400, "MissingParameter");
    // Held to the end, since issueSession changes both maps and needs the lock to be taken
    // already.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto player = m_players.find(uuid);
    // The game answers this word by registering the install again; that is how a new install gets its player.
    if (player == m_players.end()) return refusal(403, "AuthenticationFailed");
    FixtureAnswer answer;
    m_answers.next("POST", "/login", answer);
    // A refusal from the fixtures leaves before a new key is issued, so the player's earlier
    // session stays current.
    if (answer.status != 200) return answer;
    answer.body = loginBody(answer, player->second.userId, m_store);
    answer.headers.emplace_back("Set-Cookie", "session=" + issueSession(player->second) + "; Path=/");
    return answer;
}

FixtureAnswer GameServer::registration(const std::string& body) {
    const std::string uuid = field(body, "uuid");
    if (uuid.empty()) return refusal(400, "MissingParameter");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_players.count(uuid)) return refusal(403, "AlreadyRegistered");
    FixtureAnswer answer;
    m_answers.next("POST", "/register", answer);
    // Returning before the player is created leaves the uuid unregistered, so the same install can
    // try again.
    if (answer.status != 200) return answer;
    Player& player = m_players[uuid];
    player.userId = "u" + std::to_string(m_nextUserId++);
    rapidjson::Document document = withPlayer(answer, player.userId);
    // A new player has the tutorial ahead, as a real server says; which road the game takes is the login's to say.
    if (!document.HasMember("isTutorialEnd")) setMember(document, "isTutorialEnd", rapidjson::Value(false));
    answer.body = textOf(document);
    answer.headers.emplace_back("Set-Cookie", "session=" + issueSession(player) + "; Path=/");
    return answer;
}

// Only the latest login's key counts: an older one is stale.
std::string GameServer::issueSession(Player& player) {
    // The caller must hold m_mutex. Without the erase the older key would still be found in
    // m_sessions and accepted.
    if (!player.session.empty()) m_sessions.erase(player.session);
    player.session = randomKey();
    m_sessions[player.session] = player.userId;
    return player.session;
}

bool GameServer::sessionIsCurrent(Poco::Net::HTTPServerRequest& request) {
    Poco::Net::NameValueCollection cookies;
    request.getCookies(cookies);
    const std::string key = cookies.get("session", "");
    std::lock_guard<std::mutex> lock(m_mutex);
    return !key.empty() && m_sessions.count(key) == 1;
}

std::string GameServer::sessionUser(Poco::Net::HTTPServerRequest& request) {
    Poco::Net::NameValueCollection cookies;
    request.getCookies(cookies);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto session = m_sessions.find(cookies.get("session", ""));
    return session == m_sessions.end() ? std::string() : session->second;
}

// A test's or a scenario's chosen answer wins; then the player's own state answers what it keeps; the default
// fixtures answer the rest.
FixtureAnswer GameServer::playerAnswer(Poco::Net::HTTPServerRequest& request, const RouteRequest& routeRequest) {
    FixtureAnswer answer;
    const std::string& method = routeRequest.method;
    const std::string& path = routeRequest.path;
    const std::string userId = sessionUser(request);
    // A scenario's own camp seeds the player's state as the default one does, so its requests round-trip too.
    if (method == "GET" && path == "/user/" + userId) {
        // This goes through next and not nextChosen, so even a chosen answer passes through the
        // store's userData and does not bypass the player's state.
        if (!m_answers.next(method, path, answer)) return refusal(404, "NotFound");
        return m_store.userData(userId, answer);
    }
    if (m_answers.nextChosen(method, path, answer)) return answer;
    FixtureAnswer fixture;
    RouteRequest routed = routeRequest;
    routed.userId = userId;
    // The pointer refers to a local variable, so it is good only until this function returns. It
    // tells the store that a fixture exists; without one the store is still asked, and 404 follows
    // only if it declines too.
    if (m_answers.next(method, path, fixture)) routed.fixture = &fixture;
    if (m_store.answer(userId, routed, answer)) return answer;
    return routed.fixture != nullptr ? fixture : refusal(404, "NotFound");
}

bool GameServer::visitsAnotherPlayer(Poco::Net::HTTPServerRequest& request, const std::string& path) {
    const std::string prefix = "/user/";
    if (path.rfind(prefix, 0) != 0) return false;
    const std::string named = path.substr(prefix.size());
    // Only a single segment after the prefix can name a player: "/user/u2" does, while
    // "/user/u2/x" and "/user/history" go on to playerAnswer.
    if (named.empty() || named.find('/') != std::string::npos || named == "history") return false;
    Poco::Net::NameValueCollection cookies;
    request.getCookies(cookies);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto session = m_sessions.find(cookies.get("session", ""));
    // A session can vanish after sessionIsCurrent accepted it, when the same player logs in on
    // another thread; the request then counts as a visit.
    return session == m_sessions.end() || session->second != named;
}

FixtureAnswer GameServer::assetList(const std::string& query, const std::string& hostBase) {
    Poco::Int64 since = 0;
    const std::string prefix = "lastUpdatedAt=";
    // The parameter must come first and be the whole query, since everything after the prefix has
    // to parse as a number: "lastUpdatedAt=5" is taken, "lastUpdatedAt=5&x=1" gets 400.
    if (query.rfind(prefix, 0) != 0 || !Poco::NumberParser::tryParse64(query.substr(prefix.size()), since)) {
        return refusal(400, "MissingParameter");
    }
    const long long updatedAt = m_answers.assetsUpdatedAt();
    std::string list;
    const fs::path root = fs::path(m_options.fixtures) / "assets";
    std::error_code failure;
    // A client whose time equals updatedAt or is later gets an empty list with the same updatedAt.
    // A missing assets folder also gives an empty list.
    if (since < updatedAt && fs::is_directory(root, failure)) {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(root).generic_string());
        }
        // Directory iteration has no fixed order, so sorting keeps the answer the same from one
        // request to the next.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (!list.empty()) list += ",";
            // Names go in unescaped, so asset files need names that are plain in both JSON and
            // URLs. The "/files/" prefix must match the one handleApi looks for.
            list += "{\"url\":\"" + hostBase + "/files/" + name + "\",\"name\":\"" + name + "\"}";
        }
    }
    FixtureAnswer answer;
    answer.body = "{\"assets\":[" + list + "],\"updatedAt\":" + std::to_string(updatedAt) + "}";
    return answer;
}

}  // namespace gameserver
