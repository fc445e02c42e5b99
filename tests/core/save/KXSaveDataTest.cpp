/*
 * Drives the save-data singleton through its setters and getters and checks what reached the disk.
 * A value is set, which saves the file, and restart() then drops the singleton, so the getters
 * answer from what was enciphered, written, read back and parsed. Other tests damage, cut or block
 * the file in between, to show when the install UUID is kept and when a new one is made. The
 * on/off switches also live in the engine's UserDefault store, and two values start there and move
 * into files. The last tests call the file cipher and its key material directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "../CoreTestSupport.h"
#include "core/KXBox.h"
#include "core/KXSaveData.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "support/FullDisk.h"

namespace {

using coretest::CoreEnvironment;

// GoogleTest builds a new fixture object for every test, so m_env is set up and torn down around
// each body. The helpers ask for the singleton at each call because restart() replaces it.
class SaveTest : public ::testing::Test {
protected:
    // The first call after a start or a purge also loads the file, or creates one when there is
    // none, which is why some tests call data() and ignore the result.
    KXSaveData* data() { return KXSaveData::sharedData(); }
    std::string savePath() const { return m_env.file(KXSaveData::kFileName); }
    // What the next start of the game reads.
    KXSaveData* restart() {
        // Without the purge the getters would answer from memory and say nothing about the file. A
        // pointer taken before this call must not be used after it.
        KXSaveData::purgeSharedData();
        return KXSaveData::sharedData();
    }
    // A save replaces the marker with the enciphered file.
    void plantMarker() const { coretest::writeFile(savePath(), "marker"); }
    // This holds only while the singleton stays loaded: the marker is not a readable save, so a
    // restart() would set it aside and write a new file.
    bool savedSinceMarker() const { return coretest::readFile(savePath()) != "marker"; }
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    CoreEnvironment m_env;
};

TEST_F(SaveTest, FirstStartCreatesTheInstallUUIDAndSwitchesOnMirrored) {
    const std::string uuid = data()->getUUID();
    // The usual text form of a UUID has 32 hex digits and 4 hyphens, 36 characters together.
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_TRUE(data()->isEnableSoundEffect());
    EXPECT_TRUE(data()->isEnableMusic());
    EXPECT_TRUE(data()->isEnableNotification());
    // hasKey() shows that the mirror was really written, so that the value does not rest on the
    // store's answer for an absent key.
    EXPECT_TRUE(store()->hasKey("se_enable") && store()->getBoolForKey("se_enable"));
    EXPECT_TRUE(store()->hasKey("bgm_enable") && store()->getBoolForKey("bgm_enable"));
    EXPECT_TRUE(store()->hasKey("notification_enable") && store()->getBoolForKey("notification_enable"));
    // The same UUID after a restart means it was written when it was made; one kept in memory
    // alone would come back different.
    EXPECT_EQ(restart()->getUUID(), uuid);
}

// The values set here differ from the defaults listed in AbsentKeysReadTheirDefaults, so a key
// that is lost on the way reads as its default and fails. A new key needs a value chosen the same
// way.
TEST_F(SaveTest, EveryKeySurvivesARoundTripThroughTheEncipheredFile) {
    KXSaveData* saved = data();
    const std::string uuid = saved->getUUID();
    const std::string bridge = saved->createBridgeUUID();
    saved->setEnableSoundEffect(false);
    saved->setEnableMusic(false);
    saved->setEnabelNotification(false);
    saved->setLanguageType(8);
    // This value is above 2147483647, so it would not survive being narrowed to 32 bits anywhere
    // between setter, text and getter.
    saved->setLastUpdatedTime(1234567890123LL);
    saved->setLastVersion("2.10.3");
    saved->setShipLevel(3);
    saved->setEnablePvP();
    saved->setClearedStage(5);
    saved->addStageQuestRewardFlag(2);
    saved->addStageQuestRewardFlag(5);
    saved->setLastTouchMapID(4);
    saved->setSpecialPopupShown();
    saved->setNotShownYellPoint(77);
    saved->setLowMemoryMode(true);
    saved->setStoryFlag(2, 17, 3);
    saved->setOnGameTutorial(6);

    // One value and one key name are searched for, so that either half of a "key: value" line left
    // in clear would be found.
    const std::string onDisk = coretest::readFile(savePath());
    EXPECT_EQ(onDisk.find(uuid), std::string::npos);
    EXPECT_EQ(onDisk.find("lastVersion"), std::string::npos);

    KXSaveData* loaded = restart();
    EXPECT_EQ(loaded->getUUID(), uuid);
    EXPECT_TRUE(loaded->hasBridgeUUID());
    EXPECT_EQ(loaded->getBridgeUUID(), bridge);
    EXPECT_FALSE(loaded->isEnableSoundEffect());
    EXPECT_FALSE(loaded->isEnableMusic());
    EXPECT_FALSE(loaded->isEnableNotification());
    EXPECT_EQ(loaded->getLanguageType(), 8);
    EXPECT_EQ(loaded->getLastUpdatedTime(), 1234567890123LL);
    EXPECT_EQ(loaded->getLastVersion(), "2.10.3");
    EXPECT_EQ(loaded->getShipLevel(), 3);
    EXPECT_TRUE(loaded->isEnablePvP());
    EXPECT_EQ(loaded->getClearedStage(), 5);
    // Two flags were added one after the other. Both must read true and the one between them
    // false, so the second did not overwrite the first.
    EXPECT_TRUE(loaded->isReceiveStageQuestReward(2));
    EXPECT_TRUE(loaded->isReceiveStageQuestReward(5));
    EXPECT_FALSE(loaded->isReceiveStageQuestReward(3));
    EXPECT_EQ(loaded->getLastTouchMapID(), 4);
    EXPECT_TRUE(loaded->getSpecialPopupShown());
    EXPECT_EQ(loaded->getNotShownYellPoint(), 77);
    EXPECT_TRUE(loaded->isLowMemoryMode());
    EXPECT_TRUE(loaded->getStoryFlag(2, 17, 3));
    // Only the last of the three numbers differs from the flag that was set, so all three must
    // take part in the lookup.
    EXPECT_FALSE(loaded->getStoryFlag(2, 17, 4));
    EXPECT_TRUE(loaded->getOnGameTutorial(6));
}

// An application that does nothing. It is there so that an engine::Application object exists while
// the language is read.
class LanguageApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The first read finds no stored language, takes the engine's (Korean, 8) and stores it. The file
// then wins over the engine at later starts.
TEST_F(SaveTest, AnAbsentLanguageIsTheEnginesCurrentOneAndIsStored) {
    engine::Application::setCurrentLanguageForTesting(engine::kLanguageKorean);
    {
        LanguageApplication application;
        EXPECT_EQ(data()->getLanguageType(), 8);
    }
    // The engine's language has to change before the restart. If it stayed Korean, a getter that
    // asked the engine again would also answer 8 and the test could not tell the difference.
    engine::Application::setCurrentLanguageForTesting(engine::kLanguageJapanese);
    EXPECT_EQ(restart()->getLanguageType(), 8);
}

TEST_F(SaveTest, AbsentKeysReadTheirDefaults) {
    KXSaveData* fresh = data();
    EXPECT_FALSE(fresh->hasBridgeUUID());
    // Reading an absent bridge UUID gives an empty text and does not make one; that takes
    // createBridgeUUID().
    EXPECT_EQ(fresh->getBridgeUUID(), "");
    EXPECT_EQ(fresh->getLastVersion(), "0");
    EXPECT_EQ(fresh->getLastUpdatedTime(), 0);
    EXPECT_EQ(fresh->getShipLevel(), 1);
    EXPECT_FALSE(fresh->isEnablePvP());
    EXPECT_EQ(fresh->getClearedStage(), 1);
    EXPECT_EQ(fresh->getLastTouchMapID(), 1);
    EXPECT_FALSE(fresh->getSpecialPopupShown());
    EXPECT_EQ(fresh->getNotShownYellPoint(), 0);
    EXPECT_EQ(fresh->getLanguageType(), 9);
    EXPECT_FALSE(fresh->isLowMemoryMode());
    EXPECT_EQ(restart()->getLanguageType(), 9);
}

// A file that does not decipher is a fresh install: a new UUID and the switches on again.
class UnreadableSaveFile : public SaveTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Replaces the save with a damaged one. A name that matches no branch leaves the file as it
    // is, so a new test parameter needs a branch here too.
    void damage(const std::string& how) {
        // The save must exist by now and be longer than five bytes, because the truncated case
        // subtracts 5 from its unsigned size.
        const std::string sealed = coretest::readFile(savePath());
        if (how == "other key material") {
            // Well-formed settings with a UUID and a switch that the test can recognise. If this
            // file were accepted, the all-ones UUID and the sound turned off would show it.
            std::istringstream plain("uuid: 11111111-2222-3333-4444-555555555555\nsound_on: false\n");
            std::ostringstream other;
            KXBox::encipher(plain, other, "ABCDEFGHIJKLMNOP", "abcdefghijklmnopqrstuvwx");
            coretest::writeFile(savePath(), other.str());
        } else if (how == "truncated") {
            coretest::writeFile(savePath(), sealed.substr(0, sealed.size() - 5));
        } else if (how == "empty") {
            // An empty file still exists, so it counts as unreadable and is logged, while a
            // missing file leaves nothing aside.
            coretest::writeFile(savePath(), "");
        } else if (how == "plain text") {
            coretest::writeFile(savePath(), "uuid: 11111111-2222-3333-4444-555555555555\n");
        }
    }
};

TEST_P(UnreadableSaveFile, ReadsAsAFreshInstallAndKeepsTheUnreadableFileAside) {
    KXSaveData* before = data();
    const std::string uuid = before->getUUID();
    // Music is turned off before the damage, so that finding it on afterwards proves the default
    // came back and not the old setting.
    before->setEnableMusic(false);
    damage(GetParam());
    // The damaged bytes are read before the restart, because the fresh install then writes its own
    // save to the same path.
    const std::string damaged = coretest::readFile(savePath());
    // The recorder has to exist before the restart, since loading is what logs the one expected
    // line.
    engine::ScopedLogRecorder log;
    KXSaveData* after = restart();
    EXPECT_EQ(coretest::readFile(m_env.file("tqd.orz.unreadable")), damaged) << "the account may still be in it";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_NE(after->getUUID(), uuid);
    EXPECT_NE(after->getUUID(), "11111111-2222-3333-4444-555555555555");
    EXPECT_TRUE(after->isEnableMusic());
    EXPECT_TRUE(after->isEnableSoundEffect());
    EXPECT_EQ(restart()->getUUID(), after->getUUID());
    EXPECT_EQ(coretest::readFile(m_env.file("tqd.orz.unreadable")), damaged) << "a readable file is never set aside";
}

// These texts are compared in damage(), so each must match one of its branches letter for letter.
INSTANTIATE_TEST_SUITE_P(Damage, UnreadableSaveFile,
                         ::testing::Values("other key material", "truncated", "empty", "plain text"));

TEST_F(SaveTest, OnlyTheLastUnreadableFileIsKeptAndAMissingFileIsAFreshInstall) {
    data()->getUUID();
    // The purge comes first so that the next data() has to load, and the file is then removed so
    // that the load finds nothing.
    KXSaveData::purgeSharedData();
    std::filesystem::remove(savePath());
    data();
    EXPECT_FALSE(std::filesystem::exists(m_env.file("tqd.orz.unreadable")));
    for (const char* damage : {"first damage", "second damage"}) {
        // Each pass overwrites the save that the last restart wrote. The second unreadable file
        // takes the place of the first one set aside, so there is no growing pile of copies.
        coretest::writeFile(savePath(), damage);
        restart();
    }
    EXPECT_EQ(coretest::readFile(m_env.file("tqd.orz.unreadable")), "second damage");
}

// A file that deciphers and parses may still hold values of other types, or texts that look like references.
TEST_F(SaveTest, ValuesOfTheWrongTypeReadTheirDefaults) {
    // The text goes straight to the parser of the loaded singleton, past the cipher. It must
    // return true, as the lines are well formed and only their values are unusable; otherwise the
    // checks below would test nothing.
    ASSERT_TRUE(
        data()->readProperties("music_on: maybe\nsound_on: 2x\nship_lv: high\nclearedMap: 1e99\n"
                               "lastUpdateTime: soon\nlastVersion: ${lastVersion}\nlang: ${lang}\n"
                               "specialPopup: perhaps\nmapQuestReward: 0x\nlowMemoryMode: ?\n"));
    EXPECT_TRUE(data()->isEnableMusic());
    EXPECT_TRUE(data()->isEnableSoundEffect());
    EXPECT_EQ(data()->getShipLevel(), 1);
    // 1e99 is a number but far too large for a stage, so it falls back to 1 just as the word given
    // for the ship level does.
    EXPECT_EQ(data()->getClearedStage(), 1);
    EXPECT_EQ(data()->getLastUpdatedTime(), 0);
    // A version is text, so it comes back letter for letter. The reference names its own key, and
    // resolving it would have no end.
    EXPECT_EQ(data()->getLastVersion(), "${lastVersion}");
    EXPECT_EQ(data()->getLanguageType(), engine::kLanguageJapanese);
    EXPECT_FALSE(data()->getSpecialPopupShown());
    // A hex prefix without digits gives no reward bits at all.
    EXPECT_FALSE(data()->isReceiveStageQuestReward(1));
    EXPECT_FALSE(data()->isLowMemoryMode());
}

// A stored text the file is then refused for would cost the player the install UUID.
TEST_F(SaveTest, VersionTextsWithUtf8AndLineBreaksKeepTheInstall) {
    const std::string uuid = data()->getUUID();
    // The settings are lines of "key: value". A raw line break inside a version would end its
    // value early and leave "3" as a line of its own, so such characters must be escaped on
    // writing and restored on reading.
    for (const std::string version : {"2.0 \xE3\x83\x99\xE3\x83\xBC\xE3\x82\xBF", "2.1\tbeta\r\n3"}) {
        data()->setLastVersion(version);
        EXPECT_EQ(restart()->getLastVersion(), version);
        // data() returns the singleton that the restart on the line above has just loaded, so this
        // UUID also comes from the file.
        EXPECT_EQ(data()->getUUID(), uuid);
    }
}

TEST_F(SaveTest, AFileCutMidWriteNeverReplacesTheCompleteOne) {
    const std::string uuid = data()->getUUID();
    // What a save killed half way leaves behind next to the complete file.
    const std::string sealed = coretest::readFile(savePath());
    // Saving writes to the ".part" name first. Loading must pass over such a leftover, and the
    // next complete save must get rid of it.
    coretest::writeFile(savePath() + ".part", sealed.substr(0, sealed.size() / 2));
    KXSaveData* loaded = restart();
    EXPECT_EQ(loaded->getUUID(), uuid);
    loaded->setLastVersion("3.0");
    EXPECT_EQ(restart()->getLastVersion(), "3.0");
    EXPECT_FALSE(std::filesystem::exists(savePath() + ".part"));
}

TEST_F(SaveTest, APreviousCompleteFileSurvivesASaveThatCannotFinish) {
    KXSaveData* saved = data();
    const std::string uuid = saved->getUUID();
    saved->setLastVersion("1.0");

    // A full disk: writes stop after a few bytes.
    bool savedOnFullDisk = true;
    {
        testsupport::ScopedFullDisk full(16);
        // The setter changes the value in memory and tries to save. Since the test looks at no
        // result from it, save() is called once more to learn that writing failed.
        saved->setLastVersion("2.0");
        savedOnFullDisk = saved->save();
    }
    EXPECT_FALSE(savedOnFullDisk);
    // A failed save cleans up its own temporary file, so the next one starts without it.
    EXPECT_FALSE(std::filesystem::exists(savePath() + ".part"));

    // The temporary file cannot even be created.
    std::filesystem::create_directory(savePath() + ".part");
    EXPECT_FALSE(saved->save());
    std::filesystem::remove(savePath() + ".part");

    // Memory holds "2.0" at this point and the file "1.0". The restart shows that neither failed
    // save touched the complete file.
    KXSaveData* loaded = restart();
    EXPECT_EQ(loaded->getUUID(), uuid);
    EXPECT_EQ(loaded->getLastVersion(), "1.0");
}

TEST_F(SaveTest, SettersThatChangeNothingDoNotSave) {
    // Each entry sets one fixed value that differs from the default. Its first call is therefore a
    // change and must save, and its second sets what is already there and must not.
    const struct {
        const char* name;
        std::function<void(KXSaveData*)> set;
    } setters[] = {
        {"low memory mode", [](KXSaveData* d) { d->setLowMemoryMode(true); }},
        {"cleared stage", [](KXSaveData* d) { d->setClearedStage(3); }},
        {"story flag", [](KXSaveData* d) { d->setStoryFlag(1, 1, 1); }},
        {"tutorial", [](KXSaveData* d) { d->setOnGameTutorial(1); }},
        {"player versus player", [](KXSaveData* d) { d->setEnablePvP(); }},
        {"special popup", [](KXSaveData* d) { d->setSpecialPopupShown(); }},
    };
    // The singleton is loaded before the first marker is planted. Otherwise loading would meet the
    // marker as an unreadable file and write a save of its own.
    data();
    for (const auto& setter : setters) {
        plantMarker();
        setter.set(data());
        EXPECT_TRUE(savedSinceMarker()) << setter.name;
        plantMarker();
        setter.set(data());
        EXPECT_FALSE(savedSinceMarker()) << setter.name;
    }
}

TEST_F(SaveTest, ShipLevelAndQuestBitsStayInRange) {
    data()->setShipLevel(0);
    EXPECT_EQ(data()->getShipLevel(), 1);
    data()->addStageQuestRewardFlag(6);
    data()->addStageQuestRewardFlag(-1);
    // The rejected calls must leave no bit behind, so the loop looks at all 32 positions of a
    // 32-bit mask and not just at stage 6.
    for (int stage = 0; stage <= 31; ++stage) EXPECT_FALSE(data()->isReceiveStageQuestReward(stage)) << stage;
    data()->addStageQuestRewardFlag(3);
    // Adding a flag twice must leave it set. Adding the same power of two by plain arithmetic
    // would carry into the next bit and clear this one.
    data()->addStageQuestRewardFlag(3);
    EXPECT_TRUE(data()->isReceiveStageQuestReward(3));
    // Shifting a 32-bit value by 32 or by -1 is undefined in C++, so these stages have to answer
    // false without a shift.
    EXPECT_FALSE(data()->isReceiveStageQuestReward(32));
    EXPECT_FALSE(data()->isReceiveStageQuestReward(-1));
}

TEST_F(SaveTest, TutorialResetKeepsTheKeyAndClearingRemovesTheFlags) {
    data()->setOnGameTutorial(2);
    data()->resetOnGameTutorial(2);
    // The getter tells whether the tutorial key is present. A reset keeps the key, so the answer
    // stays true until clearStoryFlag() removes it.
    EXPECT_TRUE(data()->getOnGameTutorial(2));
    data()->setOnGameTutorial(2);
    // Resetting a tutorial that was never set does not create its key.
    data()->resetOnGameTutorial(5);
    EXPECT_FALSE(data()->getOnGameTutorial(5));
    data()->setStoryFlag(3, 50, 20);
    // Despite its name this removes the tutorial flags as well as the story flags.
    data()->clearStoryFlag();
    KXSaveData* loaded = restart();
    EXPECT_FALSE(loaded->getStoryFlag(3, 50, 20));
    EXPECT_FALSE(loaded->getOnGameTutorial(2));
}

TEST_F(SaveTest, ResetKeepsOnlyTheSwitches) {
    const std::string uuid = data()->getUUID();
    data()->setEnableMusic(false);
    data()->setClearedStage(4);
    store()->setStringForKey("lastChatUpdate", "123");
    data()->reset();
    // The UUID is gone right after the reset. The next start finds none and makes a new one, so
    // the install counts as new.
    EXPECT_FALSE(data()->hasUUID());
    EXPECT_FALSE(store()->hasKey("lastChatUpdate"));
    // The fallback is true, so false can only come from a stored value. The reset has to leave the
    // store and the audio engine agreeing with the file.
    EXPECT_FALSE(store()->getBoolForKey("bgm_enable", true));
    EXPECT_FALSE(KXAudioEngine::sharedEngine()->isEnableBGM());
    KXSaveData* loaded = restart();
    EXPECT_FALSE(loaded->isEnableMusic());
    EXPECT_EQ(loaded->getClearedStage(), 1);
    EXPECT_NE(loaded->getUUID(), uuid);
}

TEST_F(SaveTest, AccountRestoreOfAnEarlyStage) {
    data()->setEnableSoundEffect(false);
    // Rebuilds the progress from one number. Stage 0 is raised to 1, the first quest reward counts
    // as received and tutorials 2 to 4 as done, so a restored player does not get them again.
    data()->updateSaveDataByClearedStageID(0);
    KXSaveData* loaded = restart();
    EXPECT_EQ(loaded->getClearedStage(), 1);
    EXPECT_EQ(loaded->getShipLevel(), 1);
    EXPECT_FALSE(loaded->isEnablePvP());
    EXPECT_FALSE(loaded->getSpecialPopupShown());
    EXPECT_TRUE(loaded->isReceiveStageQuestReward(1));
    EXPECT_TRUE(loaded->getOnGameTutorial(2) && loaded->getOnGameTutorial(3) && loaded->getOnGameTutorial(4));
    EXPECT_FALSE(loaded->isEnableSoundEffect());
    EXPECT_FALSE(store()->getBoolForKey("se_enable", true));
    EXPECT_TRUE(store()->getBoolForKey("isReviewFinished"));
}

TEST_F(SaveTest, AccountRestoreOfLateStages) {
    data()->updateSaveDataByClearedStageID(5);
    EXPECT_EQ(data()->getClearedStage(), 5);
    EXPECT_EQ(data()->getShipLevel(), 1);
    EXPECT_TRUE(data()->isEnablePvP());
    EXPECT_TRUE(data()->getSpecialPopupShown());
    // Stage 14 is cut down to 6 and raises the ship to level 2, while stage 5 was kept as it is
    // with ship level 1. The reward for stage 6 stays false.
    data()->updateSaveDataByClearedStageID(14);
    KXSaveData* loaded = restart();
    EXPECT_EQ(loaded->getClearedStage(), 6);
    EXPECT_EQ(loaded->getShipLevel(), 2);
    EXPECT_FALSE(loaded->isReceiveStageQuestReward(6));
}

TEST_F(SaveTest, BridgeUUIDForMigrationMovesFromTheStoreIntoTheFile) {
    // Moving a bridge UUID takes two steps. It first waits in the store, where hasBridgeUUID()
    // does not see it, and saveBridgeUUIDForMigration() then writes it to the file and empties the
    // waiting place.
    const std::string pending = data()->generateBridgeUUIDForMigration();
    EXPECT_EQ(data()->getBridgeUUIDForMigraion(), pending);
    EXPECT_FALSE(data()->hasBridgeUUID());
    data()->saveBridgeUUIDForMigration();
    EXPECT_EQ(data()->getBridgeUUIDForMigraion(), "");
    EXPECT_EQ(restart()->getBridgeUUID(), pending);
}

TEST_F(SaveTest, AssetUpdateTimeMovesFromTheStoreIntoItsFile) {
    EXPECT_EQ(data()->getLastUpdateAsset(), 0);
    store()->setIntegerForKey("assetUpdateTime", 1650000000);
    // The getter itself does the move: it finds the time in the store, writes it to its own file
    // as decimal text and sets the stored one to 0.
    EXPECT_EQ(data()->getLastUpdateAsset(), 1650000000);
    // The fallback is -1, so 0 shows that the key is still there and was set to zero.
    EXPECT_EQ(store()->getIntegerForKey("assetUpdateTime", -1), 0);
    EXPECT_EQ(coretest::readFile(m_env.file("assetUpdateTime")), "1650000000");
    data()->setLastUpdateAsset(1700000000);
    EXPECT_EQ(data()->getLastUpdateAsset(), 1700000000);
    {
        testsupport::ScopedFullDisk full;
        EXPECT_FALSE(data()->setLastUpdateAsset(1800000000));
    }
    EXPECT_EQ(data()->getLastUpdateAsset(), 1700000000) << "a time that cannot be written keeps the previous one";
    EXPECT_FALSE(std::filesystem::exists(m_env.file("assetUpdateTime.part")));
    // Text that is no number reads as 0, the same as no time at all.
    coretest::writeFile(m_env.file("assetUpdateTime"), "garbage");
    EXPECT_EQ(data()->getLastUpdateAsset(), 0);
}

// The file cipher of the enciphered font asset.
TEST_F(SaveTest, FileCipherRoundTripsAndRejectsOtherMaterial) {
    // At 70000 bytes the content is longer than 64 KiB, so a break between chunks of that size or
    // less would show in the comparison.
    const std::string font(70000, '\x7f');
    coretest::writeFile(m_env.file("font.ttf"), font);
    // calc() enciphers one file into another, setInfo() deciphers into a file and get() deciphers
    // into a string. All three return false on failure.
    ASSERT_TRUE(KXBox::calc(m_env.file("font.ttf"), m_env.file("map_bgm")));
    EXPECT_NE(coretest::readFile(m_env.file("map_bgm")), font);
    ASSERT_TRUE(KXBox::setInfo(m_env.file("map_bgm"), m_env.file("deciphered.ttf")));
    EXPECT_EQ(coretest::readFile(m_env.file("deciphered.ttf")), font);
    std::string text;
    ASSERT_TRUE(KXBox::get(m_env.file("map_bgm"), text));
    EXPECT_EQ(text, font);

    EXPECT_FALSE(KXBox::setInfo(m_env.file("missing"), m_env.file("out.ttf")));
    EXPECT_FALSE(KXBox::get(m_env.file("missing"), text));
    // The save file under the font's key material: the padding check refuses it, but for about one file in 256
    // (its UUID is random); either way nothing of the save's text comes out.
    const std::string uuid = data()->getUUID();
    if (KXBox::setInfo(savePath(), m_env.file("out.ttf"))) {
        EXPECT_EQ(coretest::readFile(m_env.file("out.ttf")).find(uuid), std::string::npos);
    } else {
        // A refused file must leave no half-written output behind.
        EXPECT_FALSE(std::filesystem::exists(m_env.file("out.ttf")));
    }
}

TEST_F(SaveTest, KeyMaterialHasItsFormsAndComesFromTheTable) {
    char table[KXBox::kTableSize];
    KXBox::setSize(table);
    // The table is not a C string, so its length is passed along; without it the constructor would
    // look for a terminating zero.
    const std::string letters(table, KXBox::kTableSize);
    // One char more than the length, for the terminating zero that std::string relies on below.
    char pass[KXBox::kPassPhraseLength + 1];
    char salt[KXBox::kSaltLength + 1];
    KXBox::getSize(pass, salt);
    EXPECT_EQ(std::string(pass).size(), KXBox::kPassPhraseLength);
    EXPECT_EQ(std::string(salt).size(), KXBox::kSaltLength);
    for (char c : std::string(pass) + salt) EXPECT_NE(letters.find(c), std::string::npos);
    EXPECT_NE(KXBox::pickKeyMaterial("seed one", 16, 7), KXBox::pickKeyMaterial("seed two", 16, 7));
}

}  // namespace
