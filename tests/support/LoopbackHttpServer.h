#pragma once

#include <Poco/Net/NameValueCollection.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Poco::Net {
class HTTPServer;
}

namespace testsupport {

// A request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string uri;  // as the request line carried it
    std::string version;
    Poco::Net::NameValueCollection headers;
    std::string body;

    // Every value of a header, in arrival order (a header sent twice shows twice).
    std::vector<std::string> all(const std::string& name) const;
};

// What the server does with one request.
struct CannedResponse {
    enum class Ending {
        Complete,       // header and the whole body
        ShortBody,      // announces the body's length, sends half of it, then closes
        NoAnswer,       // closes without sending anything
        WithoutLength,  // the body without a "Content-Length" (read until the connection closes)
    };

    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    Ending ending = Ending::Complete;

    static CannedResponse ok(std::string body) { return {200, std::move(body), {}, Ending::Complete}; }
    static CannedResponse withStatus(int status, std::string body) {
        return {status, std::move(body), {}, Ending::Complete};
    }
    CannedResponse& header(const std::string& name, const std::string& value) {
        headers.emplace_back(name, value);
        return *this;
    }
};

// An HTTP or HTTPS server on a free loopback port, for tests of whatever talks to the game server or the
// static-content host. It answers from a queue of canned responses (then the fallback, 200 "{}" unless set),
// or from a handler, and records every request it gets.
class LoopbackHttpServer {
public:
    enum class Certificate {
        None,            // plain HTTP
        Trusted,         // signed by the test authority, for 127.0.0.1 and localhost
        OtherAuthority,  // same names, from an authority nobody trusts
        OtherName,       // from the test authority, for another host
    };

    explicit LoopbackHttpServer(Certificate certificate = Certificate::Trusted);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return m_port; }
    // "https://127.0.0.1:<port>" or "http://127.0.0.1:<port>".
    std::string baseUrl() const;

    void enqueue(CannedResponse response);
    void setFallback(CannedResponse response);
    // Replaces the queue and the fallback. The handler runs on a server thread under the server's lock, so it
    // must not call back into the server.
    void setHandler(std::function<CannedResponse(const RecordedRequest&)> handler);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();
    // Back to the state of a newly started server (empty queue, default fallback, no handler, nothing recorded),
    // for servers that several tests share because starting and stopping one takes a quarter of a second.
    void reset();

    // Called on a server thread.
    CannedResponse answer(const RecordedRequest& request);

private:
    Certificate m_certificate;
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::deque<CannedResponse> m_queue;
    CannedResponse m_fallback = CannedResponse::ok("{}");
    std::function<CannedResponse(const RecordedRequest&)> m_handler;
    std::vector<RecordedRequest> m_requests;
    std::unique_ptr<Poco::Net::HTTPServer> m_server;
};

}  // namespace testsupport
