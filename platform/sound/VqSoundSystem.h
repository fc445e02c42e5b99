/* The sound system's C interface. Every call answers 0 for success and -1 for failure, except AddData
 * (the new data id, counting up from 1) and CreateSound (the new sound handle, counting up from 0).
 *
 * This build is the headless stand-in: it keeps the data and sounds it is given and their state, and produces
 * no audio. Its timers are recorded and never run, and no sound ends by itself, so music plays on until it is
 * stopped. After Terminate every call fails. */
#ifndef VQ_SOUND_SYSTEM_H
#define VQ_SOUND_SYSTEM_H

#ifdef __cplusplus
extern "C" {
#endif

int VqSoundSystem_Create(int mode);
int VqSoundSystem_StartTimerMSEC(int msec, int count);
int VqSoundSystem_StartTimerVSYNC(int interval, int count);

/* Copies what it needs from the bytes; the caller may free them once the call returns. */
int VqSoundSystem_AddData(const void* bytes, int size);
/* Succeeds for a known id even while sounds made from it play. */
int VqSoundSystem_RemoveData(int dataId);
int VqSoundSystem_CreateSound(int dataId, int flags);

int VqSoundSystem_SoundCtrl_Start(int handle, int flags);
int VqSoundSystem_SoundCtrl_Stop(int handle, int flags);
int VqSoundSystem_SoundCtrl_SetVolume(int handle, float volume, int flags);
int VqSoundSystem_SoundCtrl_SetPitch(int handle, float pitch, int flags);
int VqSoundSystem_SoundCtrl_SetPause(int handle, int pause, int flags);
int VqSoundSystem_StopAllSounds(int flags);

int VqSoundSystem_Suspend(void);
int VqSoundSystem_Resume(void);
int VqSoundSystem_Terminate(void);

#ifdef __cplusplus
}
#endif

#endif /* VQ_SOUND_SYSTEM_H */
