/*
 * Writes small sprite sheets with chosen frame names and checks which animations KXAnimationCache
 * builds from them. A test first puts a sheet in place, then calls one of the create functions,
 * then reads the result back by name from the engine's shared animation cache. The frame names in
 * the sheet decide which animations can exist and how many frames they get. The cache keeps its
 * content for the whole test, so a count covers everything made there so far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CacheFixture.h"
#include "core/KXAnimationCache.h"

using engine::PixelFormat;

namespace {

class AnimationCacheTest : public CacheTest {
protected:
    static engine::Animation* animation(const std::string& name) {
        return engine::AnimationCache::getInstance()->animationByName(name);
    }
    // A missing animation counts as 0 frames, so a failed creation shows up as a wrong number
    // instead of a null dereference.
    static std::size_t frames(const std::string& name) {
        engine::Animation* found = animation(name);
        return found ? found->getFrames().size() : 0;
    }
    // Frames "<prefix>_1.png" .. "<prefix>_<count>.png".
    static std::vector<std::string> row(const std::string& prefix, int count) {
        // Numbering starts at 1: row("Knight_2_walk_1", 3) gives Knight_2_walk_1_1.png to
        // Knight_2_walk_1_3.png, and a count of 0 gives no names.
        std::vector<std::string> names;
        for (int n = 1; n <= count; ++n) names.push_back(prefix + "_" + std::to_string(n) + ".png");
        return names;
    }
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> rows) {
        std::vector<std::string> all;
        for (const auto& r : rows) all.insert(all.end(), r.begin(), r.end());
        return all;
    }
};

}  // namespace

TEST_F(AnimationCacheTest, AUnitGetsOneAnimationPerActionAndDirectionThatHasFrames) {
    // Six rows with 14 frames in all, each row for another pair of action and direction. The pairs
    // left out must not produce empty animations, which the count of 6 further down confirms.
    std::vector<std::string> sheet =
        join({row("Knight_2_walk_1", 3), row("Knight_2_walk_2", 1), row("Knight_2_walk_3", 2),
              row("Knight_2_attack_1", 4), row("Knight_2_die_2", 2), row("Knight_2_idle_3", 2)});
    sheet.push_back("Knight_2_idle_3_4.png");  // after a gap: not part of the animation
    writeSheet("Knight_2.plist", "Knight_2.png", sheet);

    // The last argument is the frame interval in milliseconds: 120 * 0.001 gives the delay of 0.12
    // seconds checked below.
    EXPECT_TRUE(KXAnimationCache::createMovingUnitAnimationCache("Knight", 2, 120));
    EXPECT_EQ(frames("Knight_2_walk_1"), 3u);
    EXPECT_EQ(frames("Knight_2_walk_2"), 1u);
    EXPECT_EQ(frames("Knight_2_walk_3"), 2u);
    EXPECT_EQ(frames("Knight_2_attack_1"), 4u);
    EXPECT_EQ(frames("Knight_2_die_2"), 2u);
    EXPECT_EQ(frames("Knight_2_idle_3"), 2u);
    EXPECT_EQ(engine::AnimationCache::getInstance()->count(), 6u);  // no skill frames: no skill animations
    EXPECT_FLOAT_EQ(animation("Knight_2_walk_1")->getDelayPerUnit(), 0.12f);
    // Index 1 is the second frame, so it belongs to the name ending in _2. Comparing pointers
    // shows that the animation holds the very frame from the sprite frame cache.
    EXPECT_EQ(animation("Knight_2_walk_1")->getFrames()[1]->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->spriteFrameByName("Knight_2_walk_1_2.png"));
    // Unit sheets always load in 16 bit; the default format is left alone.
    EXPECT_EQ(formatOfFrame("Knight_2_walk_1_1.png"), PixelFormat::RGBA4444);
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA8888);
}

// A unit with no sheet is not reported as an error, unlike the unknown character id in the next
// test, which gives false.
TEST_F(AnimationCacheTest, AUnitWithoutASheetStillSucceedsWithNoAnimations) {
    EXPECT_TRUE(KXAnimationCache::createMovingUnitAnimationCache("Nobody", 1, 100));
    EXPECT_EQ(engine::AnimationCache::getInstance()->count(), 0u);
}

TEST_F(AnimationCacheTest, CharactersAndHeroesUseTheirMasterRecords) {
    const KXGameParameter::CharacterData* footman = KXGameParameter::sharedParameter()->getCharacterData(1, 2);
    const KXHeroData* hero = KXGameParameter::sharedParameter()->getHeroData(2006);
    ASSERT_NE(footman, nullptr);
    ASSERT_NE(hero, nullptr);
    // Sheet names are put together from the records, so the test finds the right files whatever
    // type, grade or image the master data holds.
    std::string unitSheet = footman->Type + "_" + std::to_string(footman->ImageGrade);
    std::string heroSheet = hero->Name + "_" + std::to_string(hero->Image);
    writeSheet(unitSheet + ".plist", unitSheet + ".png", row(unitSheet + "_walk_1", 2));
    writeSheet(heroSheet + ".plist", heroSheet + ".png", row(heroSheet + "_attack_2", 3));

    EXPECT_TRUE(KXAnimationCache::createCharacterAnimationCache(1, 2));
    EXPECT_EQ(frames(unitSheet + "_walk_1"), 2u);
    EXPECT_FLOAT_EQ(animation(unitSheet + "_walk_1")->getDelayPerUnit(), footman->AnimationInterval * 0.001f);
    KXAnimationCache::createHeroAnimationCache(2006, 0);
    EXPECT_EQ(frames(heroSheet + "_attack_2"), 3u);

    // Unknown ids add nothing. The hero call's result is not looked at here, so the count staying
    // at 2, one unit and one hero animation, is the evidence for it.
    EXPECT_FALSE(KXAnimationCache::createCharacterAnimationCache(99, 1));
    KXAnimationCache::createHeroAnimationCache(99999, 0);
    EXPECT_EQ(engine::AnimationCache::getInstance()->count(), 2u);
}

TEST_F(AnimationCacheTest, ABuildingAnimationNeedsFramesInEveryRow) {
    const KXGameParameter::BuildingData* cannon = KXGameParameter::sharedParameter()->getBuildingData(9, 1);
    ASSERT_NE(cannon, nullptr);
    std::string prefix = cannon->Type + "_" + std::to_string(cannon->ImageGrade) + "_attack_";
    // Only row 1 gets frames, while the call below asks for two rows, so it must fail at row 2.
    writeSheet("cannon_rows.plist", "cannon_rows.png", row(prefix + "1", 2));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cannon_rows.plist");

    EXPECT_FALSE(KXAnimationCache::createBuildingAnimationCache(9, 1, kBuildingAnimationAttack, 2));
    EXPECT_EQ(frames(prefix + "1"), 2u);  // the first row stays
    EXPECT_EQ(animation(prefix + "2"), nullptr);

    writeSheet("cannon_row2.plist", "cannon_row2.png", row(prefix + "2", 1));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cannon_row2.plist");
    EXPECT_TRUE(KXAnimationCache::createBuildingAnimationCache(9, 1, kBuildingAnimationAttack, 2));
    EXPECT_FLOAT_EQ(animation(prefix + "2")->getDelayPerUnit(), cannon->AnimationInterval * 0.001f);

    // Once the last row is cached the rows are not built again.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // With the sprite frames gone a rebuild would find nothing, so true can only come from the
    // cached row 2. The idle animation was never cached and has no frames to build from, so it
    // fails.
    EXPECT_TRUE(KXAnimationCache::createBuildingAnimationCache(9, 1, kBuildingAnimationAttack, 2));
    EXPECT_FALSE(KXAnimationCache::createBuildingAnimationCache(9, 1, kBuildingAnimationIdle, 1));
    EXPECT_FALSE(KXAnimationCache::createBuildingAnimationCache(999, 1, kBuildingAnimationCity, 1));
}
