/*
 * Reads localised labels from one-node layouts and creates the two digit atlases directly, then
 * checks the text, font, cells and sizes they end up with. The fixture's text table supplies the
 * only key that resolves.
 */
#include <gtest/gtest.h>

#include <string>

#include "LayoutTest.h"
#include "engine/ui/Label.h"
#include "shell/KXLabelAtlus.h"
#include "shell/KXLocalizedLabel.h"
#include "shell/KXNumberAtlas.h"
#include "shell/KXUtil.h"

namespace {

class LabelsTest : public layouttest::LayoutTest {
protected:
    // The texts are a key, a comma and the shown string. They must be in place before a label
    // looks up its key.
    LabelsTest() { m_env.writeTexts("UI_OK,Done\n"); }

    // A label read from a layout with these properties, in this order.
    KXLocalizedLabel* readLabel(const std::string& props) {
        // Each call overwrites the same layout, so a loop over cases relies on the new content
        // being read every time.
        writeLayout("Label", R"({ "format": 1, "root": { "class": "KXLocalizedLabel", "props": [ )" + props + " ] } }");
        return dynamic_cast<KXLocalizedLabel*>(Tovin::LayoutLoader::createNodeByLayoutName("Label"));
    }
};

TEST_F(LabelsTest, ALocalisedKeyWinsOverTheStringWhicheverComesFirst) {
    struct Case {
        const char* props;
        const char* shown;
    };
    // The first two rows hold the same properties in opposite order and must agree. A key with no
    // text shows five dashes.
    const Case cases[] = {
        {R"(["string", "abc"], ["localizedKey", "UI_OK", "text"])", "Done"},
        {R"(["localizedKey", "UI_OK", "text"], ["string", "abc"])", "Done"},
        {R"(["string", "abc"], ["localizedKey", "", "text"])", "abc"},
        {R"(["string", ""], ["localizedKey", "", "text"])", ""},
        {R"(["localizedKey", "UI_NO_SUCH_KEY", "text"])", "-----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.props);
        KXLocalizedLabel* label = readLabel(c.props);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
    }
}

TEST_F(LabelsTest, TheFileFontGivesWayToTheGameFontAndOtherPropertiesStillApply) {
    KXLocalizedLabel* label = readLabel(R"(["fontName", "Serif.ttf"], ["fontSize", 30], ["color", [1, 2, 3]])");
    ASSERT_NE(label, nullptr);
    // The layout asked for Serif.ttf; only that property is replaced, while size and colour pass
    // through.
    EXPECT_EQ(label->getFontName(), KXUtil::kGameFont);
    EXPECT_FLOAT_EQ(label->getFontSize(), 30.0f);
    EXPECT_EQ(label->getColor(), (engine::Color3B{1, 2, 3}));
}

TEST_F(LabelsTest, TheNumberAtlasDrawsTheMinusAndThePointTheLargeDigitsNoMinus) {
    KXNumberAtlas* small = KXNumberAtlas::create();
    KXLabelAtlus* large = KXLabelAtlus::create();
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(small->getString(), "0");
    EXPECT_EQ(large->getString(), "0");
    for (unsigned char c : std::string("-./0123456789")) EXPECT_TRUE(small->hasCell(c)) << c;
    // In ASCII the characters from '.' to '9' are consecutive, with '/' between the point and the
    // zero. '-' lies just before that run and ':' just after it, so these checks pin both ends of
    // each atlas.
    EXPECT_FALSE(small->hasCell(':'));
    for (unsigned char c : std::string("./0123456789")) EXPECT_TRUE(large->hasCell(c)) << c;
    EXPECT_FALSE(large->hasCell('-'));
    EXPECT_FALSE(large->hasCell(':'));
    large->setString("-1.5");
    // The minus has no cell and is not drawn, but it still takes up width: three cells are drawn
    // in a label 4 * 24 = 96 wide.
    EXPECT_EQ(large->drawnCellCount(), 3u);
    EXPECT_EQ(large->getContentSize(), engine::Size(4 * 24, 32));
    small->setString("-1.5");
    EXPECT_EQ(small->drawnCellCount(), 4u);
    EXPECT_EQ(small->getContentSize(), engine::Size(4 * 17, 17));
}

TEST_F(LabelsTest, TheAtlasNumberLabelShowsItsText) {
    KXNumberAtlas* label = KXUtil::createAtlasNumLabel("1234");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "1234");
    EXPECT_EQ(label->drawnCellCount(), 4u);
}

TEST_F(LabelsTest, AtlasLabelsWithoutTheirImageAreNotMade) {
    // Leaving out the packaged assets makes the atlas image impossible to find. Creation then
    // gives null, and the helper passes that null on, so callers have to check for it.
    engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path()});
    EXPECT_EQ(KXNumberAtlas::create(), nullptr);
    EXPECT_EQ(KXUtil::createAtlasNumLabel("1"), nullptr);
}

}  // namespace
