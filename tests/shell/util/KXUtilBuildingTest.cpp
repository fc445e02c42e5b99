/*
 * Checks how building, unit and hero records turn into sheet, sprite and animation names, and how
 * those names drive loading and unloading. The fixture writes small JSON tables, and the tests
 * fetch records from the shared game parameters and pass them to the helpers. The name helpers are
 * tested alone first; the loading tests then write sheets or images under the expected names and
 * look for their frames in the shared caches. A picture's grade comes from the record's
 * ImageGrade, which often differs from the building's own Grade.
 */
#include <gtest/gtest.h>

#include <string>

#include "UtilFixture.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroData.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "engine/node/Sprite.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "shell/KXUtil.h"

namespace {

using engine::Size;

// Shared sheets (generators, collectors, traps, decorations), a type drawn from another type's sheets, a hero
// camp and the two-layer battle buildings.
class BuildingTest : public utiltest::UtilTest {
protected:
    // Grades and image grades differ on purpose: type 9 has image grade 5 at grade 1 and 7 at
    // grade 2, so using the wrong one gives a visibly wrong name. Types 28 and 29 both point to
    // type 9 as replaceable, and 29 also has a grade 0 record.
    BuildingTest() {
        m_env.write("buildings.json", R"({"buildings":[
            {"TypeId":3,"Grade":1,"Type":"PanGenerator","ImageGrade":1},
            {"TypeId":4,"Grade":1,"Type":"PanStorage","ImageGrade":1},
            {"TypeId":9,"Grade":1,"Type":"Cannon","ImageGrade":5,"Width":3,"Height":2},
            {"TypeId":9,"Grade":2,"Type":"Cannon","ImageGrade":7},
            {"TypeId":10,"Grade":1,"Type":"Tower","ImageGrade":2},
            {"TypeId":12,"Grade":1,"Type":"Mortar","ImageGrade":9},
            {"TypeId":18,"Grade":1,"Type":"Bomb","ImageGrade":1},
            {"TypeId":20,"Grade":1,"Type":"Fountain","ImageGrade":1,"IsDecoration":true},
            {"TypeId":28,"Grade":1,"Type":"NewCastle","ImageGrade":3,"ReplaceableTypeId":9},
            {"TypeId":29,"Grade":0,"Type":"Shop","ImageGrade":1,"ReplaceableTypeId":9},
            {"TypeId":29,"Grade":1,"Type":"Shop","ImageGrade":1,"ReplaceableTypeId":9},
            {"TypeId":10001,"Grade":1,"Type":"HeroCamp","ImageGrade":5}]})");
        m_env.write("units.json", R"({"units":[{"TypeId":1,"Grade":1,"Type":"Warrior","ImageGrade":1},
            {"TypeId":1,"Grade":2,"Type":"Warrior","ImageGrade":2}]})");
        m_env.write("hero.json", R"({"hero":[{"TypeId":5,"Name":"Knight","Image":3,"HeroCampId":10001}]})");
    }

    static const KXGameParameter::BuildingData* building(int type, int grade = 1) {
        return KXGameParameter::sharedParameter()->getBuildingData(type, grade);
    }

    // Asks by frame name, not by sheet, so a sheet counts as loaded when a frame it lists can be
    // found.
    static bool frameLoaded(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->spriteFrameByName(name) != nullptr;
    }
};

struct SheetCase {
    int type;
    bool city;
    const char* name;
};

class SheetNames : public BuildingTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SheetNames, SharedSheetsNeverTakeTheCitySuffix) {
    EXPECT_EQ(KXUtil::getBuildingLoadTextureName(building(GetParam().type), GetParam().city), GetParam().name);
}

// The first four types ask for the city version and still get the plain shared name, while type 9
// changes with the flag. Type 28 borrows the sheets of type 9, suffix included. Type 29 names the
// same replaceable type but keeps its own sheet.
INSTANTIATE_TEST_SUITE_P(Types, SheetNames,
                         ::testing::Values(SheetCase{3, true, "Plants"}, SheetCase{4, true, "Storages"},
                                           SheetCase{18, true, "Traps"}, SheetCase{20, true, "Decos"},
                                           SheetCase{9, false, "Cannon"}, SheetCase{9, true, "Cannon_city"},
                                           SheetCase{28, false, "Cannon"}, SheetCase{28, true, "Cannon_city"},
                                           SheetCase{29, false, "Shop"}));

TEST_F(BuildingTest, NoBuildingGivesNoNames) {
    EXPECT_EQ(KXUtil::getBuildingLoadTextureName(nullptr, false), "");
    // Starts with text in it, so a helper that returned early without writing to the buffer would
    // be caught.
    char name[64] = "old";
    KXUtil::getBuildingSpriteName(nullptr, 1, 1, 1, name, sizeof name);
    EXPECT_STREQ(name, "");
    KXUtil::getBuildingAnimationName(nullptr, 1, 1, name, sizeof name);
    EXPECT_STREQ(name, "");
    // The cast picks the overload that takes a record; a bare nullptr would fit the one that takes
    // a type name as well.
    KXUtil::getCharacterAnimationName(static_cast<const KXGameParameter::CharacterData*>(nullptr), 1, 1, 0, name,
                                      sizeof name);
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(KXUtil::loadTextureCache(nullptr, false, false));
}

