// The guild record of a list entry, the guild pictures and the plate heading a guild's page.
#include <gtest/gtest.h>

#include <string>

#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXJson.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/ui/Label.h"
#include "support/EngineTest.h"

namespace {

class GuildUtilTest : public testsupport::EngineTest {
protected:
    // The pictures and the flag sheet are looked up by bare file name, so the resource folder has
    // to be on the search path before a test asks for one.
    GuildUtilTest() { engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR}); }
};

TEST_F(GuildUtilTest, AListEntryReadsTheDescriptionUnderItsMisspeltKeyAndLeavesTheRestFresh) {
    const KXApiGuild::GuildData spelt = KXGuildUtil::guildDataFromDictionary(KXJson::parseJsonToDictionary(
        R"({"id": "g1", "name": "Ash", "descprition": "Come along", "memberCount": 12, "eventPoint": 900,
            "condition": 2, "cup": 300, "iconId": 9})"));
    EXPECT_EQ(spelt.name, "Ash");
    EXPECT_EQ(spelt.description, "Come along");
    // The JSON does hold an id, "g1", yet the record's id stays empty: the key is not copied.
    EXPECT_EQ(spelt.id, "") << "a list carries no id";
    EXPECT_EQ(spelt.maxMemberCount, 0);
    EXPECT_EQ(spelt.memberCount, 12);
    EXPECT_EQ(spelt.eventPoint, 900);
    EXPECT_EQ(spelt.condition, 2);
    EXPECT_EQ(spelt.cup, 300);
    EXPECT_EQ(spelt.iconId, 9);

    // Three ways a field can fail to arrive: the correctly spelt description key, values of the
    // wrong type (a text for cup, an array for condition) and a missing iconId. Each leaves the
    // default of a new record in place, 4000 for cup and 1 for iconId, rather than zero.
    const KXApiGuild::GuildData other = KXGuildUtil::guildDataFromDictionary(
        KXJson::parseJsonToDictionary(R"({"description": "Come along", "cup": "many", "condition": [1]})"));
    EXPECT_EQ(other.description, "") << "only the list's own key is read";
    EXPECT_EQ(other.cup, 4000) << "what is missing or no number keeps the fresh record's value";
    EXPECT_EQ(other.condition, KXApiGuild::kConditionAnyone);
    EXPECT_EQ(other.iconId, 1);
    // A null dictionary is accepted and gives an untouched new record.
    const KXApiGuild::GuildData none = KXGuildUtil::guildDataFromDictionary(nullptr);
    EXPECT_EQ(none.cup, 4000);
    EXPECT_EQ(none.role, KXApiGuild::kRoleNone);
}

TEST_F(GuildUtilTest, ActivityLevelsOutsideOneToThreeShowTheMiddleIconAndFlagsComeFromTheSheet) {
    // Pictures are compared by texture pointer, which works because sprites made from the same
    // file share one texture.
    const engine::Texture2D* middle = KXGuildUtil::getActiveIcon(2)->getTexture();
    ASSERT_NE(middle, nullptr);
    for (int level : {0, 7, -1}) EXPECT_EQ(KXGuildUtil::getActiveIcon(level)->getTexture(), middle) << level;
    EXPECT_NE(KXGuildUtil::getActiveIcon(3)->getTexture(), middle);

    // The sheet's frames must be registered before a flag is asked for by its number.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Guild_flags.plist"));
    engine::Sprite* flag = KXGuildUtil::getFlagSprite(3);
    // Flag numbers start at 1 and the frames are 32 wide, so flag 3 begins at (3 - 1) x 32 = 64.
    EXPECT_EQ(flag->getTextureRect().origin.x, 64.0f) << "the third frame of the sheet";
    EXPECT_EQ(flag->getContentSize().width, 32.0f);
    EXPECT_EQ(KXGuildUtil::getFlagSprite(30)->getContentSize().width, 32.0f) << "all thirty flags are there";
}

TEST_F(GuildUtilTest, APlateWithoutANameHasOnlyItsBackgroundLineFlagAndTrophy) {
    KXApiGuild::GuildData guild;
    // The record is fresh, so its name is empty and the plate is still built, but without the text
    // labels.
    engine::Node* bare = KXGuildUtil::createGuildMainPlate(guild);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildrenCount(), 3u);

    // Both marks are printf conversions. Passed as a format string, %s would read an argument that
    // does not exist and %n would write through one.
    guild.name = "%s%n Ember";
    guild.memberCount = 12;
    guild.maxMemberCount = 30;
    guild.cup = 500;
    engine::Node* plate = KXGuildUtil::createGuildMainPlate(guild);
    // The bar after each label marks its end, so finding the name followed by a bar proves the
    // label ends with it. The counts below are searched without the bar because other text may
    // stand around them.
    std::string texts;
    for (const engine::Node* child : plate->getChildren()) {
        if (const auto* label = dynamic_cast<const engine::LabelTTF*>(child)) texts += label->getString() + "|";
    }
    EXPECT_NE(texts.find("%s%n Ember|"), std::string::npos) << "a guild's name is shown, never read as a format";
    EXPECT_NE(texts.find("12/30"), std::string::npos);
    EXPECT_NE(texts.find("500"), std::string::npos);
}

}  // namespace
