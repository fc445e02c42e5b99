#pragma once

#include <memory>
#include <string>

namespace certificates {

// A key and its certificate, as PEM texts.
struct IssuedCertificate {
    std::string keyPem;
    std::string certificatePem;
};

// A certificate authority made fresh in memory (EC P-256, valid from an hour ago for a day), for servers that
// live on loopback only. Nothing of it is ever written outside the caller's own files.
class CertificateAuthority {
public:
    explicit CertificateAuthority(const std::string& commonName);
    ~CertificateAuthority();
    CertificateAuthority(const CertificateAuthority&) = delete;
    CertificateAuthority& operator=(const CertificateAuthority&) = delete;

    // The authority's own certificate, what a client puts into its trust store.
    const std::string& pem() const { return m_pem; }
    // A server certificate for altNames ("IP:127.0.0.1,DNS:localhost" style), signed by this authority.
    IssuedCertificate issueServer(const std::string& altNames) const;

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
    std::string m_pem;
};

// The names every loopback server certificate carries.
inline constexpr const char* kLoopbackNames = "IP:127.0.0.1,DNS:localhost";

// Writes text to path; throws std::runtime_error when it cannot.
void writeTextFile(const std::string& path, const std::string& text);

}  // namespace certificates
