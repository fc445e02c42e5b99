/*
 * Imitates a sound library by keeping its state in one System object and logging the calls made to
 * it. Each VqSoundSystem_ function takes the lock, lets a helper check and change the state, and
 * has record() log the arguments with the result, so refused calls are logged too. Data must be
 * added before a sound can be made from it, and a sound must exist before it can be controlled.
 * Create has to come first and works once; Terminate ends everything until VqSoundTest_Reset. The
 * VqSoundTest_ functions read the same state under the same lock and are not logged.
 */
#include "VqSoundSystem.h"

#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

#include "VqSoundTest.h"

namespace {

// The bytes themselves are not kept, only what is needed to recognise them.
struct Data {
    int size = 0;
    unsigned int checksum = 0;
};

// Refers to its data by id and does not keep it alive, so dataId may name data that has been
// removed.
struct Sound {
    int dataId = 0;
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    int startCount = 0;
};

// created stays true after Terminate; a live system is one with created set and terminated clear.
// Ids and handles only count up, so a removed data id is not given out again before a reset.
struct System {
    bool created = false;
    bool terminated = false;
    bool suspended = false;
    std::vector<VqSoundTest_Timer> timers;
    std::map<int, Data> data;
    std::map<int, Sound> sounds;
    int nextDataId = 1;
    int nextHandle = 0;
    std::vector<VqSoundTest_Call> log;
};

constexpr int kOk = 0;
// Cannot be mistaken for a data id or a handle, which start at 1 and 0.
constexpr int kFailed = -1;

// The phone's library runs timer threads of its own; a lock keeps the stand-in safe to call the same way.
std::mutex& systemMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers must hold systemMutex for as long as they use the reference. The mutex is kept outside
// System so that a reset can replace the whole object while the lock is held.
System& state() {
    static System system;
    return system;
}

bool isLive(const System& system) {
    return system.created && !system.terminated;
}

// args may hold at most VQ_SOUND_TEST_MAX_ARGS (4) values, the size of the array they go into. The
// name is stored as a pointer, so it must outlive the log, which __func__ does. A double holds
// 32-bit ints and floats exactly, so tests can compare arguments for equality.
int record(System& system, const char* function, std::initializer_list<double> args, int result) {
    VqSoundTest_Call call{};
    call.function = function;
    for (double arg : args) call.args[call.argCount++] = arg;
    call.result = result;
    system.log.push_back(call);
    return result;
}

// Gives null for an unknown handle and for a system that is not live, so the callers need no check
// of their own. The pointer is good only while the lock is held.
Sound* findSound(System& system, int handle) {
    auto found = system.sounds.find(handle);
    return found == system.sounds.end() || !isLive(system) ? nullptr : &found->second;
}

int create(System& system) {
    // Tests created rather than isLive, so a second Create fails even after Terminate.
    if (system.created) return kFailed;
    system.created = true;
    return kOk;
}

// Both kinds of timer share one list in the order they were started. count is stored unchecked.
int startTimer(System& system, int kind, int interval, int count) {
    if (!isLive(system) || interval <= 0) return kFailed;
    system.timers.push_back(VqSoundTest_Timer{kind, interval, count});
    return kOk;
}

int addData(System& system, const void* bytes, int size) {
    if (!isLive(system) || !bytes || size <= 0) return kFailed;
    // An id is used up only on success: a good call, one with null bytes and another good call
    // answer 1, -1 and 2.
    int id = system.nextDataId++;
    // The checksum function takes no lock, and must not: systemMutex is already held here and is
    // not recursive.
    system.data[id] = Data{size, VqSoundTest_Checksum(bytes, size)};
    return id;
}

int removeData(System& system, int dataId) {
    if (!isLive(system)) return kFailed;
    // erase answers how many entries went, so removing the same id twice succeeds, then fails.
    // Sounds made from the data keep their state but cannot be started again.
    return system.data.erase(dataId) == 1 ? kOk : kFailed;
}

int createSound(System& system, int dataId) {
    if (!isLive(system) || system.data.count(dataId) == 0) return kFailed;
    int handle = system.nextHandle++;
    // The lookup creates the entry with its defaults: stopped, volume and pitch 1, never started.
    system.sounds[handle].dataId = dataId;
    return handle;
}

// Starting a sound that already plays succeeds and counts again, so three starts in a row leave
// startCount at 3. Volume and pitch carry over from earlier settings.
int start(System& system, int handle) {
    Sound* sound = findSound(system, handle);
    // A sound whose data has gone has nothing left to play.
    if (!sound || system.data.count(sound->dataId) == 0) return kFailed;
    sound->playing = true;
    sound->paused = false;
    ++sound->startCount;
    return kOk;
}

// Succeeds for a sound that is not playing as well. The handle, volume, pitch and startCount
// survive, so the sound can be started again.
int stop(System& system, int handle) {
    Sound* sound = findSound(system, handle);
    if (!sound) return kFailed;
    sound->playing = false;
    sound->paused = false;
    return kOk;
}

// Applies change to the sound if the handle is known and the system is live; otherwise change is
// not run. The new values are stored as given, without a range check.
template <typename Change>
int control(System& system, int handle, Change change) {
    Sound* sound = findSound(system, handle);
    if (!sound) return kFailed;
    change(*sound);
    return kOk;
}

// Succeeds with no sounds at all; the handles stay valid for a later start.
int stopAll(System& system) {
    if (!isLive(system)) return kFailed;
    for (auto& entry : system.sounds) entry.second.playing = entry.second.paused = false;
    return kOk;
}

// Sets the flag alone: the playing and paused state of the sounds is untouched, and suspending
// twice succeeds.
int setSuspended(System& system, bool suspended) {
    if (!isLive(system)) return kFailed;
    system.suspended = suspended;
    return kOk;
}

// Timers, the suspended flag and the log are kept, so tests can still read them afterwards. A
// second call fails, as the system is no longer live.
int terminate(System& system) {
    if (!isLive(system)) return kFailed;
    system.terminated = true;
    system.data.clear();
    system.sounds.clear();
    return kOk;
}

}  // namespace

