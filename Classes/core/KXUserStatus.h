#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/KXApiGuild.h"
#include "core/KXCharacterData.h"
#include "core/KXCharacterType.h"
#include "core/KXResourceData.h"
#include "core/KXTileData.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Values.h"

class KXCampArmyCamp;
class KXCampBuilder;
class KXCampCastle;
class KXCampFortress;
class KXCampHeroCamp;
class KXCampObject;
class KXCampStorage;
class KXCampTraining;

// The player's live state: resources and limits, level, trophies, guild, builders, shield, units and the camp
// objects that hold them. Every change of resources, limits or trophies posts "UpdateStatus". The camp objects
// belong to the camp map; the state only points at them, through the roles of core/KXCampObject.h.
class KXUserStatus {
public:
    static constexpr const char* kUpdateStatus = "UpdateStatus";
    static constexpr int kUnitTypeCount = KXCharacterType::kLastUnit + 1;
    static constexpr int kShieldTypeCount = 3;

    static KXUserStatus* sharedStatus();
    // A fresh state that keeps only the name, the gems and the trophies.
    static void destroyStatus();
    // Drops the state entirely, so the next sharedStatus() starts from the initial values (tests).
    static void purgeSharedStatus();
    virtual ~KXUserStatus();

    // Resources (types of KXResourceData). setResource is the one way amounts change.
    void setResource(int amount, int type);
    void setCoin(int amount) { setResource(amount, KXResourceData::kCoin); }
    void setPan(int amount) { setResource(amount, KXResourceData::kPan); }
    void setGem(int amount) { setResource(amount, KXResourceData::kGem); }
    void setLotteryPoint(int amount) { setResource(amount, KXResourceData::kLotteryPoint); }
    void addResource(int delta, int type);
    void addCoin(int delta) { addResource(delta, KXResourceData::kCoin); }
    void addPan(int delta) { addResource(delta, KXResourceData::kPan); }
    void addGem(int delta) { addResource(delta, KXResourceData::kGem); }
    void addLotteryPoint(int delta) { addResource(delta, KXResourceData::kLotteryPoint); }
    void consumeResource(int type, int amount) { addResource(-amount, type); }
    void consumeAllResource(int type);
    int getResource(int type) const { return m_resources.getResource(type); }
    int getResourceLimit(int type) const { return m_resources.getLimit(type); }
    int getCoin() const { return getResource(KXResourceData::kCoin); }
    int getPan() const { return getResource(KXResourceData::kPan); }
    int getGem() const { return getResource(KXResourceData::kGem); }
    int getLotteryPoint() const { return getResource(KXResourceData::kLotteryPoint); }
    int getPanLimit() const { return getResourceLimit(KXResourceData::kPan); }
    int getLotteryPointLimit() const;
    void setResourceLimit(int limit, int type);
    void addResourceLimit(int delta, int type);
    void setCoinLimit(int limit) { setResourceLimit(limit, KXResourceData::kCoin); }
    void setPanLimit(int limit) { setResourceLimit(limit, KXResourceData::kPan); }
    void addCoinLimit(int delta) { addResourceLimit(delta, KXResourceData::kCoin); }
    void addPanLimit(int delta) { addResourceLimit(delta, KXResourceData::kPan); }
    bool isUnLockElixir() const { return getResourceLimit(KXResourceData::kElixir) > 0; }
    bool isOverResourceCapacity(int type, int amount) const;
    bool isGainedResourceOverCap(int type, int amount) const;
    // False when the player holds less; amount then becomes the missing part.
    bool isAbleConsumeResource(int type, int& amount) const;
    // Applies the "coin", "pan", "gem" and (when present) "elixir" of a server answer.
    void adjustResource(const std::string& jsonText);
    // The gems for the part of the building's cost the player lacks (the whole cost when nothing is lacking);
    // 0 when there is no such building record.
    int calcGemForBuilding(int type, int grade) const;

    // Level and trophies.
    void setLevel(int level);
    void setXp(int xp) { m_xp = xp; }
    int getLevel() const { return m_level; }
    int getXp() const { return m_xp; }
    int getRequiredXp() const { return m_requiredXp; }
    void setTrophy(int trophy);
    void addTrophy(int delta) { setTrophy(m_trophy + delta); }
    int getTrophy() const { return m_trophy; }

    // Profile values of the user data.
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setHasCoupon(bool hasCoupon) { m_hasCoupon = hasCoupon; }
    bool hasCoupon() const { return m_hasCoupon; }
    void setNameChanged(int nameChanged) { m_nameChanged = nameChanged; }
    int getNameChanged() const { return m_nameChanged; }
    void setMaxCard(int maxCard) { m_maxCard = maxCard; }
    int getMaxCard() const { return m_maxCard; }
    const std::string& getAdvertisingId() const { return m_advertisingId; }
    // Buildings broken in an attack recover relative to this.
    const KXTimeStamp& getCreatedTime() const { return m_created; }

    // Guild.
    void setGuildData(const KXApiGuild::GuildData& guild) { m_guild = guild; }
    const KXApiGuild::GuildData& getGuildData() const { return m_guild; }
    static std::string getGuildID();

