/*
 * Enciphers and deciphers files, streams and strings with one Poco cipher. The file functions
 * first build the pass phrase and salt by picking table characters, then derive a Key from them
 * and stream the source through it. Key and the stream functions report failure by throwing; the
 * file functions catch everything and answer false.
 */
#include "core/KXBox.h"

#include <Poco/Crypto/Cipher.h>
#include <Poco/Crypto/CipherFactory.h>
#include <Poco/Crypto/CipherKey.h>
#include <Poco/Crypto/CryptoStream.h>
#include <Poco/Crypto/CryptoTransform.h>
#include <Poco/StreamCopier.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "KXBuildSettings.h"

namespace {

// The cipher name, the iteration count and both steps shape the key, so changing one makes files
// enciphered earlier unreadable.
constexpr const char* kCipherName = "AES-128-CBC";
constexpr int kIterations = 2000;
constexpr std::streamsize kStreamBuffer = 8192;
constexpr unsigned kBoxPassStep = 5;
constexpr unsigned kBoxSaltStep = 13;

// One transform over the whole text: the output of CBC does not depend on how the input is cut into chunks, so
// this writes what the stream writes.
void transformWhole(Poco::Crypto::CryptoTransform& transform, const std::string& in, std::string& out) {
    const auto blockSize = static_cast<std::streamsize>(transform.blockSize());
    const auto inLength = static_cast<std::streamsize>(in.size());
    // Padding adds up to one block, so the buffer starts larger than the input and is cut to the
    // bytes written. With 16-byte blocks, 5 bytes of plain text seal to 16, and 16 bytes seal to
    // 32.
    out.resize(static_cast<std::size_t>(inLength + 2 * blockSize));
    auto* target = reinterpret_cast<unsigned char*>(&out[0]);
    std::streamsize written =
        transform.transform(reinterpret_cast<const unsigned char*>(in.data()), inLength, target, inLength + blockSize);
    written += transform.finalize(target + written, 2 * blockSize);
    out.resize(static_cast<std::size_t>(written));
}

void boxMaterial(std::string& passPhrase, std::string& salt) {
    char pass[KXBox::kPassPhraseLength + 1];
    char saltText[KXBox::kSaltLength + 1];
    KXBox::getSize(pass, saltText);
    // The explicit length leaves out the terminator that getSize writes.
    passPhrase.assign(pass, KXBox::kPassPhraseLength);
    salt.assign(saltText, KXBox::kSaltLength);
    std::memset(pass, 0, sizeof(pass));
    std::memset(saltText, 0, sizeof(saltText));
}

// Runs one cipher direction from file to file. The source is opened first, so a missing one leaves
// an existing target untouched. The two paths must differ, because opening the target empties it
// before the source is read.
template <typename Transform>
bool transformFile(const std::string& sourcePath, const std::string& targetPath, Transform transform) {
    try {
        std::ifstream source(sourcePath, std::ios::binary);
        if (!source) return false;
        std::ofstream target(targetPath, std::ios::binary | std::ios::trunc);
        if (!target) return false;
        std::string passPhrase;
        std::string salt;
        boxMaterial(passPhrase, salt);
        try {
            transform(source, target, passPhrase, salt);
            // Flushing before the test makes a failed write, such as on a full disk, count as a
            // failure.
            target.flush();
            if (target) return true;
        } catch (...) {
        }
        // Half a deciphered font is worse than none.
        target.close();
        std::remove(targetPath.c_str());
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace

// The order of the three runs fixes which character an index picks: 0 is '0', 10 is 'a', 36 is
// 'A', 61 is 'Z'.
void KXBox::setSize(char* table) {
    std::size_t n = 0;
    for (char c = '0'; c <= '9'; ++c) table[n++] = c;
    for (char c = 'a'; c <= 'z'; ++c) table[n++] = c;
    for (char c = 'A'; c <= 'Z'; ++c) table[n++] = c;
}

std::string KXBox::pickKeyMaterial(const std::string& seed, std::size_t length, unsigned step) {
    char table[kTableSize];
    setSize(table);
    std::string picked(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        // A seed shorter than the length is reused from its start; an empty one counts as 0, which
        // also avoids a modulo by zero.
        unsigned seedByte = seed.empty() ? 0u : static_cast<unsigned char>(seed[i % seed.size()]);
        // With seed "a" (97) and step 5, position 0 gives 3007 + 7 = 3014, index 38, 'C'; position
        // 1 gives 3020, index 44, 'I'.
        unsigned index = seedByte * 31u + static_cast<unsigned>(i) * step + static_cast<unsigned>(i * i) + 7u;
        picked[i] = table[index % kTableSize];
    }
    return picked;
}

void KXBox::getSize(char* passPhrase, char* salt) {
    std::string pass = pickKeyMaterial(KXBuildSettings::kBoxSeed, kPassPhraseLength, kBoxPassStep);
    std::string saltText = pickKeyMaterial(std::string(), kSaltLength, kBoxSaltStep);
    std::memcpy(passPhrase, pass.data(), kPassPhraseLength);
    passPhrase[kPassPhraseLength] = '\0';
    std::memcpy(salt, saltText.data(), kSaltLength);
    salt[kSaltLength] = '\0';
}

KXBox::Key::Key(const std::string& passPhrase, const std::string& salt)
    : m_cipher(Poco::Crypto::CipherFactory::defaultFactory().createCipher(
          Poco::Crypto::CipherKey(kCipherName, passPhrase, salt, kIterations))) {}

// Defined here because releasing m_cipher needs the full Cipher type, which the header only
// declares.
KXBox::Key::~Key() = default;

void KXBox::Key::encipher(std::istream& in, std::ostream& out) const {
    Poco::Crypto::CryptoOutputStream encrypting(out, m_cipher->createEncryptor(), kStreamBuffer);
    Poco::StreamCopier::copyStream(in, encrypting);
    // Closing writes the last padded block; without it the output would be cut short.
    encrypting.close();
}

void KXBox::Key::decipher(std::istream& in, std::ostream& out) const {
    Poco::Crypto::CryptoInputStream decrypting(in, m_cipher->createDecryptor(), kStreamBuffer);
    Poco::StreamCopier::copyStream(decrypting, out);
    // The stream turns a cipher error, such as bad padding, into its bad bit and the copy just
    // ends, so without this test a damaged input would pass as a short text.
    if (decrypting.bad()) throw std::ios_base::failure("decipher");
}

void KXBox::Key::encipher(const std::string& plain, std::string& sealed) const {
    transformWhole(*m_cipher->createEncryptor(), plain, sealed);
}

void KXBox::encipher(std::istream& in, std::ostream& out, const std::string& passPhrase, const std::string& salt) {
    Key(passPhrase, salt).encipher(in, out);
}

void KXBox::decipher(std::istream& in, std::ostream& out, const std::string& passPhrase, const std::string& salt) {
    Key(passPhrase, salt).decipher(in, out);
}

bool KXBox::setInfo(const std::string& sourcePath, const std::string& targetPath) {
    return transformFile(sourcePath, targetPath, &KXBox::decipher);
}

bool KXBox::calc(const std::string& sourcePath, const std::string& targetPath) {
    return transformFile(sourcePath, targetPath, &KXBox::encipher);
}

bool KXBox::get(const std::string& sourcePath, std::string& text) {
    try {
        std::ifstream source(sourcePath, std::ios::binary);
        if (!source) return false;
        std::string passPhrase;
        std::string salt;
        boxMaterial(passPhrase, salt);
        std::ostringstream deciphered;
        decipher(source, deciphered, passPhrase, salt);
        // Assigned only after the whole source is deciphered, so a failure leaves the caller's
        // text as it was.
        text = deciphered.str();
        return true;
    } catch (...) {
        return false;
    }
}
