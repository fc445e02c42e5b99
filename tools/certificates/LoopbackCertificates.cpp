/*
 * Makes short-lived certificates with OpenSSL for servers on the local machine. An authority
 * creates its own key and self-signed certificate when it is constructed, keeps both, and signs
 * each server certificate with them. All certificates are built by newCertificate, which chooses
 * between authority and server by whether alternative names are given. Results leave as PEM text,
 * and failed steps checked by require throw, with the smart pointers releasing the OpenSSL objects
 * on the way out.
 */
#include "LoopbackCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace certificates {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("loopback certificate: ") + what);
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    require(key != nullptr, "key generation");
    return key;
}

// The context tells OpenSSL which certificates are issuer and subject; for an authority both are
// the same one.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "extension");
    // X509_add_ext stores a copy, at the end because of the -1, so the extension made here still
    // has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Signed by issuer (with issuerKey); self-signed when issuer is null. altNames is empty for an authority.
CertPtr newCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
                       const std::string& altNames) {
    // Serials must differ between the certificates of one authority; one counter for the process is enough.
    static std::atomic<long> serial{1};
    CertPtr certificate(X509_new(), &X509_free);
    require(certificate != nullptr, "certificate");
    X509* cert = certificate.get();
    // The field counts from zero, so 2 means version 3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Valid from an hour ago, which tolerates a clock that runs slightly behind, until a day
    // (86400 seconds) from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                               -1, 0);
    // A self-signed certificate takes its issuer name from its own subject, so the subject has to
    // be filled in before this point.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (altNames.empty()) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
        addExtension(cert, signer, NID_subject_alt_name, altNames.c_str());
    }
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign returns the signature's size, or 0 on failure.
    require(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return certificate;
}

std::string bioText(BIO* bio) {
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, so the text is copied before the caller's BIO
    // is freed.
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string certificatePem(X509* certificate) {
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    require(PEM_write_bio_X509(bio.get(), certificate) == 1, "certificate PEM");
    return bioText(bio.get());
}

std::string keyPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    require(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return bioText(bio.get());
}

}  // namespace

// A unique_ptr with a function pointer as deleter needs that function even while empty, hence the
// initial values.
struct CertificateAuthority::Keys {
    KeyPtr key{nullptr, &EVP_PKEY_free};
    CertPtr certificate{nullptr, &X509_free};
};

CertificateAuthority::CertificateAuthority(const std::string& commonName) : m_keys(std::make_unique<Keys>()) {
    m_keys->key = newKey();
    m_keys->certificate = newCertificate(m_keys->key.get(), commonName, nullptr, nullptr, "");
    m_pem = certificatePem(m_keys->certificate.get());
}

// Defaulted here, where Keys is complete, because the unique_ptr has to be able to delete it.
CertificateAuthority::~CertificateAuthority() = default;

IssuedCertificate CertificateAuthority::issueServer(const std::string& altNames) const {
    KeyPtr key = newKey();
    CertPtr certificate =
        newCertificate(key.get(), "Loopback server", m_keys->certificate.get(), m_keys->key.get(), altNames);
    return {keyPem(key.get()), certificatePem(certificate.get())};
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A file that could not be opened is caught here too, because the stream stays failed through
    // the write.
    require(static_cast<bool>(out), "write");
}

}  // namespace certificates
