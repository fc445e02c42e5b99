/*
 * Holds the player's account id, progress and settings in one property configuration, stored on
 * disk as an enciphered file. sharedData creates the instance on first use and loads it: read,
 * decipher, check the text, parse. Setters change the configuration in memory and then rewrite the
 * whole file through save. The sound, music and notification switches are also copied to the
 * engine's key-value store, and the asset update time has a plain file of its own. Typed reads
 * fall back to a default when a key is missing or its value does not parse.
 */
#include "core/KXSaveData.h"

#include <Poco/NumberParser.h>
#include <Poco/UUIDGenerator.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "KXBuildSettings.h"
#include "core/KXAudioEngine.h"
#include "core/KXBox.h"
#include "core/KXOS.h"
#include "core/KXWritableFiles.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/file/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

KXSaveData* s_sharedData = nullptr;

// These steps shape the key material together with the seeds. Changing either makes existing save
// files undecipherable, and sharedData would then set them aside and start afresh.
constexpr unsigned kPassStep = 7;
constexpr unsigned kSaltStep = 11;

// Names inside the save file. Renaming one orphans the stored value, and its reader then answers
// the default.
constexpr const char* kUUID = "uuid";
constexpr const char* kBridgeUUID = "bridge_uuid";
constexpr const char* kSoundOn = "sound_on";
constexpr const char* kMusicOn = "music_on";
constexpr const char* kNotificationOn = "notification_on";
constexpr const char* kLang = "lang";
constexpr const char* kLastUpdateTime = "lastUpdateTime";
constexpr const char* kLastVersion = "lastVersion";
constexpr const char* kShipLevel = "ship_lv";
constexpr const char* kEnablePvP = "enablePvP";
constexpr const char* kClearedMap = "clearedMap";
constexpr const char* kMapQuestReward = "mapQuestReward";
constexpr const char* kLastTouchMapID = "lastTouchMapID";
constexpr const char* kSpecialPopup = "specialPopup";
constexpr const char* kNotShownPoint = "notShownPoint";
constexpr const char* kLowMemoryMode = "lowMemoryMode";

// Names in the engine's key-value store, separate from the save file's keys above.
constexpr const char* kStoreSoundEffect = "se_enable";
constexpr const char* kStoreMusic = "bgm_enable";
constexpr const char* kStoreNotification = "notification_enable";
constexpr const char* kStoreBridgeForMigration = "BridgeUUIDForMigration";
constexpr const char* kStoreReviewFinished = "isReviewFinished";
constexpr const char* kStoreAssetUpdateTime = "assetUpdateTime";

// The engine's current language; Japanese, the only table this build reads, before the application exists.
int engineLanguage() {
    engine::Application* application = engine::Application::getInstance();
    return application ? application->getCurrentLanguage() : engine::kLanguageJapanese;
}

// The material comes from the build settings alone, so its key is derived once for the process.
const KXBox::Key& saveKey() {
    static const KXBox::Key key(KXBox::pickKeyMaterial(KXBuildSettings::kSavePassSeed, 16, kPassStep),
                                KXBox::pickKeyMaterial(KXBuildSettings::kSaveSaltSeed, 24, kSaltStep));
    return key;
}

// Chapter 1, stage 12, timing 3 gives "story_1_12_3". The separators keep stage 1, timing 23 apart
// from stage 12, timing 3.
std::string storyKey(int chapter, int stage, int timing) {
    return "story_" + std::to_string(chapter) + "_" + std::to_string(stage) + "_" + std::to_string(timing);
}

std::string tutorialKey(int step) {
    return "tutorial_2_" + std::to_string(step);
}

std::string randomUUID() {
    return Poco::UUIDGenerator::defaultGenerator().createRandom().toString();
}

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

// What we store is text without control characters (the property writer escapes tab and line ends; version
// texts may hold UTF-8). A file deciphered under other key material passes the padding check now and then; its
// garbage is full of control bytes and is never taken for settings.
bool isPropertyText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xE3 would be negative and fail the 0x20
        // test, so the comparison is made unsigned.
        auto byte = static_cast<unsigned char>(c);
        return (byte >= 0x20 && byte != 0x7f) || byte == '\n' || byte == '\r' || byte == '\t';
    });
}

