/*
 * Checks the shipped effect files against what the code asks of them: that definitions lead to
 * playable animations and existing sub-effects, and that names used elsewhere are defined. It uses
 * the real assets, so a renamed or removed effect shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "EffectFixture.h"
#include "engine/resource/Animation.h"

namespace {

using Tovin::EffectManager;

// The effects the application ships, read from the packaged assets.
class PackagedEffectsTest : public effecttest::EffectTest {
public:
    // Replacing the search paths here is early enough, because the manager reads its files only
    // when a test first calls it.
    PackagedEffectsTest() { engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR}); }
};

TEST_F(PackagedEffectsTest, EveryPackagedEffectHasItsAnimationAndItsSubEffect) {
    const std::vector<std::string> names = manager()->getEffectNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const EffectManager::EffectData* data = manager()->getEffectData(name);
        SCOPED_TRACE(name);
        // A failed load gives an empty player or an animation without frames, never null, so
        // emptiness is what has to be checked.
        if (data->type == EffectManager::kTypeSpriteAnimation) {
            EXPECT_FALSE(manager()->createEffectByFileName(data->setting, false, false)->isEmpty());
        } else {
            EXPECT_EQ(data->type, EffectManager::kTypeFrameAnimation);
            EXPECT_FALSE(manager()->createAnimation(name)->getFrames().empty());
        }
        if (!data->subEffect.empty()) {
            EXPECT_NE(manager()->getEffectData(data->subEffect), nullptr);
        }
    }
}

TEST_F(PackagedEffectsTest, TheEffectsTheScreensAskForAreDefined) {
    for (const char* name : {"Tap", "Upgrade", "Heal_Hit", "Building", "Story_wait", "Result_Lens", "Lottery_flash",
                             "Lottery_flash_premium", "Hero_lot_1", "Hero_lot_premium_1", "Treasure_shine", "Hit_Arrow",
                             "Hit_Bomb", "Hit_Fireball", "Hit_Heal", "Fire_Arrow"}) {
        EXPECT_NE(manager()->getEffectData(name), nullptr) << name;
    }
    for (const char* image : {"card_fireball", "card_heal", "atkup", "slow", "moveup"}) {
        // The image goes through the card table to an index and then to a Magic_ name. An image
        // absent from the table gives the bare prefix, so a gap in either file fails here.
        EXPECT_NE(manager()->getEffectData(manager()->magicEffectByImg(image)), nullptr) << image;
    }
}

}  // namespace
