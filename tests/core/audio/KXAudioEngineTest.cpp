/*
 * Runs KXAudioEngine on a sound library that records its calls, with small made-up sound files and
 * a clock that the tests move. A key goes through the index to a file name; the file's bytes
 * become library data, and a sound created from that data is started. Music changes go through a
 * fade driven by the Director's scheduler, so a test has to advance time before it sees the next
 * track. The tests then read the call log and the state of each sound handle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "VqSoundTest.h"
#include "core/KXAudioEngine.h"
#include "core/KXSaveData.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/file/FileUtils.h"
#include "support/TempDir.h"

namespace {

// Tab-separated rows of key and file name without ".akb". The later rows are odd on purpose: a
// name that is empty, absent or without a key, a file that does not exist and one with no bytes.
// The CR LF, the extra field and the missing last line feed must do no harm.
const char* const kIndex =
    "THEMA\tbgm_thema\n"
    "BGM_CITY\tbgm_city\n"
    "BGM_BATTLE\tbgm_battle\r\n"
    "Push_OK\tpush_ok\n"
    "Push_Cancel\tpush_cancel\textra field\n"
    "SE_1\tse_1\nSE_2\tse_2\nSE_3\tse_3\nSE_4\tse_4\nSE_5\tse_5\nSE_6\tse_6\n"
    "EmptyName\t\n"
    "OnlyKey\n"
    "\torphan\n"
    "MissingFile\tmissing\n"
    "EmptyFile\tempty";

class AudioEngine : public ::testing::Test {
protected:
    void SetUp() override {
        VqSoundTest_Reset();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({m_dir.path()});
        files->setWritablePath(m_dir.path());
        write("audio.csv", kIndex);
        for (const char* name : {"bgm_thema", "bgm_city", "bgm_battle", "push_ok", "push_cancel", "se_1", "se_2",
                                 "se_3", "se_4", "se_5", "se_6"}) {
            // The content names the file, so a checksum tells which file's bytes reached the
            // library.
            write(std::string(name) + ".akb", std::string("AKB:") + name);
        }
        write("empty.akb", "");
    }

    void TearDown() override {
        // The engine goes first: its destruction still calls the sound library and drops a running
        // fade, whose timer lives in the Director's scheduler. The recorder is reset last to clear
        // away those calls too.
        KXAudioEngine::purgeSharedEngine();
        KXSaveData::purgeSharedData();
        engine::Director::destroyInstance();
        engine::FileUtils::destroyInstance();
        VqSoundTest_Reset();
    }

    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the engine reads them.
        std::ofstream(m_dir.file(name), std::ios::binary) << bytes;
    }

    // A ready engine with an empty call log.
    KXAudioEngine* loadedEngine() {
        KXAudioEngine* audio = KXAudioEngine::sharedEngine();
        // Reads the index but adds no sound data, so the first play of an effect still logs
        // AddData. Clearing the log afterwards drops the calls made on creation, and the tests can
        // count from zero.
        audio->preLoadAllEffects();
        VqSoundTest_ClearLog();
        return audio;
    }

    static void advance(double seconds) { engine::Director::getInstance()->advanceSeconds(seconds); }

    // The first argument of the latest such call, which is the sound handle for the SoundCtrl
    // functions. Without a call it gives -2, which cannot be mistaken for the -1 that playSound
    // returns when nothing plays.
    static int lastHandle(const char* function) {
        std::vector<VqSoundTest_Call> calls = VqSoundTest::callsOf(function);
        return calls.empty() ? -2 : static_cast<int>(calls.back().args[0]);
    }

    // Counts since the log was last cleared, not since the engine was created.
    static int createdSounds() { return static_cast<int>(VqSoundTest::callsOf("CreateSound").size()); }

    // Leads from a handle to the data it plays, which is the number that RemoveData gets later.
    static int dataIdOfSound(int handle) { return VqSoundTest::sound(handle).dataId; }

    testsupport::TempDir m_dir;
    engine::ScopedManualClock m_clock;
};

}  // namespace

TEST_F(AudioEngine, CreationStartsTheSoundSystemAndItsTwoTimers) {
    KXAudioEngine::sharedEngine();
    std::vector<VqSoundTest_Call> log = VqSoundTest::calls();
    // Fatal on a mismatch, because the lines below index the log.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_STREQ(log[0].function, "VqSoundSystem_Create");
    EXPECT_EQ(log[0].args[0], 0);
    EXPECT_STREQ(log[1].function, "VqSoundSystem_StartTimerMSEC");
    EXPECT_STREQ(log[2].function, "VqSoundSystem_StartTimerVSYNC");
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(log[i].args[0], 16);
        EXPECT_EQ(log[i].args[1], -1);
        EXPECT_EQ(log[i].result, 0);
    }
    EXPECT_EQ(KXAudioEngine::sharedEngine(), KXAudioEngine::sharedEngine());
}

TEST_F(AudioEngine, ReadsTheIndexRowsAndMapsBadRowsToNothing) {
    KXAudioEngine* audio = loadedEngine();
    EXPECT_EQ(audio->getFileNameFromKey("BGM_CITY"), "bgm_city.akb");
    EXPECT_EQ(audio->getFileNameFromKey("BGM_BATTLE"), "bgm_battle.akb");  // CR LF line
    EXPECT_EQ(audio->getFileNameFromKey("Push_Cancel"), "push_cancel.akb");
    EXPECT_EQ(audio->getFileNameFromKey("EmptyFile"), "empty.akb");  // last line without a line feed
    EXPECT_EQ(audio->getFileNameFromKey("EmptyName"), "");
    EXPECT_EQ(audio->getFileNameFromKey("OnlyKey"), "");
    EXPECT_EQ(audio->getFileNameFromKey("Unknown"), "");
    EXPECT_EQ(audio->getFileNameFromKey(""), "");
    std::vector<std::string> keys = audio->getSoundKeys();
    // Of the 16 rows just the one without a key is dropped; rows without a usable name keep their
    // key and map to "". The keys come back sorted, so BGM_BATTLE is ahead of THEMA, the first
    // row.
    EXPECT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys.front(), "BGM_BATTLE");
}

TEST_F(AudioEngine, NothingPlaysUntilTheIndexIsRead) {
    // Removed before the engine looks for it, which is why loadedEngine() is not used here.
    // Without an index playBGM does not even remember the key, unlike a listed key whose file is
    // missing.
    std::remove(m_dir.file("audio.csv").c_str());
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    audio->preLoadAllEffects();
    EXPECT_FALSE(audio->isIndexLoaded());
    audio->playBGM("BGM_CITY", true);
    audio->okSE();
    EXPECT_EQ(createdSounds(), 0);
    EXPECT_EQ(audio->getCurrentBGMKey(), "");

    write("audio.csv", kIndex);
    audio->reLoadAllEffects();
    ASSERT_TRUE(audio->isIndexLoaded());
    audio->okSE();
    EXPECT_EQ(createdSounds(), 1);
}

TEST_F(AudioEngine, MusicStartsOnceAtTheMusicVolume) {
    KXAudioEngine* audio = loadedEngine();
    audio->setBGMVolume(0.5f);
    // The second request for the running track must change nothing: the log below holds one chain
    // of calls. Volume and pitch are set before the start, so the track never sounds at a wrong
    // level.
    audio->playBGM("BGM_CITY", true);
    audio->playBGM("BGM_CITY", true);

    EXPECT_EQ(VqSoundTest::callNames(), (std::vector<std::string>{"AddData", "CreateSound", "SoundCtrl_SetVolume",
                                                                  "SoundCtrl_SetPitch", "SoundCtrl_Start"}));
    int handle = lastHandle("SoundCtrl_Start");
    VqSoundTest_Sound music = VqSoundTest::sound(handle);
    EXPECT_EQ(music.playing, 1);
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    EXPECT_FLOAT_EQ(music.pitch, 1.0f);
    EXPECT_EQ(audio->getCurrentBGMKey(), "BGM_CITY");
    EXPECT_TRUE(audio->isBGMLoop());

    advance(60.0);  // nothing ends the music by itself
    EXPECT_EQ(VqSoundTest::sound(handle).playing, 1);
    EXPECT_EQ(createdSounds(), 1);
}

TEST_F(AudioEngine, ANewTrackWaitsForTheOldOneToFadeToSilence) {
    KXAudioEngine* audio = loadedEngine();
    audio->playBGM("BGM_CITY", true);
    int city = lastHandle("SoundCtrl_Start");
    int cityData = dataIdOfSound(city);
    VqSoundTest_ClearLog();

    audio->playBGM("BGM_BATTLE", true);
    EXPECT_TRUE(audio->isFading());
    // The key already names the waiting track while the old one is still heard; the new sound is
    // not created until the fade ends.
    EXPECT_EQ(audio->getCurrentBGMKey(), "BGM_BATTLE");
    EXPECT_EQ(createdSounds(), 0);

    // Frames of exactly one fade step each: the volume is 10^-t, t the seconds faded so far.
    float faded = 0.0f;
    // The volume falls from 0.794 after the first step to 0.126 after the ninth. The tenth reaches
    // 10^-1 = 0.1, which counts as silence. The sum is built from the same float steps as the
    // frames, so that rounding stays within the float comparison.
    for (int step = 1; step <= 9; ++step) {
        engine::Director::getInstance()->step(0.1f);
        faded += 0.1f;
        std::vector<VqSoundTest_Call> volumes = VqSoundTest::callsOf("SoundCtrl_SetVolume");
        ASSERT_EQ(volumes.size(), static_cast<std::size_t>(step));
        EXPECT_EQ(volumes.back().args[0], city);
        EXPECT_FLOAT_EQ(static_cast<float>(volumes.back().args[1]), std::pow(10.0f, -faded)) << "step " << step;
        EXPECT_GT(volumes.back().args[1], 0.1);
        EXPECT_EQ(VqSoundTest::sound(city).playing, 1);
    }
    engine::Director::getInstance()->step(0.1f);  // one second: silence
    EXPECT_FALSE(audio->isFading());
    EXPECT_EQ(VqSoundTest::sound(city).playing, 0);
    EXPECT_EQ(VqSoundTest::callsOf("SoundCtrl_Stop").size(), 1u);

    // The frame that stops the old track also starts the new one, at full volume and not at the
    // level where the fade ended.
    int battle = lastHandle("SoundCtrl_Start");
    EXPECT_NE(battle, city);
    EXPECT_EQ(VqSoundTest::sound(battle).playing, 1);
    EXPECT_FLOAT_EQ(VqSoundTest::sound(battle).volume, 1.0f);
    // One music file is cached: the old track's data went when the new one came.
    EXPECT_EQ(VqSoundTest::data(cityData).present, 0);
    ASSERT_EQ(audio->getMusicCache().size(), 1u);
    EXPECT_EQ(audio->getMusicCache().front().path, "bgm_battle.akb");
    // A finished fade leaves no timer behind.
    EXPECT_EQ(engine::Director::getInstance()->getScheduler()->timerCount(), 0u);
}

TEST_F(AudioEngine, TheFadeTakesAboutOneSecondAtTheFrameRate) {
    KXAudioEngine* audio = loadedEngine();
    audio->playBGM("BGM_CITY", true);
    int city = lastHandle("SoundCtrl_Start");
    audio->stopBGM();
    // Checked at 0.85 and 1.2 seconds, a margin on both sides, since real frames need not end
    // exactly on one second.
    advance(0.85);
    EXPECT_EQ(VqSoundTest::sound(city).playing, 1);
    advance(0.35);
    EXPECT_EQ(VqSoundTest::sound(city).playing, 0);
    EXPECT_FALSE(audio->isBGMPlaying());
    // Each volume must be lower than the one before and above 0.1. The last one has to be under
    // 0.15, a level reached after about 0.82 seconds, so the fade cannot have been cut short.
    float previous = 1.0f;
    for (const VqSoundTest_Call& call : VqSoundTest::callsOf("SoundCtrl_SetVolume")) {
        if (call.args[1] == 1.0) continue;  // the start of the track
        EXPECT_LT(call.args[1], previous);
        EXPECT_GT(call.args[1], 0.1);
        previous = static_cast<float>(call.args[1]);
    }
    EXPECT_LT(previous, 0.15f);
}

TEST_F(AudioEngine, TheLastKeyAskedForDuringAFadePlaysAfterIt) {
    KXAudioEngine* audio = loadedEngine();
    audio->playBGM("BGM_CITY", true);
    audio->playBGM("BGM_BATTLE", true);
    advance(0.3);
    // Replaces the waiting key and its loop flag. Two sounds in all, BGM_CITY and THEMA, show that
    // BGM_BATTLE was skipped.
    audio->playBGM("THEMA", false);
    EXPECT_EQ(audio->getCurrentBGMKey(), "THEMA");
    advance(1.0);
    ASSERT_EQ(createdSounds(), 2);
    EXPECT_EQ(audio->getMusicCache().front().path, "bgm_thema.akb");
    EXPECT_FALSE(audio->isBGMLoop());
}

TEST_F(AudioEngine, StopWithoutMusicClearsTheKeyAndSchedulesNothing) {
    KXAudioEngine* audio = loadedEngine();
    audio->playBGM("MissingFile", true);  // listed, but its file is not there: nothing plays
    EXPECT_EQ(audio->getCurrentBGMKey(), "MissingFile");
    // With no sound to fade the key is cleared at once. A fade timer here would have nothing to
    // work on.
    audio->stopBGM();
    EXPECT_EQ(audio->getCurrentBGMKey(), "");
    EXPECT_FALSE(audio->isFading());
    EXPECT_EQ(engine::Director::getInstance()->getScheduler()->timerCount(), 0u);
    EXPECT_EQ(VqSoundTest_CallCount(), 0);
}

TEST_F(AudioEngine, StopByKeyStopsOnlyTheCurrentMusic) {
    KXAudioEngine* audio = loadedEngine();
    audio->playBGM("BGM_CITY", true);
    // Another key than the current one is ignored, so late stops from a screen that has been left
    // cannot silence the new music.
    audio->stopBGM("BGM_BATTLE");
    EXPECT_FALSE(audio->isFading());
    audio->stopBGM("BGM_CITY");
    EXPECT_TRUE(audio->isFading());
    advance(1.2);
    EXPECT_FALSE(audio->isBGMPlaying());
    EXPECT_EQ(VqSoundTest::callsOf("SoundCtrl_Stop").size(), 1u);
}

TEST_F(AudioEngine, SwitchingMusicOffFadesItOutAndBlocksNewMusic) {
    KXAudioEngine* audio = loadedEngine();
    audio->playBGM("BGM_CITY", true);
    audio->playBGM("BGM_BATTLE", true);  // waits for the fade
    // Clears the waiting key as well; otherwise the end of the fade would start BGM_BATTLE with
    // music switched off.
    audio->setEnableBGM(false);
    EXPECT_EQ(audio->getCurrentBGMKey(), "");
    advance(1.5);
    EXPECT_FALSE(audio->isBGMPlaying());
    EXPECT_EQ(createdSounds(), 1);  // the waiting track never started

    // Refused without storing the key, so switching music on again has no old request to carry
    // out; it takes a new playBGM.
    audio->playBGM("THEMA", true);
    advance(0.5);
    EXPECT_EQ(createdSounds(), 1);
    EXPECT_EQ(audio->getCurrentBGMKey(), "");

    audio->setEnableBGM(true);
    audio->playBGM("THEMA", true);
    EXPECT_EQ(createdSounds(), 2);
    EXPECT_TRUE(audio->isBGMPlaying());
}

TEST_F(AudioEngine, TakesItsSwitchesFromTheSaveFile) {
    KXSaveData::sharedData()->setEnableMusic(false);
    KXSaveData::sharedData()->setEnableSoundEffect(false);
    KXAudioEngine* audio = loadedEngine();
    audio->applySavedSwitches();
    EXPECT_FALSE(audio->isEnableBGM());
    EXPECT_FALSE(audio->isEnableEffect());
    audio->playBGM("BGM_CITY", true);
    audio->okSE();
    EXPECT_EQ(createdSounds(), 0);

    // Only the music switch changes in the save data, which shows that the two are applied
    // independently.
    KXSaveData::sharedData()->setEnableMusic(true);
    audio->applySavedSwitches();
    EXPECT_TRUE(audio->isEnableBGM());
    EXPECT_FALSE(audio->isEnableEffect());
}

TEST_F(AudioEngine, PausesAndResumesWithTheApplication) {
    KXAudioEngine* audio = loadedEngine();
    audio->playBGM("BGM_CITY", true);
    int handle = lastHandle("SoundCtrl_Start");

    // Suspends the whole library, so the sound itself still counts as playing. pauseBGM below acts
    // on the music's handle alone, through SoundCtrl_SetPause for both pausing and resuming.
    audio->pause();
    VqSoundTest_System system{};
    VqSoundTest_GetSystem(&system);
    EXPECT_EQ(system.suspended, 1);
    audio->resume();
    VqSoundTest_GetSystem(&system);
    EXPECT_EQ(system.suspended, 0);
    EXPECT_EQ(VqSoundTest::sound(handle).playing, 1);

    audio->pauseBGM();
    EXPECT_EQ(VqSoundTest::sound(handle).paused, 1);
    audio->resumeBGM();
    EXPECT_EQ(VqSoundTest::sound(handle).paused, 0);
    EXPECT_EQ(
        VqSoundTest::callNames(),
        (std::vector<std::string>{"AddData", "CreateSound", "SoundCtrl_SetVolume", "SoundCtrl_SetPitch",
                                  "SoundCtrl_Start", "Suspend", "Resume", "SoundCtrl_SetPause", "SoundCtrl_SetPause"}));
}

TEST_F(AudioEngine, VolumeChangesReachThePlayingMusic) {
    KXAudioEngine* audio = loadedEngine();
    audio->setBGMVolume(0.3f);  // no music yet: only stored
    EXPECT_EQ(VqSoundTest_CallCount(), 0);
    audio->playBGM("BGM_CITY", true);
    int handle = lastHandle("SoundCtrl_Start");
    audio->setBGMVolume(0.8f);
    EXPECT_FLOAT_EQ(VqSoundTest::sound(handle).volume, 0.8f);
    EXPECT_FLOAT_EQ(audio->getBGMVolume(), 0.8f);
}

TEST_F(AudioEngine, ARepeatedEffectPlaysFromTheCacheWithoutReadingItsFile) {
    KXAudioEngine* audio = loadedEngine();
    audio->playEffect("SE_1");
    // From here a second read of the file would fail, so the next play can succeed only from the
    // cache. Both sounds must then be created from the same data id.
    engine::FileUtils::getInstance()->setReadFailure("se_1.akb", true);
    std::remove(m_dir.file("se_1.akb").c_str());
    audio->playEffect("SE_1");

    EXPECT_EQ(VqSoundTest::callsOf("AddData").size(), 1u);
    std::vector<VqSoundTest_Call> sounds = VqSoundTest::callsOf("CreateSound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].args[0], sounds[1].args[0]);
    EXPECT_EQ(VqSoundTest::data(static_cast<int>(sounds[0].args[0])).checksum, VqSoundTest_Checksum("AKB:se_1", 8));
}

TEST_F(AudioEngine, TheSixthEffectEvictsTheLeastRecentlyPlayed) {
    KXAudioEngine* audio = loadedEngine();
    std::vector<int> dataIds;
    // Fills the five places of the effect cache. The data ids are noted at once, because an
    // evicted effect can later be recognised only by its id.
    for (const char* key : {"SE_1", "SE_2", "SE_3", "SE_4", "SE_5"}) {
        audio->playEffect(key);
        dataIds.push_back(dataIdOfSound(lastHandle("SoundCtrl_Start")));
    }
    // Moves SE_1 to the recent end, leaving SE_2 as the oldest. SE_6 therefore evicts SE_2,
    // dataIds[1]. Playing SE_2 again is the seventh AddData and pushes out SE_3, dataIds[2].
    audio->playEffect("SE_1");  // now the most recent
    EXPECT_TRUE(VqSoundTest::callsOf("RemoveData").empty());

    audio->playEffect("SE_6");
    std::vector<VqSoundTest_Call> removed = VqSoundTest::callsOf("RemoveData");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].args[0], dataIds[1]);
    std::vector<std::string> paths;
    for (const KXAudioEngine::SoundData& data : audio->getEffectCache()) paths.push_back(data.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"se_3.akb", "se_4.akb", "se_5.akb", "se_1.akb", "se_6.akb"}));

    audio->playEffect("SE_2");  // evicted: read again
    EXPECT_EQ(VqSoundTest::callsOf("AddData").size(), 7u);
    EXPECT_EQ(VqSoundTest::callsOf("RemoveData").back().args[0], dataIds[2]);
}

TEST_F(AudioEngine, EffectsSwitchedOffPlayNothing) {
    KXAudioEngine* audio = loadedEngine();
    audio->setEnableEffect(false);
    audio->okSE();
    audio->cancelSE();
    audio->playEffect("SE_1");
    EXPECT_EQ(VqSoundTest_CallCount(), 0);

    audio->setEnableEffect(true);
    audio->okSE();
    audio->cancelSE();
    std::vector<VqSoundTest_Call> added = VqSoundTest::callsOf("AddData");
    ASSERT_EQ(added.size(), 2u);
    // Ids 1 and 2 are the first two handed out after the reset in SetUp; nothing else may have
    // been added before. 11 and 15 are the lengths of the two texts.
    EXPECT_EQ(VqSoundTest::data(1).checksum, VqSoundTest_Checksum("AKB:push_ok", 11));
    EXPECT_EQ(VqSoundTest::data(2).checksum, VqSoundTest_Checksum("AKB:push_cancel", 15));
}

TEST_F(AudioEngine, PreloadingAnEffectCachesItWithoutPlaying) {
    KXAudioEngine* audio = loadedEngine();
    audio->preLoadEffect("SE_3");
    // A key without a file name is passed over and adds no call to the log.
    audio->preLoadEffect("EmptyName");
    EXPECT_EQ(VqSoundTest::callNames(), (std::vector<std::string>{"AddData"}));
    audio->playEffect("SE_3");
    EXPECT_EQ(VqSoundTest::callsOf("AddData").size(), 1u);
    EXPECT_EQ(createdSounds(), 1);
}

// Joins the fixture with a parameter, so each silent key runs against a fresh engine and log.
class AudioEngineSilentKey : public AudioEngine, public ::testing::WithParamInterface<const char*> {};

TEST_P(AudioEngineSilentKey, PlaysNothing) {
    KXAudioEngine* audio = loadedEngine();
    EXPECT_EQ(audio->playSound(GetParam(), false), -1);
    EXPECT_EQ(audio->playSound(GetParam(), true), -1);
    audio->playEffect(GetParam());
    audio->playBGM(GetParam(), true);
    EXPECT_EQ(createdSounds(), 0);
    EXPECT_FALSE(audio->isBGMPlaying());
    // A failed load must leave no entry, which would take one of the five places and could push
    // out a usable effect.
    EXPECT_TRUE(audio->getEffectCache().empty());
    // The engine is still fine afterwards.
    audio->playBGM("BGM_CITY", true);
    EXPECT_TRUE(audio->isBGMPlaying());
}

INSTANTIATE_TEST_SUITE_P(Keys, AudioEngineSilentKey,
                         ::testing::Values("Unknown", "", "EmptyName", "OnlyKey", "MissingFile", "EmptyFile"));

TEST_F(AudioEngine, DestructionReleasesEveryDataAndTerminatesTheSystem) {
    KXAudioEngine* audio = loadedEngine();
    audio->playBGM("BGM_CITY", true);
    audio->playEffect("SE_1");
    audio->playEffect("SE_2");
    audio->playBGM("THEMA", true);  // a fade is running
    VqSoundTest_ClearLog();

    // Three data are released, BGM_CITY and the two effects; THEMA was still waiting and had none.
    // They go before Terminate, while the library can still accept the calls.
    KXAudioEngine::purgeSharedEngine();
    EXPECT_EQ(VqSoundTest::callNames(),
              (std::vector<std::string>{"RemoveData", "RemoveData", "RemoveData", "StopAllSounds", "Terminate"}));
    for (const VqSoundTest_Call& call : VqSoundTest::calls()) EXPECT_EQ(call.result, 0) << call.function;
    // A timer left in the scheduler would fire now, on an engine that is gone, so the count must
    // stay at five.
    advance(2.0);  // the fade went with the engine
    EXPECT_EQ(VqSoundTest_CallCount(), 5);
}

TEST_F(AudioEngine, EveryPackagedSoundKeyHasItsFile) {
    // Replaces the test directory before the engine is created, so the packaged index is read and
    // not kIndex.
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    KXAudioEngine* audio = loadedEngine();
    // Fatal, because with no index the last loop would have no keys and pass without checking
    // anything.
    ASSERT_TRUE(audio->isIndexLoaded());
    // Named one by one, since a key missing from the index would not turn up in the loop over
    // getSoundKeys().
    for (const char* key :
         {"THEMA", "BGM_CITY", "BGM_BATTLE", "FANFARE", "DEFEAT", "STORY", "Push_OK", "Push_Cancel", "LvUp"}) {
        EXPECT_FALSE(audio->getFileNameFromKey(key).empty()) << key;
    }
    for (const std::string& key : audio->getSoundKeys()) EXPECT_GE(audio->playSound(key, false), 0) << key;
}