// The property writer's output, appended straight to a text: the file is written from one buffer, reserved once
// for a file of ordinary size.
class PropertyText : public std::streambuf {
public:
    static constexpr std::size_t kUsualSize = 4096;

    explicit PropertyText(std::string& text) : m_text(text) { m_text.reserve(kUsualSize); }

protected:
    // No put area is set, so single characters arrive here one by one and runs of them go to
    // xsputn. Returning anything but eof tells the stream that the write succeeded.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) m_text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        m_text.append(data, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string& m_text;
};

// A file that deciphers and parses can still hold a value of another type (a hand edit, an older build): every
// read answers the key's default then, and the raw text is taken as it stands (no "${...}" expansion).
using Config = Poco::Util::AbstractConfiguration;

std::string readString(const Config& config, const std::string& key, const std::string& fallback) {
    return config.getRawString(key, fallback);
}

bool readBool(const Config& config, const std::string& key, bool fallback) {
    bool value = fallback;
    return config.has(key) && Poco::NumberParser::tryParseBool(config.getRawString(key, ""), value) ? value : fallback;
}

int readInt(const Config& config, const std::string& key, int fallback) {
    int value = fallback;
    // A stored "12x" does not parse as a number, so the fallback is returned, whatever the failed
    // parse left in value.
    return config.has(key) && Poco::NumberParser::tryParse(config.getRawString(key, ""), value) ? value : fallback;
}

int64_t readInt64(const Config& config, const std::string& key, int64_t fallback) {
    // The parser takes a reference to Poco's own 64-bit type, which need not be the same type as
    // int64_t, hence the local.
    Poco::Int64 value = fallback;
    return config.has(key) && Poco::NumberParser::tryParse64(config.getRawString(key, ""), value) ? value : fallback;
}

bool fileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

}  // namespace

KXSaveData::KXSaveData() : m_config(new Poco::Util::PropertyFileConfiguration()) {}

KXSaveData* KXSaveData::sharedData() {
    if (!s_sharedData) {
        s_sharedData = new KXSaveData();
        if (!s_sharedData->load()) {
            // This has to come before getUUID and the setters: each of them saves, and would write
            // over the file that is to be kept.
            s_sharedData->keepUnreadableFile();
            s_sharedData->getUUID();
            s_sharedData->setEnableSoundEffect(true);
            s_sharedData->setEnableMusic(true);
            s_sharedData->setEnabelNotification(true);
        }
        // A file that loaded well may still lack an id. After a failed load the id already exists
        // and this changes nothing.
        s_sharedData->getUUID();
    }
    return s_sharedData;
}

// Pointers obtained from sharedData dangle after this. The next sharedData call builds a new
// instance from the file.
void KXSaveData::purgeSharedData() {
    delete s_sharedData;
    s_sharedData = nullptr;
}

std::string KXSaveData::filePath() const {
    return engine::FileUtils::getInstance()->getWritablePath() + kFileName;
}

// A file that is there but cannot be read (an I/O error, another build's key material) still holds the player's
// account: it is kept aside, never deleted, before a fresh file takes its place. Only the last one is kept.
void KXSaveData::keepUnreadableFile() const {
    const std::string path = filePath();
    // On a first start there is no file: load has failed all the same, but there is nothing to set
    // aside.
    if (!fileExists(path)) return;
    const std::string aside =
        engine::FileUtils::getInstance()->getWritablePath() + KXWritableFiles::kUnreadableSaveFile;
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        engine::Log::write(engine::LogLevel::Error, std::string("save file unreadable, kept as ") + aside);
    } else {
        engine::Log::write(engine::LogLevel::Error, "save file unreadable and could not be kept aside: " + path);
    }
}

// A missing file, an exception while deciphering and text that is refused all give the same false;
// keepUnreadableFile then tells a missing file from an unreadable one.
bool KXSaveData::load() {
    std::ifstream file(filePath(), std::ios::binary);
    if (!file) return false;
    try {
        std::ostringstream plain;
        saveKey().decipher(file, plain);
        return readProperties(plain.str());
    } catch (...) {
        return false;
    }
}

