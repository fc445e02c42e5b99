#pragma once

#include <Poco/AutoPtr.h>

#include <cstddef>
#include <iosfwd>
#include <string>

namespace Poco::Crypto {
class Cipher;
}

// The file cipher: AES-128-CBC under a key derived in 2000 iterations from a pass phrase and a salt that are
// picked at run time from a table of letters and digits, so no key text sits in the binary. Deciphers the
// enciphered font asset shipped with the application; the save file uses the same cipher with its own material.
class KXBox {
public:
    static constexpr std::size_t kTableSize = 62;
    static constexpr std::size_t kPassPhraseLength = 16;
    static constexpr std::size_t kSaltLength = 24;

    // Deciphers the source file into the target file (truncated).
    static bool setInfo(const std::string& sourcePath, const std::string& targetPath);
    // Deciphers the source file into a text.
    static bool get(const std::string& sourcePath, std::string& text);
    // Enciphers the source file into the target file.
    static bool calc(const std::string& sourcePath, const std::string& targetPath);

    // Fills table[0..61] with the digits and letters.
    static void setSize(char* table);
    // Writes the file cipher's pass phrase (kPassPhraseLength + 1 bytes) and salt (kSaltLength + 1 bytes).
    static void getSize(char* passPhrase, char* salt);

    // Picks `length` characters of the table by the index rule, driven by the seed text (may be empty).
    static std::string pickKeyMaterial(const std::string& seed, std::size_t length, unsigned step);

    // The cipher under one pass phrase and salt. Deriving the key is the whole cost of enciphering a small file,
    // so material that comes from the build settings is derived once and kept.
    class Key {
    public:
        Key(const std::string& passPhrase, const std::string& salt);
        ~Key();
        Key(const Key&) = delete;
        Key& operator=(const Key&) = delete;

        // Stream the whole input through the cipher; throw on a cipher or stream failure.
        void encipher(std::istream& in, std::ostream& out) const;
        void decipher(std::istream& in, std::ostream& out) const;
        // The same bytes as the stream, without its buffers; throw on a cipher failure.
        void encipher(const std::string& plain, std::string& sealed) const;

    private:
        // Making a transform leaves the cipher as it was; the library just does not say so.
        mutable Poco::AutoPtr<Poco::Crypto::Cipher> m_cipher;
    };

    // Streams the whole input through the cipher under a key derived for this call; throw on a cipher or stream
    // failure.
    static void encipher(std::istream& in, std::ostream& out, const std::string& passPhrase, const std::string& salt);
    static void decipher(std::istream& in, std::ostream& out, const std::string& passPhrase, const std::string& salt);
};
