#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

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

    // Streams the whole input through the cipher; throw on a cipher or stream failure.
    static void encipher(std::istream& in, std::ostream& out, const std::string& passPhrase, const std::string& salt);
    static void decipher(std::istream& in, std::ostream& out, const std::string& passPhrase, const std::string& salt);
};