bool KXSaveData::readProperties(const std::string& text) {
    // Checked before the clear, so refused text leaves the current configuration as it was.
    if (!isPropertyText(text)) return false;
    try {
        m_config->clear();
        std::istringstream properties(text);
        m_config->load(properties);
        return true;
    } catch (...) {
        return false;
    }
}

// The text is built and enciphered in memory before the file is touched, so an exception or a
// failed stream leaves the previous file in place. The setters ignore the result, and after a
// failure the new value lives only in memory until a later save succeeds.
bool KXSaveData::save() {
    try {
        std::string plain;
        PropertyText sink(plain);
        std::ostream properties(&sink);
        m_config->save(properties);
        std::string sealed;
        saveKey().encipher(plain, sealed);
        return properties && KXWritableFiles::replaceFile(filePath(), sealed);
    } catch (...) {
        return false;
    }
}

void KXSaveData::reset() {
    // Read before the clear, since afterwards each switch would answer its default of true. The
    // account id is not kept: the next getUUID creates a new one.
    Switches kept = currentSwitches();
    std::remove(filePath().c_str());
    m_config->clear();
    restoreSwitches(kept);
    save();
}

KXSaveData::Switches KXSaveData::currentSwitches() const {
    // Filled by position with three values of the same type, so a changed order would swap
    // switches without a compile error.
    return {isEnableSoundEffect(), isEnableMusic(), isEnableNotification()};
}

void KXSaveData::restoreSwitches(const Switches& kept) {
    // The store is emptied first, because the setters below write the switches back into it. The
    // audio engine is told last, so playback follows the restored values. Anything else the store
    // held is gone after this call.
    KXOS::resetUserDefault();
    setEnableSoundEffect(kept.soundEffect);
    setEnableMusic(kept.music);
    setEnabelNotification(kept.notification);
    KXAudioEngine::sharedEngine()->setEnableBGM(kept.music);
    KXAudioEngine::sharedEngine()->setEnableEffect(kept.soundEffect);
}

bool KXSaveData::hasUUID() const {
    return m_config->has(kUUID);
}

// Creates and saves an id on first use, so the same one is returned from then on, until reset.
std::string KXSaveData::getUUID() {
    if (!hasUUID()) {
        std::string created;
        createUUID(created);
        save();
    }
    return readString(*m_config, kUUID, std::string());
}

// Sets the id in memory only; getUUID does the saving.
void KXSaveData::createUUID(std::string& out) {
    out = randomUUID();
    m_config->setString(kUUID, out);
}

bool KXSaveData::hasBridgeUUID() const {
    return m_config->has(kBridgeUUID);
}

std::string KXSaveData::getBridgeUUID() const {
    return readString(*m_config, kBridgeUUID, std::string());
}

std::string KXSaveData::createBridgeUUID() {
    std::string created = randomUUID();
    m_config->setString(kBridgeUUID, created);
    save();
    return created;
}

// The new id waits in the key-value store, apart from the save file, until
// saveBridgeUUIDForMigration moves it there. The store is flushed at once, so the id does not
// depend on a later flush.
std::string KXSaveData::generateBridgeUUIDForMigration() {
    std::string created = randomUUID();
    store()->setStringForKey(kStoreBridgeForMigration, created);
    store()->flush();
    return created;
}

std::string KXSaveData::getBridgeUUIDForMigraion() const {
    return store()->getStringForKey(kStoreBridgeForMigration, std::string());
}

void KXSaveData::saveBridgeUUIDForMigration() {
    // Copied before the next line blanks the waiting id.
    m_config->setString(kBridgeUUID, getBridgeUUIDForMigraion());
    store()->setStringForKey(kStoreBridgeForMigration, std::string());
    store()->flush();
    save();
}

// The configuration is what the getters here read; the store's entry is a mirror under another
// name. Both are written together so that they agree.
void KXSaveData::setSwitch(const std::string& key, const std::string& mirrorKey, bool on) {
    m_config->setBool(key, on);
    store()->setBoolForKey(mirrorKey, on);
    save();
}

