/*
 * Plays music and effects by key through the VqSoundSystem library. A key leads through the index
 * to a file name, getSoundId turns that into loaded data kept in one of two caches, and playSound
 * makes a playing handle from it. One music track plays at a time: a change fades the old one out
 * in scheduler steps, and finishFade then starts the key waiting in m_currentMusicKey. The index
 * must be loaded first, since playBGM and playEffect do nothing without it.
 */
#include "core/KXAudioEngine.h"

#include <algorithm>
#include <cmath>

#include "VqSoundSystem.h"
#include "core/KXFileUtil.h"
#include "core/KXSaveData.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/file/FileUtils.h"

namespace {

constexpr float kFadeInterval = 0.1f;
constexpr float kFadeFloor = 0.1f;
constexpr const char* kIndexFile = "audio.csv";

KXAudioEngine* s_sharedEngine = nullptr;

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

KXAudioEngine* KXAudioEngine::sharedEngine() {
    if (!s_sharedEngine) s_sharedEngine = new KXAudioEngine();
    return s_sharedEngine;
}

void KXAudioEngine::purgeSharedEngine() {
    if (!s_sharedEngine) return;
    // The scheduler holds a reference while a fade runs; dropping the fade lets the last release destroy it.
    scheduler()->unscheduleAllForTarget(s_sharedEngine);
    KXAudioEngine* engine = s_sharedEngine;
    s_sharedEngine = nullptr;
    engine->release();
}

KXAudioEngine::KXAudioEngine() {
    VqSoundSystem_Create(0);
    VqSoundSystem_StartTimerMSEC(16, -1);
    VqSoundSystem_StartTimerVSYNC(16, -1);
}

KXAudioEngine::~KXAudioEngine() {
    for (const SoundData& data : m_musicCache) VqSoundSystem_RemoveData(data.dataId);
    for (const SoundData& data : m_effectCache) VqSoundSystem_RemoveData(data.dataId);
    VqSoundSystem_StopAllSounds(0);
    VqSoundSystem_Terminate();
}

void KXAudioEngine::preLoadAllEffects() {
    // Reads the index and no sound data. After a failed read the flag stays false, so the next
    // call tries again.
    if (!m_indexLoaded) m_indexLoaded = loadAudioIndex(getIndexPath());
}

void KXAudioEngine::reLoadAllEffects() {
    m_index.clear();
    m_indexLoaded = false;
    preLoadAllEffects();
}

bool KXAudioEngine::loadAudioIndex(const std::string& path) {
    std::string text;
    if (!engine::FileUtils::getInstance()->readFile(path, text)) return false;
    for (std::string line : KXFileUtil::split(text, '\n')) {
        // Files saved on a desktop editor end their lines in CR LF; the CR is no part of the file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields = KXFileUtil::split(line, '\t');
        if (fields[0].empty()) continue;
        bool hasFile = fields.size() >= 2 && !fields[1].empty();
        // Example: the line Push_OK, tab, se01 maps Push_OK to se01.akb. A key without a file is
        // kept with an empty name, which getSoundId treats like an unknown key; a key listed twice
        // keeps its last line.
        m_index[fields[0]] = hasFile ? fields[1] + getExtension() : std::string();
    }
    return true;
}

std::string KXAudioEngine::getIndexPath() const {
    return kIndexFile;
}

std::vector<std::string> KXAudioEngine::getSoundKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_index) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string KXAudioEngine::getFileNameFromKey(const std::string& key) const {
    auto found = m_index.find(key);
    return found == m_index.end() ? std::string() : found->second;
}

std::string KXAudioEngine::getExtension() {
    return ".akb";
}

std::string KXAudioEngine::getFilePath(const std::string& name) const {
    return name;
}

int KXAudioEngine::getSoundId(const std::string& key, bool isMusic) {
    std::string path = getFileNameFromKey(key);
    if (path.empty()) return -1;
    std::deque<SoundData>& cache = isMusic ? m_musicCache : m_effectCache;
    auto cached = std::find_if(cache.begin(), cache.end(), [&](const SoundData& data) { return data.path == path; });
    if (cached != cache.end()) {
        // A hit moves to the back, so the front is the entry unused for longest. With room for
        // three and a, b, c cached, asking for a gives b, c, a, and loading d then drops b.
        SoundData hit = std::move(*cached);
        cache.erase(cached);
        cache.push_back(std::move(hit));
        return cache.back().dataId;
    }

    SoundData loaded;
    loaded.path = path;
    loaded.bytes = engine::FileUtils::getInstance()->getDataFromFile(getFilePath(path));
    if (loaded.bytes.empty()) return -1;
    loaded.dataId = VqSoundSystem_AddData(loaded.bytes.data(), static_cast<int>(loaded.bytes.size()));
    if (loaded.dataId < 0) return -1;
    cache.push_back(std::move(loaded));
    // Checked after the push, so the cache holds one entry too many for a moment and the oldest
    // goes.
    if (cache.size() > (isMusic ? kMusicCacheSize : kEffectCacheSize)) {
        VqSoundSystem_RemoveData(cache.front().dataId);
        cache.pop_front();
    }
    return cache.back().dataId;
}

