/*
 * Checks the C sound interface against the state and call log that the VqSoundTest functions
 * expose. The usual path is to create the system, add data for an id, create a sound from that id
 * for a handle, and control the sound through the handle. Success answers 0, an id or a handle,
 * and failure answers -1. The state lives in the library and not in a test object, so the fixture
 * resets it before and after each test. Two parameterized suites run tables of calls to hold the
 * failure rule for unknown handles and for a terminated system.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VqSoundSystem.h"
#include "VqSoundTest.h"

namespace {

class SoundSystem : public ::testing::Test {
protected:
    void SetUp() override { VqSoundTest_Reset(); }
    void TearDown() override { VqSoundTest_Reset(); }

    // Empties the log after creating, so a test starts with no recorded calls. It returns void
    // because a fatal gtest assertion can't be used in a function that returns a value.
    static void createSystem() {
        ASSERT_EQ(VqSoundSystem_Create(0), 0);
        VqSoundTest_ClearLog();
    }
    static int addBytes(const std::string& bytes) {
        return VqSoundSystem_AddData(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Adds new data on each call, so two sounds never share a data id. The system must have been
    // created first.
    static int newSound() { return VqSoundSystem_CreateSound(addBytes("sound"), 0); }
};

VqSoundTest_System systemState() {
    VqSoundTest_System system{};
    VqSoundTest_GetSystem(&system);
    return system;
}

}  // namespace

TEST(SoundLibrary, ExportsItsCFunctionsFromItsOwnSharedObject) {
    Dl_info info{};
    // Unlike many C calls, dladdr answers 0 on failure. It names the object that holds the
    // function, which would be the test program itself if the library were linked in statically.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&VqSoundSystem_Create), &info), 0);
    std::string file = info.dli_fname;
    // If the path has no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is
    // compared.
    EXPECT_EQ(file.substr(file.rfind('/') + 1), "libvqsndapi_shared.so");
    // RTLD_NOLOAD only hands back a library that is already loaded, so the lookup can't bring in a
    // second copy. The handle still counts as a reference, which dlclose gives back.
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    for (const char* name :
         {"VqSoundSystem_Create", "VqSoundSystem_StartTimerMSEC", "VqSoundSystem_StartTimerVSYNC",
          "VqSoundSystem_AddData", "VqSoundSystem_RemoveData", "VqSoundSystem_CreateSound",
          "VqSoundSystem_SoundCtrl_Start", "VqSoundSystem_SoundCtrl_Stop", "VqSoundSystem_SoundCtrl_SetVolume",
          "VqSoundSystem_SoundCtrl_SetPitch", "VqSoundSystem_SoundCtrl_SetPause", "VqSoundSystem_StopAllSounds",
          "VqSoundSystem_Suspend", "VqSoundSystem_Resume", "VqSoundSystem_Terminate"}) {
        // The lookup uses the plain C name, so a function that lost its C linkage or its
        // visibility fails here by name.
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    dlclose(library);
}

TEST_F(SoundSystem, RecordsItsTimersWithoutRunningThem) {
    EXPECT_EQ(VqSoundSystem_StartTimerMSEC(16, -1), -1);  // nothing created yet
    ASSERT_EQ(VqSoundSystem_Create(0), 0);
    EXPECT_EQ(VqSoundSystem_Create(0), -1);
    EXPECT_EQ(VqSoundSystem_StartTimerMSEC(16, -1), 0);
    EXPECT_EQ(VqSoundSystem_StartTimerVSYNC(16, -1), 0);
    EXPECT_EQ(VqSoundSystem_StartTimerMSEC(0, -1), -1);

    // Of the four starts above, the one before creation and the one with interval 0 failed, and
    // neither left a timer behind. Valid indexes are therefore 0 and 1.
    ASSERT_EQ(systemState().timerCount, 2);
    VqSoundTest_Timer first{}, second{};
    VqSoundTest_GetTimer(0, &first);
    VqSoundTest_GetTimer(1, &second);
    EXPECT_EQ(first.kind, VQ_SOUND_TEST_TIMER_MSEC);
    EXPECT_EQ(first.interval, 16);
    EXPECT_EQ(first.count, -1);
    EXPECT_EQ(second.kind, VQ_SOUND_TEST_TIMER_VSYNC);
    EXPECT_EQ(VqSoundTest_GetTimer(2, &second), -1);
}

TEST_F(SoundSystem, DataIdsCountFromOneAndHandlesFromZero) {
    createSystem();
    EXPECT_EQ(addBytes("a"), 1);
    EXPECT_EQ(addBytes("b"), 2);
    // Handles follow the order of creation and not the data id: data 2 gets handle 0, data 1 gets
    // handle 1.
    EXPECT_EQ(VqSoundSystem_CreateSound(2, 0), 0);
    EXPECT_EQ(VqSoundSystem_CreateSound(1, 0), 1);
    EXPECT_EQ(VqSoundSystem_RemoveData(1), 0);
    EXPECT_EQ(addBytes("c"), 3);  // ids are never reused
    EXPECT_EQ(VqSoundSystem_CreateSound(3, 0), 2);
}

TEST_F(SoundSystem, AddDataCopiesWhatItNeedsAndRefusesEmptyData) {
    createSystem();
    std::vector<char> bytes = {'a', 'k', 'b', '1'};
    int id = VqSoundSystem_AddData(bytes.data(), 4);
    // Taken from a literal, so the expected value doesn't depend on the buffer that is wiped next.
    unsigned int expected = VqSoundTest_Checksum("akb1", 4);
    std::memset(bytes.data(), 0, bytes.size());
    bytes.clear();
    bytes.shrink_to_fit();  // a kept pointer would now dangle, and the sanitizer would see it

    VqSoundTest_Data data = VqSoundTest::data(id);
    EXPECT_EQ(data.present, 1);
    EXPECT_EQ(data.size, 4);
    EXPECT_EQ(data.checksum, expected);
    // Shows that the checksum notices a single changed byte; without that, the equality above
    // would prove little.
    EXPECT_NE(VqSoundTest_Checksum("akb2", 4), expected);
    EXPECT_EQ(VqSoundSystem_CreateSound(id, 0), 0);

    EXPECT_EQ(VqSoundSystem_AddData(nullptr, 4), -1);
    EXPECT_EQ(VqSoundSystem_AddData("x", 0), -1);
    EXPECT_EQ(VqSoundSystem_AddData("x", -3), -1);
}

TEST_F(SoundSystem, RemovingDataLeavesItsPlayingSoundsAlone) {
    createSystem();
    int id = addBytes("effect");
    int handle = VqSoundSystem_CreateSound(id, 0);
    ASSERT_EQ(VqSoundSystem_SoundCtrl_Start(handle, 0), 0);

    // Removal takes away only what later creations and starts need. The sound already playing runs
    // on and still accepts a volume.
    EXPECT_EQ(VqSoundSystem_RemoveData(id), 0);
    EXPECT_EQ(VqSoundTest::data(id).present, 0);
    EXPECT_EQ(VqSoundTest::sound(handle).playing, 1);
    EXPECT_EQ(VqSoundSystem_SoundCtrl_SetVolume(handle, 0.5f, 0), 0);

    EXPECT_EQ(VqSoundSystem_RemoveData(id), -1);  // already gone
    EXPECT_EQ(VqSoundSystem_RemoveData(99), -1);
    EXPECT_EQ(VqSoundSystem_CreateSound(id, 0), -1);
    EXPECT_EQ(VqSoundSystem_CreateSound(99, 0), -1);
    EXPECT_EQ(VqSoundSystem_SoundCtrl_Start(handle, 0), -1);  // nothing left to start it from
}

TEST_F(SoundSystem, ControlCallsUpdateTheSoundsState) {
    createSystem();
    int handle = newSound();
    VqSoundTest_Sound fresh = VqSoundTest::sound(handle);
    EXPECT_EQ(fresh.playing, 0);
    EXPECT_FLOAT_EQ(fresh.volume, 1.0f);
    EXPECT_FLOAT_EQ(fresh.pitch, 1.0f);

    // Volume and pitch are set before the start and read after it, so the test also fails if
    // starting puts them back to 1.
    VqSoundSystem_SoundCtrl_SetVolume(handle, 0.25f, 0);
    VqSoundSystem_SoundCtrl_SetPitch(handle, 1.5f, 0);
    VqSoundSystem_SoundCtrl_Start(handle, 0);
    VqSoundSystem_SoundCtrl_SetPause(handle, 1, 0);
    VqSoundTest_Sound paused = VqSoundTest::sound(handle);
    // A paused sound still counts as playing, since the two flags are kept apart.
    EXPECT_EQ(paused.playing, 1);
    EXPECT_EQ(paused.paused, 1);
    EXPECT_FLOAT_EQ(paused.volume, 0.25f);
    EXPECT_FLOAT_EQ(paused.pitch, 1.5f);
    EXPECT_EQ(paused.startCount, 1);

    VqSoundSystem_SoundCtrl_SetPause(handle, 0, 0);
    EXPECT_EQ(VqSoundTest::sound(handle).paused, 0);
    VqSoundSystem_SoundCtrl_Stop(handle, 0);
    EXPECT_EQ(VqSoundTest::sound(handle).playing, 0);
}

TEST_F(SoundSystem, StopAllSoundsStopsEverySound) {
    createSystem();
    int a = newSound();
    int b = newSound();
    VqSoundSystem_SoundCtrl_Start(a, 0);
    VqSoundSystem_SoundCtrl_Start(b, 0);
    // One sound is paused first, so the test can see that stopping clears the pause flag as well
    // as the playing flag.
    VqSoundSystem_SoundCtrl_SetPause(b, 1, 0);
    EXPECT_EQ(VqSoundSystem_StopAllSounds(0), 0);
    EXPECT_EQ(VqSoundTest::sound(a).playing, 0);
    EXPECT_EQ(VqSoundTest::sound(b).playing, 0);
    EXPECT_EQ(VqSoundTest::sound(b).paused, 0);
}

TEST_F(SoundSystem, SuspendAndResumeSetTheGlobalFlag) {
    createSystem();
    EXPECT_EQ(VqSoundSystem_Suspend(), 0);
    EXPECT_EQ(systemState().suspended, 1);
    EXPECT_EQ(VqSoundSystem_Resume(), 0);
    EXPECT_EQ(systemState().suspended, 0);
}

namespace {

// One row of a call table. Calls that take no handle ignore the argument, so every row can be
// invoked the same way.
struct Call {
    const char* name;
    std::function<int(int handle)> invoke;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Call. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Call& call, std::ostream* out) {
    *out << call.name;
}

const std::vector<Call> kHandleCalls = {
    {"Start", [](int h) { return VqSoundSystem_SoundCtrl_Start(h, 0); }},
    {"Stop", [](int h) { return VqSoundSystem_SoundCtrl_Stop(h, 0); }},
    {"SetVolume", [](int h) { return VqSoundSystem_SoundCtrl_SetVolume(h, 0.5f, 0); }},
    {"SetPitch", [](int h) { return VqSoundSystem_SoundCtrl_SetPitch(h, 1.0f, 0); }},
    {"SetPause", [](int h) { return VqSoundSystem_SoundCtrl_SetPause(h, 1, 0); }},
};

// Create is included, so a terminated system can't be created again, and so is Terminate, which
// fails the second time. Data id 1 is the one the test has just added, so those rows fail because
// of the termination and not because of an unknown id.
const std::vector<Call> kEveryCall = {
    {"Create", [](int) { return VqSoundSystem_Create(0); }},
    {"StartTimerMSEC", [](int) { return VqSoundSystem_StartTimerMSEC(16, -1); }},
    {"StartTimerVSYNC", [](int) { return VqSoundSystem_StartTimerVSYNC(16, -1); }},
    {"AddData", [](int) { return VqSoundSystem_AddData("x", 1); }},
    {"RemoveData", [](int) { return VqSoundSystem_RemoveData(1); }},
    {"CreateSound", [](int) { return VqSoundSystem_CreateSound(1, 0); }},
    {"Start", [](int h) { return VqSoundSystem_SoundCtrl_Start(h, 0); }},
    {"Stop", [](int h) { return VqSoundSystem_SoundCtrl_Stop(h, 0); }},
    {"SetVolume", [](int h) { return VqSoundSystem_SoundCtrl_SetVolume(h, 0.5f, 0); }},
    {"SetPitch", [](int h) { return VqSoundSystem_SoundCtrl_SetPitch(h, 1.0f, 0); }},
    {"SetPause", [](int h) { return VqSoundSystem_SoundCtrl_SetPause(h, 1, 0); }},
    {"StopAllSounds", [](int) { return VqSoundSystem_StopAllSounds(0); }},
    {"Suspend", [](int) { return VqSoundSystem_Suspend(); }},
    {"Resume", [](int) { return VqSoundSystem_Resume(); }},
    {"Terminate", [](int) { return VqSoundSystem_Terminate(); }},
};

// Two fixtures are needed because an instantiation runs all parameterized tests of its fixture.
// With a shared one, the unknown-handle test would also run calls that ignore the handle.
class SoundSystemHandleCall : public SoundSystem, public ::testing::WithParamInterface<Call> {};
class SoundSystemAfterTerminate : public SoundSystem, public ::testing::WithParamInterface<Call> {};

}  // namespace

TEST_P(SoundSystemHandleCall, FailsForAnUnknownHandle) {
    createSystem();
    int known = newSound();
    // The first sound has handle 0, so 1 and -1 are unknown. The success at the end shows that the
    // handle alone caused the failures; it also means that stopping a sound that never started is
    // no error.
    EXPECT_EQ(GetParam().invoke(known + 1), -1);
    EXPECT_EQ(GetParam().invoke(-1), -1);
    EXPECT_EQ(GetParam().invoke(known), 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, SoundSystemHandleCall, ::testing::ValuesIn(kHandleCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SoundSystemAfterTerminate, EveryCallFails) {
    createSystem();
    int handle = newSound();
    ASSERT_EQ(VqSoundSystem_Terminate(), 0);
    EXPECT_EQ(GetParam().invoke(handle), -1);
    EXPECT_EQ(systemState().terminated, 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, SoundSystemAfterTerminate, ::testing::ValuesIn(kEveryCall),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundSystem, LogsEveryCallInOrderWithArgumentsAndResult) {
    // Calls Create directly, because the fixture's helper would clear the log and lose this entry.
    VqSoundSystem_Create(0);
    int id = addBytes("abc");
    int handle = VqSoundSystem_CreateSound(id, 0);
    VqSoundSystem_SoundCtrl_SetVolume(handle, 0.5f, 0);
    VqSoundSystem_SoundCtrl_Stop(handle + 7, 0);

    EXPECT_EQ(VqSoundTest::callNames(),
              (std::vector<std::string>{"Create", "AddData", "CreateSound", "SoundCtrl_SetVolume", "SoundCtrl_Stop"}));
    std::vector<VqSoundTest_Call> log = VqSoundTest::calls();
    EXPECT_EQ(log[1].argCount, 1);
    EXPECT_EQ(log[1].args[0], 3.0);  // the size
    EXPECT_EQ(log[1].result, 1);
    EXPECT_EQ(log[3].argCount, 3);
    EXPECT_EQ(log[3].args[0], handle);
    // 0.5 has an exact binary form, so plain equality holds; a value such as 0.1f would not equal
    // 0.1 once widened.
    EXPECT_EQ(log[3].args[1], 0.5);
    EXPECT_EQ(log[3].result, 0);
    EXPECT_EQ(log[4].args[0], handle + 7);
    EXPECT_EQ(log[4].result, -1);
    // The five calls fill indexes 0 to 4, the failed stop included, so 5 is the first index
    // outside.
    VqSoundTest_Call outside{};
    EXPECT_EQ(VqSoundTest_GetCall(5, &outside), -1);
}

TEST_F(SoundSystem, ClearLogKeepsTheStateAndResetStartsAfresh) {
    VqSoundSystem_Create(0);
    int handle = newSound();
    VqSoundTest_ClearLog();
    EXPECT_EQ(VqSoundTest_CallCount(), 0);
    EXPECT_EQ(VqSoundSystem_SoundCtrl_Start(handle, 0), 0);

    VqSoundTest_Reset();
    EXPECT_EQ(VqSoundTest_CallCount(), 0);
    EXPECT_EQ(systemState().created, 0);
    // The same handle worked a moment ago; the reset has forgotten the sound along with the
    // system.
    EXPECT_EQ(VqSoundSystem_SoundCtrl_Start(handle, 0), -1);
    VqSoundSystem_Create(0);
    EXPECT_EQ(addBytes("again"), 1);
}
