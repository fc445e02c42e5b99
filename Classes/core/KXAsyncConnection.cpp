#include "core/KXAsyncConnection.h"

#include <Poco/DigestEngine.h>
#include <Poco/Exception.h>
#include <Poco/MD5Engine.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SSLException.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/X509Certificate.h>
#include <Poco/NumberParser.h>
#include <Poco/Timespan.h>
#include <Poco/URI.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "KXBuildSettings.h"

namespace {

constexpr std::size_t kBlockSize = 8192;

// The request type's time-out bounds the whole exchange, connect to last byte: per-read time-outs alone let a
// server that drips one byte a second hold the single in-flight slot as long as it likes. At the deadline this
// watch shuts the socket down from its own thread, which makes the blocked read on the pool thread fail. The
// socket is watched from its connect on and disarmed before it closes, so no other socket is ever touched.
class ExchangeDeadline {
public:
    explicit ExchangeDeadline(int seconds) {
        if (seconds <= 0) return;
        // Without a thread to spare the exchange still runs, bounded by its per-read time-outs alone.
        try {
            m_thread = std::thread([this, until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds)] {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_cv.wait_until(lock, until, [this] { return m_done; })) return;
                m_expired = true;
                if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
            });
        } catch (const std::system_error&) {
        }
    }
    ~ExchangeDeadline() {
        disarm();
        if (m_thread.joinable()) m_thread.join();
    }
    ExchangeDeadline(const ExchangeDeadline&) = delete;
    ExchangeDeadline& operator=(const ExchangeDeadline&) = delete;

    void watch(Poco::Net::HTTPSession& session) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_socket = session.socket().impl()->sockfd();
        if (m_expired && m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
    }
    void disarm() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
            m_socket = -1;
        }
        m_cv.notify_all();
    }
    bool expired() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_expired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_expired = false;
    poco_socket_t m_socket = -1;
    std::thread m_thread;
};

class WatchedSession : public Poco::Net::HTTPClientSession {
public:
    WatchedSession(const std::string& host, Poco::UInt16 port, ExchangeDeadline& deadline)
        : HTTPClientSession(host, port), m_deadline(deadline) {}

protected:
    void connect(const Poco::Net::SocketAddress& address) override {
        HTTPClientSession::connect(address);
        m_deadline.watch(*this);
    }

private:
    ExchangeDeadline& m_deadline;
};

// Poco's relaxed verification leaves the name unchecked for loopback hosts, so every connection checks it
// itself, right after the handshake and before a single byte of the request goes out.
class NameCheckingSession : public Poco::Net::HTTPSClientSession {
public:
    NameCheckingSession(const std::string& host, Poco::UInt16 port, ExchangeDeadline& deadline)
        : HTTPSClientSession(host, port, Poco::Net::SSLManager::instance().defaultClientContext()),
          m_deadline(deadline) {}

protected:
    void connect(const Poco::Net::SocketAddress& address) override {
        HTTPSClientSession::connect(address);
        m_deadline.watch(*this);
        Poco::Net::X509Certificate certificate = serverCertificate();
        X509* x509 = const_cast<X509*>(certificate.certificate());
        const std::string& host = getHost();
        Poco::Net::IPAddress ip;
        bool matches = Poco::Net::IPAddress::tryParse(host, ip)
                           ? X509_check_ip_asc(x509, host.c_str(), 0) == 1
                           : X509_check_host(x509, host.data(), host.size(), 0, nullptr) == 1;
        if (!matches) throw Poco::Net::CertificateValidationException("server certificate does not name", host);
    }

private:
    ExchangeDeadline& m_deadline;
};

// The scheme decides: an "https" address on any port is never sent in clear.
std::unique_ptr<Poco::Net::HTTPClientSession> openSession(const Poco::URI& server, ExchangeDeadline& deadline) {
    if (server.getScheme() == "https") {
        return std::make_unique<NameCheckingSession>(server.getHost(), server.getPort(), deadline);
    }
    if (server.getScheme() == "http")
        return std::make_unique<WatchedSession>(server.getHost(), server.getPort(), deadline);
    throw Poco::Net::NetException("no exchange for scheme", server.getScheme());
}

void writeBody(std::ostream& out, const std::string& body) {
    for (std::size_t offset = 0; offset < body.size(); offset += kBlockSize) {
        out.write(body.data() + offset, static_cast<std::streamsize>(std::min(kBlockSize, body.size() - offset)));
    }
    out.flush();
}

std::string readBody(std::istream& in, Poco::Int64 announced) {
    std::string body;
    char block[kBlockSize];
    while (static_cast<Poco::Int64>(body.size()) < announced && in) {
        auto wanted = static_cast<std::streamsize>(
            std::min<Poco::Int64>(kBlockSize, announced - static_cast<Poco::Int64>(body.size())));
        in.read(block, wanted);
        if (in.gcount() <= 0) break;
        body.append(block, static_cast<std::size_t>(in.gcount()));
    }
    return body;
}

