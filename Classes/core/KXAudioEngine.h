#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

// Background music and sound effects, addressed by sound key through the index "audio.csv" (key TAB file base
// name per line). One music track plays at a time: a new key fades the old one out first, in 0.1 s steps on
// the engine's scheduler. Loaded sound data is cached, one music file and five effect files. Until the index
// is loaded nothing plays.
class KXAudioEngine : public engine::Ref {
public:
    struct SoundData {
        std::string path;
        int dataId = -1;
        // Owned here for as long as the sound system holds the data id.
        std::vector<unsigned char> bytes;
    };

    static constexpr std::size_t kMusicCacheSize = 1;
    static constexpr std::size_t kEffectCacheSize = 5;

    static KXAudioEngine* sharedEngine();
    // Destroys the singleton so that the next sharedEngine() starts a fresh sound system (tests only; the
    // game keeps it for the life of the process).
    static void purgeSharedEngine();

    // Loads the index once; the loaded flag is set only when the file was read.
    void preLoadAllEffects();
    void reLoadAllEffects();
    bool loadAudioIndex(const std::string& path);
    bool isIndexLoaded() const { return m_indexLoaded; }
    std::string getIndexPath() const;
    std::vector<std::string> getSoundKeys() const;

    std::string getFileNameFromKey(const std::string& key) const;
    static std::string getExtension();
    std::string getFilePath(const std::string& name) const;

    void playBGM(const std::string& key, bool loop);
    void stopBGM();
    void stopBGM(const std::string& key);
    const std::string& getCurrentBGMKey() const { return m_currentMusicKey; }
    bool isBGMPlaying() const { return m_musicHandle != -1; }
    bool isFading() const { return m_fading; }
    bool isBGMLoop() const { return m_musicLoop; }

    void playEffect(const std::string& key);
    void okSE();
    void cancelSE();
    void preLoadEffect(const std::string& key);
    // The new sound's handle, or -1 when the key has nothing to play.
    int playSound(const std::string& key, bool isMusic);

    void setEnableBGM(bool on);
    bool isEnableBGM() const { return m_musicEnabled; }
    void setEnableEffect(bool on);
    bool isEnableEffect() const { return m_effectEnabled; }
    // Applies the music and effect switches the player stored in the save file.
    void applySavedSwitches();

    void setBGMVolume(float volume);
    float getBGMVolume() const { return m_musicVolume; }
    void setEffectVolume(float volume);
    void stopAllEffect();

    void pauseBGM();
    void resumeBGM();
    // The application going to the background and coming back.
    void pause();
    void resume();

    const std::deque<SoundData>& getMusicCache() const { return m_musicCache; }
    const std::deque<SoundData>& getEffectCache() const { return m_effectCache; }

private:
    KXAudioEngine();
    ~KXAudioEngine() override;

    int getSoundId(const std::string& key, bool isMusic);
    void fadeStep(float dt);
    void finishFade();

    std::unordered_map<std::string, std::string> m_index;
    bool m_indexLoaded = false;
    std::deque<SoundData> m_musicCache;  // least recently used first
    std::deque<SoundData> m_effectCache;

    std::string m_currentMusicKey;
    int m_musicHandle = -1;
    bool m_musicLoop = false;
    bool m_fading = false;
    float m_fadeTime = 0.0f;

    bool m_musicEnabled = true;
    bool m_effectEnabled = true;
    float m_musicVolume = 1.0f;
};