void KXSaveData::setEnableSoundEffect(bool on) {
    setSwitch(kSoundOn, kStoreSoundEffect, on);
}
void KXSaveData::setEnableMusic(bool on) {
    setSwitch(kMusicOn, kStoreMusic, on);
}
void KXSaveData::setEnabelNotification(bool on) {
    setSwitch(kNotificationOn, kStoreNotification, on);
}
bool KXSaveData::isEnableSoundEffect() const {
    return readBool(*m_config, kSoundOn, true);
}
bool KXSaveData::isEnableMusic() const {
    return readBool(*m_config, kMusicOn, true);
}
bool KXSaveData::isEnableNotification() const {
    return readBool(*m_config, kNotificationOn, true);
}

void KXSaveData::setLowMemoryMode(bool on) {
    // An unchanged value costs no file write. The has test is needed because a missing key also
    // reads as false, and a first false would otherwise never be stored.
    if (m_config->has(kLowMemoryMode) && readBool(*m_config, kLowMemoryMode, false) == on) return;
    m_config->setBool(kLowMemoryMode, on);
    save();
}

bool KXSaveData::isLowMemoryMode() {
    if (!m_config->has(kLowMemoryMode)) {
        m_config->setBool(kLowMemoryMode, false);
        save();
    }
    return readBool(*m_config, kLowMemoryMode, false);
}

void KXSaveData::setLanguageType(int type) {
    m_config->setInt(kLang, type);
    save();
}

int KXSaveData::getLanguageType() {
    // The first call fixes the engine's current language in the file, so a later change of the
    // engine's language does not alter the answer; only setLanguageType does.
    if (!m_config->has(kLang)) setLanguageType(engineLanguage());
    return readInt(*m_config, kLang, engine::kLanguageJapanese);
}

void KXSaveData::setLastVersion(const std::string& version) {
    m_config->setString(kLastVersion, version);
    save();
}

std::string KXSaveData::getLastVersion() const {
    return readString(*m_config, kLastVersion, "0");
}

void KXSaveData::setLastUpdatedTime(int64_t time) {
    m_config->setInt64(kLastUpdateTime, time);
    save();
}

int64_t KXSaveData::getLastUpdatedTime() const {
    return readInt64(*m_config, kLastUpdateTime, 0);
}

std::string KXSaveData::assetUpdateTimePath() const {
    return KXOS::getDLAssetDirectory() + KXWritableFiles::kAssetUpdateTime;
}

int64_t KXSaveData::getLastUpdateAsset() {
    // Moves a time left in the key-value store over to the file. A store value of 1700000000 is
    // written to the file and then set to 0, and 0 means there is nothing left to move. If the
    // write fails, the store keeps its value and the next call tries again.
    int legacy = store()->getIntegerForKey(kStoreAssetUpdateTime, 0);
    // The store keeps its copy until the file holds it.
    if (legacy != 0 && setLastUpdateAsset(legacy)) store()->setIntegerForKey(kStoreAssetUpdateTime, 0);
    std::ifstream file(assetUpdateTimePath());
    long long time = 0;
    // A missing file and one that does not start with a number both answer 0.
    if (!(file >> time)) return 0;
    return time;
}

bool KXSaveData::setLastUpdateAsset(int64_t time) {
    if (KXWritableFiles::replaceFile(assetUpdateTimePath(), std::to_string(time))) return true;
    engine::Log::write(engine::LogLevel::Error, "asset update time not stored: " + assetUpdateTimePath());
    return false;
}

// For these flags the key's presence is what counts. A key that is already there is left alone,
// whatever its value, which also spares a file write.
void KXSaveData::setFlagOnce(const std::string& key) {
    if (m_config->has(key)) return;
    m_config->setBool(key, true);
    save();
}

void KXSaveData::setStoryFlag(int chapter, int stage, int timing) {
    setFlagOnce(storyKey(chapter, stage, timing));
}

bool KXSaveData::getStoryFlag(int chapter, int stage, int timing) const {
    return m_config->has(storyKey(chapter, stage, timing));
}

void KXSaveData::setOnGameTutorial(int step) {
    setFlagOnce(tutorialKey(step));
}

void KXSaveData::resetOnGameTutorial(int step) {
    if (!m_config->has(tutorialKey(step))) return;
    m_config->setBool(tutorialKey(step), false);
    save();
}

bool KXSaveData::getOnGameTutorial(int step) const {
    return m_config->has(tutorialKey(step));
}