TEST_F(BuildingTest, SpriteAndAnimationNamesOfBuildingsAndUnits) {
    char name[64];
    // The grade in the name is the argument 2, not the record's image grade 5.
    KXUtil::getBuildingSpriteName(building(9), 2, 1, 3, name, sizeof name);
    EXPECT_STREQ(name, "Cannon_2_city_1_3.png");
    // Grade 0 has a picture shared by ground size: 3x2 comes from the record's Width and Height,
    // and the last two numbers are not used.
    KXUtil::getBuildingSpriteName(building(9), 0, 1, 3, name, sizeof name);
    EXPECT_STREQ(name, "Level_0_3x2.png");
    KXUtil::getBuildingAnimationName(building(9), 4, 2, name, sizeof name);
    EXPECT_STREQ(name, "Cannon_4_city_2");
    KXUtil::getCharacterAnimationName("Warrior", 2, 3, kCharacterAnimationDie, name, sizeof name);
    EXPECT_STREQ(name, "Warrior_2_die_3");
    KXUtil::getCharacterAnimationName(KXGameParameter::sharedParameter()->getCharacterData(1, 1), 1, 1,
                                      kCharacterAnimationIdle, name, sizeof name);
    EXPECT_STREQ(name, "Warrior_1_idle_1");
    // Eight bytes hold seven characters and the terminator, so the name is cut right after
    // "Cannon_" and stays terminated.
    char small[8];
    KXUtil::getBuildingSpriteName(building(9), 2, 1, 3, small, sizeof small);
    EXPECT_STREQ(small, "Cannon_");
}

TEST_F(BuildingTest, SheetsLoadUnderTheImageGradeHeroCampsSharingOneAmongThree) {
    // The sheet is found by image grade 5, though the building is grade 1. The frame names inside
    // it play no part in finding the file.
    writeSheet("Cannon_city_5.plist", "Cannon_city_5.png", {"Cannon_1_city_1_1.png"});
    EXPECT_TRUE(KXUtil::loadTextureCache(building(9), true, false));
    EXPECT_TRUE(frameLoaded("Cannon_1_city_1_1.png"));
    // The camp's image grade is 5, but it loads sheet 2, because three image grades share one
    // sheet.
    writeSheet("HeroCamp_2.plist", "HeroCamp_2.png", {"HeroCamp_1_city_1_1.png"});
    EXPECT_TRUE(KXUtil::loadTextureCache(building(10001), false, false));
    EXPECT_TRUE(frameLoaded("HeroCamp_1_city_1_1.png"));
    writeSheet("Bar_4.plist", "Bar_4.png", {"bar.png"});
    // This overload takes the name and number as they are, without a record. The last argument
    // asks for 16-bit colour, which the texture's format confirms.
    EXPECT_TRUE(KXUtil::loadTextureCache("Bar", 4, true));
    EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey("Bar_4.png")->getPixelFormat(),
              engine::PixelFormat::RGBA4444);
    EXPECT_FALSE(KXUtil::loadTextureCache("Missing", 1, false));
}

TEST_F(BuildingTest, UnloadingDropsTheSheetsOfBuildingsAndUnitsAndEveryAnimation) {
    writeSheet("Cannon_5.plist", "Cannon_5.png", {"cannon_plain.png"});
    writeSheet("Cannon_city_5.plist", "Cannon_city_5.png", {"cannon_city.png"});
    writeSheet("Warrior_2.plist", "Warrior_2.png", {"warrior.png"});
    // No building or unit record leads to this name, so its frames must survive the unloading. The
    // three sheets above match records: image grade 5 of type 9, plain and city, and image grade 2
    // of the unit.
    writeSheet("Other_1.plist", "Other_1.png", {"other.png"});
    for (const char* sheet : {"Cannon_5.plist", "Cannon_city_5.plist", "Warrior_2.plist", "Other_1.plist"}) {
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet));
    }
    addFrame("fx1.png", 4, 4);
    KXUtil::createFrameAnimationCache("fx", "fx", 0.1f);
    // Taken before the unloading, so the count below is read from the same object and not from a
    // new cache made in its place.
    engine::AnimationCache* held = engine::AnimationCache::getInstance();
    KXUtil::removeBulildingCaches();
    EXPECT_EQ(held->count(), 0u) << "purged in place: a screen holding the cache keeps a live one";
    EXPECT_FALSE(frameLoaded("cannon_plain.png"));
    EXPECT_FALSE(frameLoaded("cannon_city.png"));
    EXPECT_FALSE(frameLoaded("warrior.png"));
    EXPECT_TRUE(frameLoaded("other.png"));
    EXPECT_EQ(engine::AnimationCache::getInstance()->animationByName("fx"), nullptr);
}

