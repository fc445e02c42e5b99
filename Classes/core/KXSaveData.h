#pragma once

#include <Poco/AutoPtr.h>
#include <Poco/Util/PropertyFileConfiguration.h>

#include <cstdint>
#include <string>

#include "core/KXWritableFiles.h"

// The installation's settings and local progress, kept as properties in one enciphered file ("tqd.orz") in the
// writable directory. Every setter that changes something saves the whole file at once. The install UUID in it
// is the player's login, so a save never replaces the previous file until the new one is complete.
class KXSaveData {
public:
    static constexpr const char* kFileName = KXWritableFiles::kSaveFile;

    static KXSaveData* sharedData();
    // Drops the instance so the next sharedData() reads the file again (tests, and a writable path change).
    static void purgeSharedData();

    bool load();
    // The deciphered file's properties become the configuration; false when the text is no property file.
    bool readProperties(const std::string& text);
    bool save();
    void reset();
    std::string filePath() const;

    bool hasUUID() const;
    std::string getUUID();
    void createUUID(std::string& out);

    bool hasBridgeUUID() const;
    std::string getBridgeUUID() const;
    std::string createBridgeUUID();
    std::string generateBridgeUUIDForMigration();
    std::string getBridgeUUIDForMigraion() const;
    void saveBridgeUUIDForMigration();

    void setEnableSoundEffect(bool on);
    void setEnableMusic(bool on);
    void setEnabelNotification(bool on);
    bool isEnableSoundEffect() const;
    bool isEnableMusic() const;
    bool isEnableNotification() const;
    void setLowMemoryMode(bool on);
    bool isLowMemoryMode();
    void setLanguageType(int type);
    int getLanguageType();

    void setLastVersion(const std::string& version);
    std::string getLastVersion() const;
    void setLastUpdatedTime(int64_t time);
    int64_t getLastUpdatedTime() const;
    int64_t getLastUpdateAsset();
    // Replaces the file atomically; false (the previous time kept) when it could not be written.
    bool setLastUpdateAsset(int64_t time);

    void setStoryFlag(int chapter, int stage, int timing);
    bool getStoryFlag(int chapter, int stage, int timing) const;
    void setOnGameTutorial(int step);
    void resetOnGameTutorial(int step);
    bool getOnGameTutorial(int step) const;
    void clearStoryFlag();
    void setClearedStage(int stage);
    int getClearedStage() const;
    void addStageQuestRewardFlag(int stage);
    bool isReceiveStageQuestReward(int stage) const;
    void setLastTouchMapID(int id);
    int getLastTouchMapID() const;
    void setNotShownYellPoint(int points);
    int getNotShownYellPoint() const;
    void setShipLevel(int level);
    int getShipLevel() const;
    void setEnablePvP();
    bool isEnablePvP() const;
    void setSpecialPopupShown();
    bool getSpecialPopupShown() const;
    void updateSaveDataByClearedStageID(int stage);

private:
    KXSaveData();
    void keepUnreadableFile() const;
    // Sets a presence-only flag; saves only when the key is new.
    void setFlagOnce(const std::string& key);
    void setSwitch(const std::string& key, const std::string& mirrorKey, bool on);
    struct Switches {
        bool soundEffect;
        bool music;
        bool notification;
    };
    Switches currentSwitches() const;
    // Resets the engine's key-value store, writes the switches back (mirrored) and applies them to sound and
    // device notifications.
    void restoreSwitches(const Switches& kept);
    std::string assetUpdateTimePath() const;

    Poco::AutoPtr<Poco::Util::PropertyFileConfiguration> m_config;
};
