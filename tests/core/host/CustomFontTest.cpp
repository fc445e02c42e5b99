/*
 * Follows the packaged font from enciphered asset through a work file to the plain font that is
 * registered with the host. Each test damages or removes one stage, then checks which files remain
 * and whether the host was called.
 */
#include <filesystem>

#include "HostTestSupport.h"
#include "core/KXBox.h"
#include "core/KXOS.h"

namespace {

namespace fs = std::filesystem;

const fakejni::MethodKey kRegisterFont{fakejni::kEmberfallClass, "registerCustomFont",
                                       "(Ljava/lang/String;Ljava/lang/String;)Z"};

// The packaged font asset is the enciphered font; the work file and the font land in the writable path.
class CustomFont : public hosttest::HostTest {
protected:
    // Builds the asset by running a plain font through KXBox, then removes the plain file so that
    // it cannot be picked up by mistake. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a constructor.
    CustomFont() {
        registry().answer(kRegisterFont, true);
        m_environment.write("plain.ttf", m_font);
        EXPECT_TRUE(KXBox::calc(m_environment.file("plain.ttf"), m_environment.file("map_bgm")));
        fs::remove(m_environment.file("plain.ttf"));
    }

    bool registerFont() { return KXOS::registerCustomFont("map_bgm", target()); }
    std::string target() const { return m_environment.file("font.ttf"); }
    std::string workFile() const { return m_environment.file("tmp_ctf"); }
    std::string read(const std::string& path) const { return coretest::readFile(path); }

    // The length is given because the text starts with a null byte, which would otherwise end it
    // at once.
    const std::string m_font = std::string("\0\1\0\0OS/2 glyphs of the camp font ", 33) + std::string(3000, 'g');
};

TEST_F(CustomFont, FirstStartCopiesTheAssetDeciphersItAndRegistersTheFont) {
    EXPECT_TRUE(registerFont());

    EXPECT_EQ(read(target()), m_font);
    // The work file is still enciphered, a byte for byte copy of the asset.
    EXPECT_EQ(read(workFile()), read(m_environment.file("map_bgm")));
    EXPECT_EQ(lastCall(), "registerCustomFont(\"" + target() + "\", \"TBUDGothic-B.ttf\")");
    EXPECT_FALSE(fs::exists(workFile() + ".part"));
}

TEST_F(CustomFont, LaterStartsUseTheWorkFileWithoutReadingTheAsset) {
    ASSERT_TRUE(registerFont());
    fs::remove(target());
    // Reading the asset now fails, so the font can only come from the work file. Registration is
    // repeated on each start.
    engine::FileUtils::getInstance()->setReadFailure("map_bgm", true);

    EXPECT_TRUE(registerFont());
    EXPECT_EQ(read(target()), m_font);
    EXPECT_EQ(registry().callsTo("registerCustomFont").size(), 2u);
}

TEST_F(CustomFont, ATruncatedWorkFileIsReplacedFromTheAssetOnce) {
    const std::string whole = read(m_environment.file("map_bgm"));
    // Cuts the work file to half its size plus 5 bytes, which must be noticed and answered by a
    // fresh copy.
    coretest::writeFile(workFile(), whole.substr(0, whole.size() / 2 + 5));

    EXPECT_TRUE(registerFont());

    EXPECT_EQ(read(workFile()), whole);
    EXPECT_EQ(read(target()), m_font);
}

TEST_F(CustomFont, AnAssetThatDoesNotDecipherRegistersNothingAndLeavesNoWorkFile) {
    coretest::writeFile(m_environment.file("map_bgm"), "not an enciphered font");

    EXPECT_FALSE(registerFont());

    // A work file left here would be picked up by the next start.
    EXPECT_FALSE(fs::exists(workFile()));
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_TRUE(registry().callsTo("registerCustomFont").empty());
}

TEST_F(CustomFont, WithoutTheAssetNothingIsRegistered) {
    fs::remove(m_environment.file("map_bgm"));

    EXPECT_FALSE(registerFont());
    EXPECT_FALSE(fs::exists(workFile()));
    EXPECT_TRUE(registry().callsTo("registerCustomFont").empty());
}

TEST_F(CustomFont, TheHostsRefusalIsTheAnswer) {
    registry().answer(kRegisterFont, false);
    EXPECT_FALSE(registerFont());
    // The refusal comes after deciphering, so the font file stays although the answer is false.
    EXPECT_EQ(read(target()), m_font);
}

}  // namespace
