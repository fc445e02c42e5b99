/*
 * Writes small definition and card files and checks the two tables the effect manager builds from
 * them. The manager reads both files on first use, so a test has to write them before its first
 * call to manager(). The fixture purges the manager before and after a test, which keeps one
 * test's tables out of the next. The card table is read only when a definition file exists, even
 * one whose content is unusable.
 */
#include <gtest/gtest.h>

#include "EffectFixture.h"

namespace {

using effecttest::definition;
using effecttest::EffectTest;
using Tovin::EffectManager;

// Anchors are percentages in the file and fractions in memory, so 12.5 becomes 0.125. Numbers and
// booleans may also be quoted, and "1" counts as true.
TEST_F(EffectTest, DefinitionsReadNumbersAndBooleansWrittenAsValuesOrTexts) {
    writeDefinitions({
        definition("Beam", 1, "beam.anim",
                   "\"EffectId\": 7, \"Loop\": true, \"SubEffect\": \"Spark\", \"Size\": 25, \"Direction\": 6, "
                   "\"AnchorX\": 50, \"AnchorY\": 12.5, \"Width\": 200, \"Height\": 40, \"Priority\": 30, "
                   "\"Speed\": 2, \"OnScreen\": false, \"Source\": \"beam.plist\""),
        definition("Texts", 2, "texts.plist",
                   "\"EffectId\": \"8\", \"Loop\": \"true\", \"Size\": \"15\", \"AnchorX\": \"25\", "
                   "\"Width\": \"64\", \"OnScreen\": \"1\""),
        "{\"Name\": \"Bare\"}",
    });
    const EffectManager::EffectData* beam = manager()->getEffectData("Beam");
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->id, 7);
    EXPECT_EQ(beam->type, 1);
    EXPECT_TRUE(beam->loop);
    EXPECT_EQ(beam->setting, "beam.anim");
    EXPECT_EQ(beam->source, "beam.plist");
    EXPECT_EQ(beam->subEffect, "Spark");
    EXPECT_EQ(beam->size, 25);
    EXPECT_EQ(beam->direction, 6);
    EXPECT_FLOAT_EQ(beam->anchor.x, 0.5f);
    EXPECT_FLOAT_EQ(beam->anchor.y, 0.125f);
    EXPECT_EQ(beam->artworkSize, engine::Size(200, 40));
    EXPECT_EQ(beam->priority, 30);
    EXPECT_EQ(beam->speed, 2);
    EXPECT_FALSE(beam->onScreen);

    const EffectManager::EffectData* texts = manager()->getEffectData("Texts");
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->id, 8);
    EXPECT_TRUE(texts->loop);
    EXPECT_EQ(texts->size, 15);
    EXPECT_FLOAT_EQ(texts->anchor.x, 0.25f);
    EXPECT_EQ(texts->artworkSize.width, 64.0f);
    EXPECT_TRUE(texts->onScreen);

    // Missing keys read as 0, false or empty, the priority and speed included.
    const EffectManager::EffectData* bare = manager()->getEffectData("Bare");
    // Bare is raw JSON because definition() would add a Speed of 1 and hide what a missing key
    // gives.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->id, 0);
    EXPECT_EQ(bare->type, 0);
    EXPECT_FALSE(bare->loop);
    EXPECT_TRUE(bare->subEffect.empty());
    EXPECT_EQ(bare->priority, 0);
    EXPECT_EQ(bare->speed, 0);
    EXPECT_EQ(bare->anchor, engine::Point(0, 0));
    EXPECT_EQ(manager()->getEffectData("Nowhere"), nullptr);
}

// The constructor defaults differ from what the reader stores: priority and speed start at 1 here,
// but a file entry without those keys sets both to 0.
TEST_F(EffectTest, ANewDefinitionStartsWithPriorityAndSpeedOne) {
    const EffectManager::EffectData data(5);
    EXPECT_EQ(data.id, 5);
    EXPECT_EQ(data.size, 0);
    EXPECT_EQ(data.type, 0);
    EXPECT_EQ(data.priority, 1);
    EXPECT_EQ(data.speed, 1);
    EXPECT_FALSE(data.onScreen);
}

// The entries 42 and "text" sit between valid ones, so After is found only if reading goes on past
// them.
TEST_F(EffectTest, TheFirstDefinitionOfANameWinsAndEntriesThatAreNoObjectsAreSkipped) {
    writeDefinitions({definition("Twice", 1, "first.anim"), "42", "\"text\"", definition("Twice", 2, "second.plist"),
                      definition("After", 1, "after.anim")});
    ASSERT_NE(manager()->getEffectData("Twice"), nullptr);
    EXPECT_EQ(manager()->getEffectData("Twice")->setting, "first.anim");
    EXPECT_NE(manager()->getEffectData("After"), nullptr);
}

TEST_F(EffectTest, TheCardTableMapsImagesToIndicesLaterLinesWinningAndShortLinesSkipped) {
    // An empty definition list is still needed, because the card table is not read when the
    // definition file is absent.
    writeDefinitions({});
    // Only the first two tab-separated columns count. The blank line and the one without a tab are
    // skipped, the second card_fire line replaces 1 with 9, and the last line is read without a
    // closing newline.
    m_env.write(EffectManager::kCardEffectFile,
                "card_fire\t1\r\ncard_ice\t2\textra\n\nno tab here\ncard_fire\t9\ncard_last\t12");
    EXPECT_EQ(manager()->cardImageToIndex("card_fire"), "9");
    EXPECT_EQ(manager()->cardImageToIndex("card_ice"), "2");
    EXPECT_EQ(manager()->cardImageToIndex("card_last"), "12");
    EXPECT_EQ(manager()->cardImageToIndex("no tab here"), "");
    EXPECT_EQ(manager()->magicEffectByImg("card_last"), "Magic_12");
    // An unknown image has an empty index, so the name is the bare prefix and not a null or an
    // error.
    EXPECT_EQ(manager()->magicEffectByImg("card_unknown"), "Magic_");
}

TEST_F(EffectTest, WithoutADefinitionFileNeitherTableIsRead) {
    m_env.write(EffectManager::kCardEffectFile, "card_fire\t1\n");
    EXPECT_EQ(manager()->getEffectData("Tap"), nullptr);
    EXPECT_EQ(manager()->cardImageToIndex("card_fire"), "");
}

TEST_F(EffectTest, ADefinitionFileThatIsNoObjectGivesNoDefinitionsButTheCardTableStillLoads) {
    m_env.write(EffectManager::kDefinitionFile, "[{\"Name\": \"Tap\", \"Type\": 1}]");
    m_env.write(EffectManager::kCardEffectFile, "card_fire\t1\n");
    EXPECT_EQ(manager()->getEffectData("Tap"), nullptr);
    EXPECT_EQ(manager()->cardImageToIndex("card_fire"), "1");
}

TEST_F(EffectTest, ADownloadedDefinitionFileShadowsThePackagedOne) {
    testsupport::TempDir downloads;
    // The first path wins, so the downloads directory must come before the packaged one. This has
    // to be set before manager() reads the file.
    engine::FileUtils::getInstance()->setSearchPaths({downloads.path(), m_env.dir().path()});
    writeDefinitions({definition("Tap", 1, "packaged.anim")});
    coretest::writeFile(downloads.file(EffectManager::kDefinitionFile),
                        "{\"effects\": [" + definition("Tap", 1, "downloaded.anim") + "]}");
    EXPECT_EQ(manager()->getEffectData("Tap")->setting, "downloaded.anim");
}

}  // namespace