int KXAudioEngine::playSound(const std::string& key, bool isMusic) {
    int dataId = getSoundId(key, isMusic);
    if (dataId == -1) return -1;
    int handle = VqSoundSystem_CreateSound(dataId, 0);
    if (handle < 0) return -1;
    VqSoundSystem_SoundCtrl_SetVolume(handle, m_musicVolume, 0);
    VqSoundSystem_SoundCtrl_SetPitch(handle, 1.0f, 0);
    VqSoundSystem_SoundCtrl_Start(handle, 0);
    return handle;
}

void KXAudioEngine::playBGM(const std::string& key, bool loop) {
    // Asking again for the current key, or for the one waiting behind a fade, changes nothing, so
    // the track does not restart.
    if (key == m_currentMusicKey || !m_indexLoaded || getFileNameFromKey(key).empty()) return;
    if (!m_musicEnabled) return;
    // No library call takes the flag: music plays on until it is stopped.
    m_musicLoop = loop;
    // Three cases: when silent, the track starts now; when one is playing, its fade begins; when
    // already fading, just the key below changes, so the last request wins.
    if (!m_fading) {
        if (m_musicHandle == -1) {
            m_musicHandle = playSound(key, true);
        } else {
            stopBGM();
        }
    }
    // Must follow stopBGM, which clears the key. During a fade this is the track finishFade will
    // start.
    m_currentMusicKey = key;
}

void KXAudioEngine::stopBGM() {
    if (m_fading) return;
    m_currentMusicKey.clear();
    m_fadeTime = 0.0f;
    if (m_musicHandle == -1) return;
    m_fading = true;
    scheduler()->schedule(schedule_selector(KXAudioEngine::fadeStep), this, kFadeInterval, false);
}

void KXAudioEngine::stopBGM(const std::string& key) {
    if (key == m_currentMusicKey) stopBGM();
}

void KXAudioEngine::fadeStep(float dt) {
    m_fadeTime += dt;
    // Ten to the power of minus the summed time: about 0.79 at 0.1, 0.32 at 0.5 and the floor of
    // 0.1 at 1, so a fade takes about ten steps.
    float volume = std::pow(10.0f, -m_fadeTime);
    if (volume > kFadeFloor) {
        VqSoundSystem_SoundCtrl_SetVolume(m_musicHandle, volume, 0);
        return;
    }
    finishFade();
}

void KXAudioEngine::finishFade() {
    scheduler()->unschedule(schedule_selector(KXAudioEngine::fadeStep), this);
    m_fading = false;
    VqSoundSystem_SoundCtrl_Stop(m_musicHandle, 0);
    m_musicHandle = -1;
    m_fadeTime = 0.0f;
    // An empty key means a plain stop, and no music follows. Otherwise playBGM has set the key and
    // its track begins now.
    if (!m_currentMusicKey.empty()) m_musicHandle = playSound(m_currentMusicKey, true);
}

void KXAudioEngine::playEffect(const std::string& key) {
    if (m_indexLoaded && m_effectEnabled) playSound(key, false);
}

void KXAudioEngine::okSE() {
    playEffect("Push_OK");
}

void KXAudioEngine::cancelSE() {
    playEffect("Push_Cancel");
}

void KXAudioEngine::preLoadEffect(const std::string& key) {
    // Loads the data into the effect cache without playing it; enough later loads can push it out
    // again before its first use.
    if (!getFileNameFromKey(key).empty()) getSoundId(key, false);
}

void KXAudioEngine::setEnableBGM(bool on) {
    m_musicEnabled = on;
    // Switching on starts nothing by itself; music returns with the next playBGM.
    if (on) return;
    stopBGM();
    // stopBGM returns early during a fade and would leave a waiting key, which finishFade would
    // then start although music is off.
    m_currentMusicKey.clear();
}

void KXAudioEngine::setEnableEffect(bool on) {
    m_effectEnabled = on;
}

void KXAudioEngine::applySavedSwitches() {
    KXSaveData* saveData = KXSaveData::sharedData();
    setEnableBGM(saveData->isEnableMusic());
    setEnableEffect(saveData->isEnableSoundEffect());
}

void KXAudioEngine::setBGMVolume(float volume) {
    m_musicVolume = volume;
    if (m_musicHandle != -1) VqSoundSystem_SoundCtrl_SetVolume(m_musicHandle, volume, 0);
}

// Effects are short and play at the music volume; there is no separate effect volume to set or stop.
void KXAudioEngine::setEffectVolume(float) {}

void KXAudioEngine::stopAllEffect() {}

void KXAudioEngine::pauseBGM() {
    if (m_musicHandle != -1) VqSoundSystem_SoundCtrl_SetPause(m_musicHandle, 1, 0);
}

void KXAudioEngine::resumeBGM() {
    if (m_musicHandle != -1) VqSoundSystem_SoundCtrl_SetPause(m_musicHandle, 0, 0);
}

void KXAudioEngine::pause() {
    // Acts on the whole sound system, unlike pauseBGM, which holds just the music handle.
    VqSoundSystem_Suspend();
}

void KXAudioEngine::resume() {
    VqSoundSystem_Resume();
}