extern "C" {

int VqSoundSystem_Create(int mode) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    // __func__ has to be written here in the exported function: inside a helper it would log the
    // helper's name, and the test side looks calls up by the exported one. The helper's result is
    // an argument, so the state has changed before the entry is added.
    return record(system, __func__, {double(mode)}, create(system));
}

int VqSoundSystem_StartTimerMSEC(int msec, int count) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {double(msec), double(count)},
                  startTimer(system, VQ_SOUND_TEST_TIMER_MSEC, msec, count));
}

int VqSoundSystem_StartTimerVSYNC(int interval, int count) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {double(interval), double(count)},
                  startTimer(system, VQ_SOUND_TEST_TIMER_VSYNC, interval, count));
}

int VqSoundSystem_AddData(const void* bytes, int size) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {double(size)}, addData(system, bytes, size));
}

int VqSoundSystem_RemoveData(int dataId) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {double(dataId)}, removeData(system, dataId));
}

int VqSoundSystem_CreateSound(int dataId, int flags) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    // flags reaches only the log; it has no effect on the sound.
    return record(system, __func__, {double(dataId), double(flags)}, createSound(system, dataId));
}

int VqSoundSystem_SoundCtrl_Start(int handle, int flags) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {double(handle), double(flags)}, start(system, handle));
}

int VqSoundSystem_SoundCtrl_Stop(int handle, int flags) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {double(handle), double(flags)}, stop(system, handle));
}

int VqSoundSystem_SoundCtrl_SetVolume(int handle, float volume, int flags) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    int result = control(system, handle, [volume](Sound& sound) { sound.volume = volume; });
    return record(system, __func__, {double(handle), double(volume), double(flags)}, result);
}

int VqSoundSystem_SoundCtrl_SetPitch(int handle, float pitch, int flags) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    int result = control(system, handle, [pitch](Sound& sound) { sound.pitch = pitch; });
    return record(system, __func__, {double(handle), double(pitch), double(flags)}, result);
}

