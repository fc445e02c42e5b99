#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace testsupport {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    require(key != nullptr, "key generation");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Signed by issuer (with issuerKey); self-signed when issuer is null. altNames is empty for an authority.
CertPtr newCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
                       const std::string& altNames) {
    static long serial = 1;
    CertPtr certificate(X509_new(), &X509_free);
    require(certificate != nullptr, "certificate");
    X509* cert = certificate.get();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                               -1, 0);
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (altNames.empty()) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
        addExtension(cert, signer, NID_subject_alt_name, altNames.c_str());
    }
    require(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return certificate;
}

std::string certificatePem(X509* certificate) {
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    require(PEM_write_bio_X509(bio.get(), certificate) == 1, "certificate PEM");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string keyPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    require(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    require(static_cast<bool>(out), "write");
}

CertifiedKey issueServer(const TempDir& dir, const std::string& name, X509* authority, EVP_PKEY* authorityKey,
                         const std::string& altNames) {
    KeyPtr key = newKey();
    CertPtr certificate = newCertificate(key.get(), "Loopback test server", authority, authorityKey, altNames);
    CertifiedKey files{dir.file(name + ".key"), dir.file(name + ".crt")};
    writeFile(files.keyFile, keyPem(key.get()));
    writeFile(files.certificateFile, certificatePem(certificate.get()));
    return files;
}

}  // namespace

const TestCertificates& TestCertificates::instance() {
    static TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() {
    const std::string kLoopbackNames = "IP:127.0.0.1,DNS:localhost";
    KeyPtr trustedKey = newKey();
    CertPtr trusted = newCertificate(trustedKey.get(), "Emberfall Test Authority", nullptr, nullptr, "");
    KeyPtr otherKey = newKey();
    CertPtr other = newCertificate(otherKey.get(), "Unknown Test Authority", nullptr, nullptr, "");

    m_trustedAuthorityPem = certificatePem(trusted.get());
    m_otherAuthorityPem = certificatePem(other.get());
    m_server = issueServer(m_dir, "server", trusted.get(), trustedKey.get(), kLoopbackNames);
    m_otherAuthorityServer = issueServer(m_dir, "other-authority", other.get(), otherKey.get(), kLoopbackNames);
    m_wrongNameServer = issueServer(m_dir, "other-name", trusted.get(), trustedKey.get(), "DNS:elsewhere.invalid");
}

}  // namespace testsupport
