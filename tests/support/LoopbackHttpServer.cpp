/*
 * Runs a small Poco web server on the loopback address and lets a test decide how each request
 * ends. For each request the factory makes a handler, which copies the request into a record,
 * passes it to answer() and then writes the chosen response or cuts the connection. The test
 * thread sets up answers and reads the records while server threads consume and add them, so that
 * shared state is kept behind one mutex.
 */
#include "support/LoopbackHttpServer.h"

#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerRequestImpl.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/StreamCopier.h>
#include <Poco/String.h>
#include <Poco/ThreadPool.h>

#include "support/TestCertificates.h"

namespace testsupport {
namespace {

// Cuts the connection under Poco's feet. Only the Impl class gives access to the socket, and it is
// what Poco's own server passes to handlers. An error means the connection is already failing, so
// it is ignored.
void closeConnection(Poco::Net::HTTPServerRequest& request) {
    try {
        static_cast<Poco::Net::HTTPServerRequestImpl&>(request).socket().close();
    } catch (...) {
    }
}

class CannedHandler : public Poco::Net::HTTPRequestHandler {
public:
    explicit CannedHandler(LoopbackHttpServer& server) : m_server(server) {}

    void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override {
        RecordedRequest recorded;
        recorded.method = request.getMethod();
        recorded.uri = request.getURI();
        recorded.version = request.getVersion();
        for (const auto& header : request) recorded.headers.add(header.first, header.second);
        // The body is read to its end before an answer is chosen, so the record is complete even
        // for a request that gets no answer.
        Poco::StreamCopier::copyToString(request.stream(), recorded.body);

        CannedResponse canned = m_server.answer(recorded);
        if (canned.ending == CannedResponse::Ending::NoAnswer) {
            closeConnection(request);
            return;
        }
        response.setStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(canned.status));
        for (const auto& header : canned.headers) response.add(header.first, header.second);
        response.setKeepAlive(false);
        // A shortened body still announces its full length: for 10 bytes the header says 10 and 5
        // are sent. Without a length, the client can find the end only by the connection closing,
        // which is why keep-alive is off.
        if (canned.ending != CannedResponse::Ending::WithoutLength) {
            response.setContentLength64(static_cast<Poco::Int64>(canned.body.size()));
        }
        // Sends the status line and headers, so both must be final by now.
        std::ostream& out = response.send();
        if (canned.ending == CannedResponse::Ending::ShortBody) {
            out.write(canned.body.data(), static_cast<std::streamsize>(canned.body.size() / 2));
            // The half body has to leave the buffer before the socket is closed, or the client
            // might see none of it.
            out.flush();
            closeConnection(request);
            return;
        }
        out << canned.body;
    }

private:
    LoopbackHttpServer& m_server;
};

class CannedHandlerFactory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    explicit CannedHandlerFactory(LoopbackHttpServer& server) : m_server(server) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
        // Poco deletes the handler once the request is done.
        return new CannedHandler(m_server);
    }

private:
    LoopbackHttpServer& m_server;
};

const CertifiedKey& certifiedKeyFor(LoopbackHttpServer::Certificate certificate) {
    const TestCertificates& certificates = TestCertificates::instance();
    switch (certificate) {
        case LoopbackHttpServer::Certificate::OtherAuthority:
            return certificates.serverFromOtherAuthority();
        case LoopbackHttpServer::Certificate::OtherName:
            return certificates.serverWithOtherName();
        // Covers Trusted. None does not get here, because listeningSocket() returns a plain socket
        // for it first.
        default:
            return certificates.server();
    }
}

Poco::Net::ServerSocket listeningSocket(LoopbackHttpServer::Certificate certificate) {
    // Port 0 lets the system pick a free port, so several servers can run side by side.
    Poco::Net::SocketAddress loopback("127.0.0.1", 0);
    if (certificate == LoopbackHttpServer::Certificate::None) return Poco::Net::ServerSocket(loopback);
    const CertifiedKey& files = certifiedKeyFor(certificate);
    // VERIFY_NONE on the server side means that clients are not asked for a certificate; it does
    // not affect how a client checks this one.
    Poco::Net::Context::Ptr context =
        new Poco::Net::Context(Poco::Net::Context::SERVER_USE, files.keyFile, files.certificateFile, "",
                               Poco::Net::Context::VERIFY_NONE, 9, false, "ALL:!aNULL:!eNULL");
    // Returning it as a plain ServerSocket loses nothing: Poco sockets are handles to a shared
    // implementation, and that stays the secure one.
    return Poco::Net::SecureServerSocket(loopback, 64, context);
}

// Each server gets threads of its own, so it never competes with the code under test for the default pool.
Poco::ThreadPool& serverThreads() {
    // One static pool of 2 to 32 threads serves all the servers made here, apart from Poco's
    // default pool.
    static Poco::ThreadPool pool(2, 32);
    return pool;
}

}  // namespace

std::vector<std::string> RecordedRequest::all(const std::string& name) const {
    std::vector<std::string> values;
    // Entries with equal names lie next to each other in the collection, so the walk stops at the
    // first different name. Case is ignored: "Set-Cookie" and "set-cookie" count as one header.
    for (auto it = headers.find(name); it != headers.end() && Poco::icompare(it->first, name) == 0; ++it) {
        values.push_back(it->second);
    }
    return values;
}

LoopbackHttpServer::LoopbackHttpServer(Certificate certificate) : m_certificate(certificate) {
    Poco::Net::ServerSocket socket = listeningSocket(certificate);
    // The real port is known only after binding, so it is read back from the socket.
    m_port = socket.address().port();
    auto* params = new Poco::Net::HTTPServerParams;
    params->setKeepAlive(false);
    params->setMaxThreads(4);
    params->setTimeout(Poco::Timespan(10, 0));
    // The factory gets a reference to an object still under construction. That works because the
    // other members are ready by now and requests are served only after start().
    m_server =
        std::make_unique<Poco::Net::HTTPServer>(new CannedHandlerFactory(*this), serverThreads(), socket, params);
    m_server->start();
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Aborts the connections still open instead of waiting for them, before the members that the
    // handlers use are destroyed.
    m_server->stopAll(true);
}

std::string LoopbackHttpServer::baseUrl() const {
    return std::string(m_certificate == Certificate::None ? "http" : "https") +
           "://127.0.0.1:" + std::to_string(m_port);
}

void LoopbackHttpServer::enqueue(CannedResponse response) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(response));
}

void LoopbackHttpServer::setFallback(CannedResponse response) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fallback = std::move(response);
}

void LoopbackHttpServer::setHandler(std::function<CannedResponse(const RecordedRequest&)> handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The fallback is kept but not reached while a handler is set. Passing an empty function
    // brings the queue and the fallback back into use.
    m_queue.clear();
    m_handler = std::move(handler);
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so the caller can go through it while further requests are being recorded.
    return m_requests;
}

std::size_t LoopbackHttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void LoopbackHttpServer::clearRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

void LoopbackHttpServer::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_fallback = CannedResponse::ok("{}");
    m_handler = nullptr;
    m_requests.clear();
}

// Records first, then chooses: the handler if there is one, else the front of the queue, else the
// fallback. With A and B queued, three requests get A, B and the fallback. The lock is held
// throughout, so handlers run one at a time.
CannedResponse LoopbackHttpServer::answer(const RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
    if (m_handler) return m_handler(request);
    if (m_queue.empty()) return m_fallback;
    CannedResponse next = std::move(m_queue.front());
    m_queue.pop_front();
    return next;
}

}  // namespace testsupport