int VqSoundSystem_SoundCtrl_SetPause(int handle, int pause, int flags) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    // Leaves playing alone, so a paused sound reads as both playing and paused. Pausing a stopped
    // sound is accepted too, and the next start clears it.
    int result = control(system, handle, [pause](Sound& sound) { sound.paused = pause != 0; });
    return record(system, __func__, {double(handle), double(pause), double(flags)}, result);
}

int VqSoundSystem_StopAllSounds(int flags) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {double(flags)}, stopAll(system));
}

int VqSoundSystem_Suspend(void) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {}, setSuspended(system, true));
}

int VqSoundSystem_Resume(void) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {}, setSuspended(system, false));
}

int VqSoundSystem_Terminate(void) {
    std::lock_guard<std::mutex> lock(systemMutex());
    System& system = state();
    return record(system, __func__, {}, terminate(system));
}

int VqSoundTest_CallCount(void) {
    std::lock_guard<std::mutex> lock(systemMutex());
    return static_cast<int>(state().log.size());
}

// Hands out a copy, which stays usable after the log is cleared.
int VqSoundTest_GetCall(int index, VqSoundTest_Call* out) {
    std::lock_guard<std::mutex> lock(systemMutex());
    const std::vector<VqSoundTest_Call>& log = state().log;
    if (!out || index < 0 || index >= static_cast<int>(log.size())) return kFailed;
    *out = log[static_cast<size_t>(index)];
    return kOk;
}

// On an unknown id *out is zeroed, whereas VqSoundTest_GetSound leaves it untouched. Neither asks
// whether the system is live; after Terminate they fail because the maps are empty.
int VqSoundTest_GetData(int dataId, VqSoundTest_Data* out) {
    std::lock_guard<std::mutex> lock(systemMutex());
    if (!out) return kFailed;
    auto found = state().data.find(dataId);
    if (found == state().data.end()) {
        *out = VqSoundTest_Data{0, 0, 0};
        return kFailed;
    }
    *out = VqSoundTest_Data{1, found->second.size, found->second.checksum};
    return kOk;
}

int VqSoundTest_GetSound(int handle, VqSoundTest_Sound* out) {
    std::lock_guard<std::mutex> lock(systemMutex());
    if (!out) return kFailed;
    auto found = state().sounds.find(handle);
    if (found == state().sounds.end()) return kFailed;
    const Sound& sound = found->second;
    *out = VqSoundTest_Sound{sound.dataId, sound.playing, sound.paused, sound.volume, sound.pitch, sound.startCount};
    return kOk;
}

int VqSoundTest_GetTimer(int index, VqSoundTest_Timer* out) {
    std::lock_guard<std::mutex> lock(systemMutex());
    const std::vector<VqSoundTest_Timer>& timers = state().timers;
    if (!out || index < 0 || index >= static_cast<int>(timers.size())) return kFailed;
    *out = timers[static_cast<size_t>(index)];
    return kOk;
}

// Works in any state, before Create as well; a null out is ignored.
void VqSoundTest_GetSystem(VqSoundTest_System* out) {
    std::lock_guard<std::mutex> lock(systemMutex());
    const System& system = state();
    if (out) {
        *out = VqSoundTest_System{system.created, system.terminated, system.suspended,
                                  static_cast<int>(system.timers.size())};
    }
}

// FNV-1a: enough to tell which bytes a data id was made from.
unsigned int VqSoundTest_Checksum(const void* bytes, int size) {
    unsigned int hash = 2166136261u;
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    // Null bytes or a size of 0 or less skip the loop and give the starting value. The
    // multiplication is meant to wrap, which unsigned arithmetic defines.
    for (int i = 0; data && i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// Ids, handles and timers carry on, so a test can drop its set-up calls and look only at what
// follows.
void VqSoundTest_ClearLog(void) {
    std::lock_guard<std::mutex> lock(systemMutex());
    state().log.clear();
}

void VqSoundTest_Reset(void) {
    std::lock_guard<std::mutex> lock(systemMutex());
    // Clears created and terminated along with the rest, which is what lets Create succeed again.
    state() = System();
}

}  // extern "C"
