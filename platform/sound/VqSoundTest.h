/* Test interface of the headless sound system: what the game asked of it, in order, and the state it holds.
 * Only tests call these; the game never does. */
#ifndef VQ_SOUND_TEST_H
#define VQ_SOUND_TEST_H

#ifdef __cplusplus
extern "C" {
#endif

#define VQ_SOUND_TEST_MAX_ARGS 4

/* One call of a VqSoundSystem_ function. AddData logs the size as its only argument: the bytes are
 * identified by the checksum in the data's state, never by address. */
typedef struct VqSoundTest_Call {
    const char* function; /* e.g. "VqSoundSystem_CreateSound"; valid for the life of the process */
    int argCount;
    double args[VQ_SOUND_TEST_MAX_ARGS];
    int result;
} VqSoundTest_Call;

typedef struct VqSoundTest_Data {
    int present; /* added and not yet removed */
    int size;
    unsigned int checksum;
} VqSoundTest_Data;

typedef struct VqSoundTest_Sound {
    int dataId;
    int playing;
    int paused;
    float volume;
    float pitch;
    int startCount;
} VqSoundTest_Sound;

enum { VQ_SOUND_TEST_TIMER_MSEC = 0, VQ_SOUND_TEST_TIMER_VSYNC = 1 };

typedef struct VqSoundTest_Timer {
    int kind;
    int interval;
    int count;
} VqSoundTest_Timer;

typedef struct VqSoundTest_System {
    int created;
    int terminated;
    int suspended;
    int timerCount;
} VqSoundTest_System;

int VqSoundTest_CallCount(void);
/* 0 and *out filled for 0 <= index < CallCount, else -1. */
int VqSoundTest_GetCall(int index, VqSoundTest_Call* out);
int VqSoundTest_GetData(int dataId, VqSoundTest_Data* out);
int VqSoundTest_GetSound(int handle, VqSoundTest_Sound* out);
int VqSoundTest_GetTimer(int index, VqSoundTest_Timer* out);
void VqSoundTest_GetSystem(VqSoundTest_System* out);
/* The checksum AddData records for these bytes. */
unsigned int VqSoundTest_Checksum(const void* bytes, int size);
/* Empties the call log and keeps the state. */
void VqSoundTest_ClearLog(void);
/* Back to the state of a freshly loaded library: nothing created, no data, no sounds, empty log, ids restart. */
void VqSoundTest_Reset(void);

#ifdef __cplusplus
}

#include <string>
#include <vector>

namespace VqSoundTest {

constexpr const char kPrefix[] = "VqSoundSystem_";

inline std::vector<VqSoundTest_Call> calls() {
    std::vector<VqSoundTest_Call> log(static_cast<size_t>(VqSoundTest_CallCount()));
    for (size_t i = 0; i < log.size(); ++i) VqSoundTest_GetCall(static_cast<int>(i), &log[i]);
    return log;
}

/* The calls of one function, in order; `function` without the "VqSoundSystem_" prefix, e.g. "CreateSound". */
inline std::vector<VqSoundTest_Call> callsOf(const std::string& function) {
    std::vector<VqSoundTest_Call> found;
    for (const VqSoundTest_Call& call : calls()) {
        if (kPrefix + function == call.function) found.push_back(call);
    }
    return found;
}

/* The function names of the log without the prefix, in order. */
inline std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const VqSoundTest_Call& call : calls()) names.emplace_back(call.function + sizeof(kPrefix) - 1);
    return names;
}

inline VqSoundTest_Sound sound(int handle) {
    VqSoundTest_Sound state{};
    VqSoundTest_GetSound(handle, &state);
    return state;
}

inline VqSoundTest_Data data(int dataId) {
    VqSoundTest_Data state{};
    VqSoundTest_GetData(dataId, &state);
    return state;
}

}  // namespace VqSoundTest
#endif

#endif /* VQ_SOUND_TEST_H */