void KXSaveData::clearStoryFlag() {
    // Covers 3 x 50 x 20 = 3000 story keys, followed by ten tutorial keys. The removals happen in
    // memory and are written by the single save at the end. A story flag outside these ranges
    // would survive, so the bounds have to grow with the content.
    for (int chapter = 1; chapter <= 3; ++chapter)
        for (int stage = 1; stage <= 50; ++stage)
            for (int timing = 1; timing <= 20; ++timing) m_config->remove(storyKey(chapter, stage, timing));
    for (int step = 0; step <= 9; ++step) m_config->remove(tutorialKey(step));
    save();
}

void KXSaveData::setClearedStage(int stage) {
    // A missing key reads as stage 1, so without the has test a first stage 1 would not be
    // written.
    if (m_config->has(kClearedMap) && readInt(*m_config, kClearedMap, 1) == stage) return;
    m_config->setInt(kClearedMap, stage);
    save();
}

int KXSaveData::getClearedStage() const {
    return readInt(*m_config, kClearedMap, 1);
}

void KXSaveData::addStageQuestRewardFlag(int stage) {
    if (stage < 0 || stage > 5) return;
    int bits = readInt(*m_config, kMapQuestReward, 0);
    // Each stage owns one bit and earlier ones are kept: with stage 0 already set (1), adding
    // stage 2 gives 1 | 4 = 5.
    m_config->setInt(kMapQuestReward, bits | (1 << stage));
    save();
}

bool KXSaveData::isReceiveStageQuestReward(int stage) const {
    if (stage < 0 || stage > 31) return false;
    // Unsigned, so that the shift brings in zeros even when bit 31 is set. With 5 stored, stage 2
    // gives true and stage 1 gives false.
    auto bits = static_cast<unsigned>(readInt(*m_config, kMapQuestReward, 0));
    return (bits >> stage) & 1u;
}

void KXSaveData::setLastTouchMapID(int id) {
    m_config->setInt(kLastTouchMapID, id);
    save();
}

int KXSaveData::getLastTouchMapID() const {
    return readInt(*m_config, kLastTouchMapID, 1);
}

void KXSaveData::setNotShownYellPoint(int points) {
    m_config->setInt(kNotShownPoint, points);
    save();
}

int KXSaveData::getNotShownYellPoint() const {
    return readInt(*m_config, kNotShownPoint, 0);
}

void KXSaveData::setShipLevel(int level) {
    m_config->setInt(kShipLevel, std::max(level, 1));
    save();
}

int KXSaveData::getShipLevel() const {
    // The floor of 1 is applied on reading as well, since a value in the file need not have come
    // through setShipLevel.
    return std::max(readInt(*m_config, kShipLevel, 1), 1);
}

void KXSaveData::setEnablePvP() {
    setFlagOnce(kEnablePvP);
}

bool KXSaveData::isEnablePvP() const {
    return m_config->has(kEnablePvP);
}

void KXSaveData::setSpecialPopupShown() {
    setFlagOnce(kSpecialPopup);
}

bool KXSaveData::getSpecialPopupShown() const {
    return readBool(*m_config, kSpecialPopup, false);
}

// Rebuilds local progress from a cleared stage id. Stage 3 gives cleared stage 3 and ship level 1;
// stage 9 gives cleared stage 6, ship level 1, PvP and the popup flag; stage 14 gives ship level 2
// as well. Flags are only ever added here: a PvP flag set earlier stays, even for a low stage.
void KXSaveData::updateSaveDataByClearedStageID(int stage) {
    setLastTouchMapID(1);
    setNotShownYellPoint(0);
    setClearedStage(std::clamp(stage, 1, 6));
    if (stage < 14) {
        setShipLevel(1);
        if (stage > 4) {
            setEnablePvP();
            setSpecialPopupShown();
        }
    } else {
        setShipLevel(2);
        setEnablePvP();
        setSpecialPopupShown();
    }
    // Reads back the clamped stage, not the argument.
    addStageQuestRewardFlag(getClearedStage());
    for (int step = 2; step <= 4; ++step) setOnGameTutorial(step);
    // Keeps the switches as they are but empties the key-value store on the way, so the review
    // flag has to be set after it.
    restoreSwitches(currentSwitches());
    store()->setBoolForKey(kStoreReviewFinished, true);
    save();
}
