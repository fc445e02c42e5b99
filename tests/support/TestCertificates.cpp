#include "support/TestCertificates.h"

#include "LoopbackCertificates.h"

namespace testsupport {
namespace {

CertifiedKey writeServer(const TempDir& dir, const std::string& name,
                         const certificates::CertificateAuthority& authority, const std::string& altNames) {
    certificates::IssuedCertificate issued = authority.issueServer(altNames);
    CertifiedKey files{dir.file(name + ".key"), dir.file(name + ".crt")};
    certificates::writeTextFile(files.keyFile, issued.keyPem);
    certificates::writeTextFile(files.certificateFile, issued.certificatePem);
    return files;
}

}  // namespace

const TestCertificates& TestCertificates::instance() {
    static TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() {
    certificates::CertificateAuthority trusted("Emberfall Test Authority");
    certificates::CertificateAuthority other("Unknown Test Authority");
    m_trustedAuthorityPem = trusted.pem();
    m_otherAuthorityPem = other.pem();
    m_server = writeServer(m_dir, "server", trusted, certificates::kLoopbackNames);
    m_otherAuthorityServer = writeServer(m_dir, "other-authority", other, certificates::kLoopbackNames);
    m_wrongNameServer = writeServer(m_dir, "other-name", trusted, "DNS:elsewhere.invalid");
}

}  // namespace testsupport
