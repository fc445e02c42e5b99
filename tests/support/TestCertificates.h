#pragma once

#include <string>

#include "support/TempDir.h"

namespace testsupport {

// A key and its certificate, as PEM files.
struct CertifiedKey {
    std::string keyFile;
    std::string certificateFile;
};

// Certificates made fresh for the test process (EC P-256 keys, valid from an hour ago for a day):
// a test authority and a server certificate it signed for 127.0.0.1 and localhost; a second authority that the
// game does not trust, with a server certificate for the same names; and a certificate from the trusted
// authority that names another host.
class TestCertificates {
public:
    // Made once per process, on first use.
    static const TestCertificates& instance();

    // The trusted authority's certificate, PEM text.
    const std::string& trustedAuthorityPem() const { return m_trustedAuthorityPem; }
    const std::string& otherAuthorityPem() const { return m_otherAuthorityPem; }
    const CertifiedKey& server() const { return m_server; }
    const CertifiedKey& serverFromOtherAuthority() const { return m_otherAuthorityServer; }
    const CertifiedKey& serverWithOtherName() const { return m_wrongNameServer; }

private:
    TestCertificates();

    TempDir m_dir;
    std::string m_trustedAuthorityPem;
    std::string m_otherAuthorityPem;
    CertifiedKey m_server;
    CertifiedKey m_otherAuthorityServer;
    CertifiedKey m_wrongNameServer;
};

}  // namespace testsupport