TEST_F(BuildingTest, UnloadingAHeroDropsItsSheetAndOptionallyItsCamp) {
    writeSheet("Knight_3.plist", "Knight_3.png", {"knight.png"});
    writeSheet("HeroCamp_5.plist", "HeroCamp_5.png", {"camp.png"});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Knight_3.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("HeroCamp_5.plist");
    const KXHeroData* hero = KXGameParameter::sharedParameter()->getHeroData(5);
    ASSERT_NE(hero, nullptr);
    // The hero's sheet name joins its Name and Image, "Knight" and 3. The camp is reached through
    // HeroCampId and stays loaded until the flag asks for it.
    KXUtil::removeHeroCache(hero, false);
    EXPECT_FALSE(frameLoaded("knight.png"));
    EXPECT_TRUE(frameLoaded("camp.png"));
    // The hero's own sheet is already gone by now, and a repeated removal must do no harm.
    KXUtil::removeHeroCache(hero, true);
    EXPECT_FALSE(frameLoaded("camp.png"));
    KXUtil::removeHeroCache(nullptr, true);
}

TEST_F(BuildingTest, BuildingAnimationsAreBuiltOnFirstUse) {
    // The frames carry image grade 5 although the animation is asked for at grade 1, since the
    // helper goes through the record.
    addFrame("Cannon_5_attack_1_1.png", 4, 4);
    addFrame("Cannon_5_attack_1_2.png", 4, 4);
    engine::Animation* animation = KXUtil::createBuildingAnimation(9, 1, kBuildingAnimationAttack, 1);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(engine::AnimationCache::getInstance()->animationByName("Cannon_5_attack_1"), animation);
    // Both calls give null for different reasons: there are no idle frames for this building, and
    // there is no record at all for type 99.
    EXPECT_EQ(KXUtil::createBuildingAnimation(9, 1, kBuildingAnimationIdle, 1), nullptr);
    EXPECT_EQ(KXUtil::createBuildingAnimation(99, 1, kBuildingAnimationAttack, 1), nullptr);
}

// One battle picture to look for: a building record, which of its two layers to build, and the
// file expected to supply the image.
struct LayerCase {
    int type;
    int grade;
    bool top;
    const char* image;  // null: the empty sprite
};

class BattleLayers : public BuildingTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(BattleLayers, PickTheSuffixOfTheImageGrade) {
    const LayerCase& c = GetParam();
    // Just the expected file is added, so a sprite of 20 by 10 means that exact name was asked
    // for. With no file expected, the sprite must still exist but have zero size.
    if (c.image) addImage(c.image, 20, 10);
    engine::Sprite* sprite = c.top ? KXUtil::createBattleBuildingTop(building(c.type, c.grade))
                                   : KXUtil::createBattleBuildingBase(building(c.type, c.grade));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), c.image ? Size(20, 10) : Size::ZERO);
}

// A base picture serves a pair of image grades, odd then even: 5 uses 5-6, 7 uses 7-8 and 2 uses
// 1-2. A top picture carries the single image grade, such as 7 or 2, and the cannon at image grade
// 5 has none.
INSTANTIATE_TEST_SUITE_P(Buildings, BattleLayers,
                         ::testing::Values(LayerCase{9, 1, false, "Cannon_base_5-6.png"},
                                           LayerCase{9, 2, false, "Cannon_base_7-8.png"},
                                           LayerCase{9, 2, true, "Cannon_top_7.png"}, LayerCase{9, 1, true, nullptr},
                                           LayerCase{10, 1, false, "Tower_base_1-2.png"},
                                           LayerCase{10, 1, true, "Tower_top_2.png"},
                                           LayerCase{12, 1, false, nullptr},  // grade 9 has no base
                                           LayerCase{3, 1, false, nullptr}));

TEST_F(BuildingTest, UnitImagesComeFromTheirRecords) {
    addImage("Warrior.webp", 8, 8);
    EXPECT_STREQ(KXUtil::getCharacterImage(1), "Warrior.webp");
    // An unknown unit gives an empty string and not null, so callers can use the result as text.
    EXPECT_STREQ(KXUtil::getCharacterImage(77), "");
}

TEST_F(BuildingTest, TheUnitSpriteFollowsTheLowMemorySettingAndRestoresTheDefault) {
    addImage("Warrior_2_walk_1_1.png", 8, 8);
    // Sets a known default first, so the last check can tell that the switch to 16-bit for this
    // sprite was undone. Low memory mode has to be on before the sprite is made, because the
    // texture's format is chosen as it loads.
    KXTextureCache::setDefault16Bit(false);
    KXSaveData::sharedData()->setLowMemoryMode(true);
    engine::Sprite* sprite = KXUnitUtil::createUnitSprite("Warrior", 2);
    EXPECT_EQ(sprite->getTexture()->getPixelFormat(), engine::PixelFormat::RGBA4444);
    EXPECT_FALSE(KXTextureCache::isDefault16Bit());
}

}  // namespace