// The ETag of an asset is its quoted MD5; an ETag of another form is not compared.
bool bodyMatchesETag(const std::string& body, const std::string& etag) {
    if (etag.size() != 34) return true;
    Poco::MD5Engine md5;
    md5.update(body);
    return etag.find(Poco::DigestEngine::digestToHex(md5.digest()), 1) != std::string::npos;
}

// An asset file of up to the size limit may take longer than the type's time-out on a slow network: the whole
// exchange is bounded for every other type, a download by its size limit and per-read time-outs.
int exchangeDeadlineSeconds(const KXApi::RequestData& request) {
    return request.type == KXApi::kAssetDownload ? 0 : request.timeout;
}

// Nothing a server announces makes us hold more than the type's limit.
Poco::Int64 bodyLimit(int type) {
    return type == KXApi::kAssetDownload ? KXBuildSettings::kMaxAssetFileBytes : KXBuildSettings::kMaxAnswerBytes;
}

void closeQuietly(Poco::Net::HTTPClientSession* session, ExchangeDeadline& deadline) {
    deadline.disarm();
    if (!session) return;
    try {
        session->reset();
    } catch (...) {
    }
}

KXApi::ResponseData prepareAnswer(const KXApi::RequestData& request) {
    KXApi::ResponseData answer;
    answer.type = request.type;
    if (request.target) {
        answer.target = request.target;
        answer.callback = request.callback;
    }
    answer.request = request;
    return answer;
}

}  // namespace

KXAsyncConnection::KXAsyncConnection() : asyncSend(this, &KXAsyncConnection::sendAsynchronous) {}

KXAsyncConnection::~KXAsyncConnection() = default;

KXApi::ResponseData KXAsyncConnection::sendAsynchronous(const KXApi::RequestData& request) {
    return sendHttpRequest(request);
}

KXApi::ResponseData KXAsyncConnection::sendHttpRequest(const KXApi::RequestData& request) {
    KXApi::ResponseData answer = prepareAnswer(request);
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    ExchangeDeadline deadline(exchangeDeadlineSeconds(request));
    try {
        Poco::Net::HTTPRequest& http = *request.request;
        Poco::URI server(http.getURI());
        if (server.getHost().empty()) server = Poco::URI(request.serverUrl);
        session = openSession(server, deadline);
        if (request.timeout > 0) session->setTimeout(Poco::Timespan(request.timeout, 0));

        std::ostream& out = session->sendRequest(http);
        if (!request.body.empty()) writeBody(out, request.body);

        Poco::Net::HTTPResponse response;
        std::istream& in = session->receiveResponse(response);
        const int status = response.getStatus();
        const bool isHead = http.getMethod() == Poco::Net::HTTPRequest::HTTP_HEAD;

        if (!isHead) {
            const Poco::Int64 announced = response.getContentLength64();
            answer.contentLength = announced;
            if (announced > bodyLimit(request.type)) throw Poco::Net::MessageException("answer above the limit");
            if (announced > 0) {
                answer.body = readBody(in, announced);
                if (static_cast<Poco::Int64>(answer.body.size()) < announced) {
                    // Only the asset download judges a short file itself; for everything else it is no answer.
                    if (request.type != KXApi::kAssetDownload) throw Poco::Net::MessageException("short body");
                    answer.contentLength = 0;
                }
            }
        }
        if (status == Poco::Net::HTTPResponse::HTTP_SERVICE_UNAVAILABLE) {
            answer.retryAfter = Poco::NumberParser::parse(response.get("Retry-After"));
        }
        if (isHead || request.type == KXApi::kStaticResource) {
            answer.status = status;
            if (isHead || status == Poco::Net::HTTPResponse::HTTP_NOT_MODIFIED) answer.body = "Dummy";
            if (response.has("last-modified")) answer.lastModified = response.get("last-modified");
        }
        if (request.type == KXApi::kAssetDownload && !bodyMatchesETag(answer.body, response.get("ETag", ""))) {
            answer.contentLength = 0;
        }
        if (request.type != KXApi::kCouponUse && answer.body.empty()) {
            throw Poco::Net::MessageException("empty body");
        }
        if (deadline.expired()) throw Poco::TimeoutException("exchange past its deadline");
        answer.connection = this;
        answer.status = status;
        response.getCookies(answer.cookies);
        closeQuietly(session.get(), deadline);
    } catch (...) {
        closeQuietly(session.get(), deadline);
        // A static page whose body failed must not pass for a fresh copy.
        if (request.type == KXApi::kStaticResource && answer.status == Poco::Net::HTTPResponse::HTTP_OK) {
            answer.status = KXApi::kNoAnswer;
        }
    }
    return answer;
}