    // Builders.
    void setMaxConstructor(int count) { m_maxConstructor = count; }
    int getMaxConstructor() const { return m_maxConstructor; }
    void addConstructor() { ++m_constructorCount; }
    int getConstructorCount() const { return m_constructorCount; }
    int getFreeConstructor() const;
    bool hasSleepingConstructor() const { return getFreeConstructor() > 0; }
    void submitConstructor(KXCampObject* building, bool fromHut);
    void freeConstructor(KXCampObject* building);
    void updateConstructor(KXCampObject* building, bool show);
    // The builder whose work ends first; null when none works on anything but weeds.
    KXCampBuilder* getMinimumTimeConstructor() const;
    int calcGemForBuyConstructor() const;
    int getResourceTypeForBuyConstructor() const { return KXResourceData::kGem; }

    // Shield and shield purchase cool-downs (milliseconds remaining).
    void setShieldFinishTime(int serverSeconds);
    // Hears the shield's remaining seconds whenever its end is set: the device notifications remind the player
    // before it ends. The shell installs it.
    using ShieldListener = void (*)(int remainingSeconds);
    static void setShieldListener(ShieldListener listener);
    int64_t getRemainShieldTime() const;
    bool isShieldActive() const { return getRemainShieldTime() > 0; }
    void setShieldCoolTime(int64_t unixSeconds, int shieldType);
    int64_t getRemainCoolTime(int shieldType) const;
    bool isShieldCoolTime(int shieldType) const { return getRemainCoolTime(shieldType) > 0; }

    // Units (types 0 to 13) and the army camps.
    void setCharacter(int type, int count);
    int getCharacterCount(int type) const;
    int getCharacterGrade(int type) const;
    void setCharacterGrade(int type, int grade);
    int getTotalCharacterCount() const;
    bool isValidCharacter(int type) const;
    int getHousingSizeMAX() const;
    int getHousingSize() const;
    bool hasCapacityForSize(int size) const;
    bool hasCapacityForUnit(int type) const;
    void addCharacter(int type);
    // 1 when a camp took the unit, else 0.
    int addUnitToCamp(int type);
    void removeCharacterFromCamp(int type, int count);
    void removeCampunits();
    int getAllTraining() const;

    // Guild fortress.
    bool isRepairedFortress() const { return m_fortress != nullptr; }
    void setUnitToFortress(int type, int grade, int count);
    void resetFortressUnits();
    // Lets the fortress show the player's guild again (after joining, leaving or founding one).
    void updateFortressInfo();
    // Whether the fortress's donated units must be fetched again for the count the server reports; -1 clears.
    bool checkNeedUpdateFortress(int count);
    bool isFortressUpdateNeeded() const { return m_fortressNeedsUpdate; }

    // Hero camps.
    KXCampHeroCamp* getHeroCampByHero(const std::string& heroId) const;
    bool isHeroSet(const std::string& heroId) const { return getHeroCampByHero(heroId) != nullptr; }
    void unregisterHeroCamp(KXCampObject* camp);

    // Decorations in storage.
    int getDecorationCount(int type) const;
    void addDecoratioCount(int type) { ++m_decorations[type]; }
    void removeDecorationCount(int type);
    // Each dictionary of the array adds "count" of its "typeId".
    void setupDecoCount(engine::Array* decorations);
    std::vector<std::pair<int, int>> getDecoList() const;

    // Camp objects.
    void registerObservedTile(KXCampObject* object);
    static KXTileData createTileData(int x, int y, int type, int grade, const std::string& id, const KXTimeStamp& time);
    static KXTileData createTileData(int x, int y, int type, int grade, const std::string& id);
    static KXTileData createTileData(int x, int y, int type, int grade);
    void clearBuildingData();
    void removeAllTiles();

    const std::vector<KXCampArmyCamp*>& getArmyCamps() const { return m_armyCamps; }
    const std::vector<KXCampStorage*>& getStorages() const { return m_storages; }
    const std::vector<KXCampBuilder*>& getConstructors() const { return m_constructors; }
    const std::vector<KXCampTraining*>& getTrainingBuildings() const { return m_trainingBuildings; }
    const std::vector<KXCampObject*>& getHeroCamps() const { return m_heroCamps; }
    KXCampFortress* getFortress() const { return m_fortress; }
    KXCampCastle* getCastle() const { return m_castle; }

private:
    KXUserStatus();
    void requestUpdateStatus() const;
    void spreadOverStorages(int delta, int type);
    KXCampBuilder* constructorWorkingOn(const KXCampObject* building) const;
    static bool isUnitType(int type) { return type >= 0 && type < kUnitTypeCount; }
    static bool isShieldType(int type) { return type >= 1 && type <= kShieldTypeCount; }

    bool m_hasCoupon = false;
    int m_level = 1;
    int m_requiredXp = 100;
    int m_xp = 0;
    int m_trophy = 0;
    int m_constructorCount = 0;
    int m_maxConstructor = 2;
    int m_nameChanged = 0;
    int m_maxCard = 0;
    std::string m_advertisingId;
    KXTimeStamp m_shieldEnd;
    KXTimeStamp m_shieldCoolEnds[kShieldTypeCount];
    KXTimeStamp m_created;
    std::vector<KXCampArmyCamp*> m_armyCamps;
    std::vector<KXCampStorage*> m_storages;
    std::vector<KXCampBuilder*> m_constructors;
    std::vector<KXCampTraining*> m_trainingBuildings;
    std::vector<KXCampObject*> m_heroCamps;
    KXCampFortress* m_fortress = nullptr;
    KXCampCastle* m_castle = nullptr;
    bool m_fortressNeedsUpdate = false;
    KXApiGuild::GuildData m_guild;
    std::string m_name;
    KXCharacterData m_units[kUnitTypeCount];
    std::map<int, int> m_decorations;
    KXResourceData m_resources;
};
