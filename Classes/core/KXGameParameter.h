#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/KXBuildingType.h"
#include "core/KXCardListData.h"
#include "core/KXGameConstants.h"
#include "core/KXHeroCampData.h"
#include "core/KXHeroData.h"
#include "core/KXHeroSkillData.h"
#include "core/KXMagicCardData.h"
#include "engine/base/Values.h"

// A (type id, grade) pair that the server has locked for this player, or that clearing a story stage unlocks.
struct KXUnlockData {
    int typeId = 0;
    int grade = 0;
    int stageId = 0;  // the stage that unlocks it; 0 for a lock
    bool operator==(const KXUnlockData& other) const { return typeId == other.typeId && grade == other.grade; }
    struct Hasher {
        std::size_t operator()(const KXUnlockData& data) const {
            return std::hash<long long>()((static_cast<long long>(data.typeId) << 32) ^
                                          static_cast<unsigned int>(data.grade));
        }
    };
};

// The game's master data: constants, the level curve and the record tables, each table read from its file on
// first use (the search path puts downloaded files before packaged ones). Tables are never rebuilt once they hold
// records, so callers keep the pointers they are handed for the life of the process.
class KXGameParameter {
public:
    // One row of "units.json".
    struct CharacterData {
        int8_t LabCostType = 0;
        int8_t TrainingCostType = 0;
        int16_t AttackBonusTarget = 0;
        int16_t TrainingLevel = 1;
        int16_t LabLevel = 1;
        int32_t Grade = 1;
        int32_t AttackRange = 1;
        int32_t AttackValue = 0;
        int32_t TypeId = 0;
        int32_t AttackInterval = 1;
        int32_t Hp = 1;
        int32_t TrainingTime = 1;
        int32_t LabTime = 1;
        int32_t LabCost = 1;
        int32_t AttackBonusEffect = 0;
        int32_t AttackRadius = 1;
        int32_t HousingCost = 1;
        int32_t TrainingCost = 1;
        int32_t MoveSpeed = 1;
        int32_t AbilityValue = 0;
        int32_t MissileSpeed = 1;
        int16_t MissileHeight = 0;
        int16_t MissileOffset = 0;
        int16_t AnimationInterval = 100;
        int16_t AttackSoundFrame = 1;
        std::string Type;
        std::string Bullet = "None";
        std::string Effect = "None";
        bool IsGroundTarget = true;
        bool IsFlying = false;
        bool IsAirTarget = false;
        int32_t ImageGrade = 1;

        void readFromJson(const rapidjson::Value& row);
    };

    // One row of "buildings.json".
    struct BuildingData {
        int8_t BuildingTimeM = 0;
        int8_t BuildingTimeH = 0;
        int16_t BuildingTimeD = 0;
        int32_t BuildingCost = 1;
        int8_t BuildingCostType = 2;
        int8_t ShopId = 0;
        int8_t Orders = 0;
        int8_t ProduceResourceType = 2;
        int32_t BuildingCost2 = 1;
        int32_t BuildingCost3 = 1;
        int16_t BuildingCostType2 = 0;
        int16_t BuildingCostType3 = 0;
        int32_t Grade = 1;
        int32_t ImageGrade = 0;
        int32_t TypeId = 0;  // above 9999 a hero camp
        int16_t HousingSize = 1;
        int16_t Width = 1;
        int16_t Height = 1;
        int16_t AttackInterval = 1;
        int32_t AttackValue = 1;
        int32_t MinAttackRange = 0;
        int32_t MaxAttackRange = 1;
        int32_t AttackRadius = 1;
        int32_t MaxStoreCoin = 1;
        int32_t MaxStorePan = 1;
        int32_t MaxStoreElixir = 1;
        int32_t ProduceResourcePerHour = 0;
        int32_t DisplayInfoStoreProduceResource = 0;
        int32_t MaxStoreProduceResource = 0;
        int32_t MaxCharge = 0;
        int32_t ChargeCostType = 0;
        int32_t Hp = 1;
        int32_t RecoverTime = 10;  // seconds after which a building broken in an attack stands again
        int32_t MissileSpeed = 1;
        int16_t MissileHeight = 0;
        int16_t MissileOffset = 0;
        int16_t AnimationInterval = 100;
        int16_t AttackSoundFrame = 1;
        int16_t CastleLevel = 100;
        int16_t AmmoPerAttack = 0;
        int16_t ReplaceableTypeId = 0;  // the type sharing this type's build count; 0 or less none
        int16_t KnockBackDuration = 0;
        int16_t KnockBackDistance = 0;
        std::string Type;  // the building's name: key of the build counts and the castle table
        std::string Bullet = "None";
        std::string EffectMotion = "None";
        std::string EffectHit = "None";
        int32_t SellingRate = 0;
        bool IsGroundTarget = false;
        bool IsTrap = false;
        bool IsAirTarget = false;
        bool IsSellable = false;
        bool IsDecoration = false;
        bool HasMat = true;

        void readFromJson(const rapidjson::Value& row);
        // BuildingTimeD/H/M as seconds; 0 means finished the moment it is placed.
        int getBuildingTime() const;
    };

    // One row of "weeds.json". The removal price is the first of "CoinCost", "PanCost", "GemCost",
    // "FriendPointCost" whose value is not 0, so a row lacking "CoinCost" costs -1 coin.
    struct WeedsData {
        int32_t TypeId = 0;
        int32_t Width = 1;
        int32_t Height = 1;
        int32_t WaitTime = 0;
        int32_t CostType = 0;
        int32_t Cost = 0;
        std::string Type;

        void readFromJson(const rapidjson::Value& row);
    };

    struct CharacterDataComp {
        using is_transparent = void;
        bool operator()(const CharacterData* a, const CharacterData* b) const;
        bool operator()(const CharacterData* a, const std::pair<int, int>& key) const;
        bool operator()(const std::pair<int, int>& key, const CharacterData* b) const;
    };
    struct BuildingDataComp {
        using is_transparent = void;
        bool operator()(const BuildingData* a, const BuildingData* b) const;
        bool operator()(const BuildingData* a, const std::pair<int, int>& key) const;
        bool operator()(const std::pair<int, int>& key, const BuildingData* b) const;
    };

    struct BuildingNum {
        int16_t cap = 0;    // what the current castle level allows
        int16_t built = 0;  // what the player has
    };
    struct BuildingTime {
        std::string id;  // the training building's server id
        int type = 0;    // the unit type waiting
    };

    static KXGameParameter* sharedParameter();
    static void destroy();
    virtual ~KXGameParameter();

    // The whole file found through the search path, or null when there is none.
    static std::unique_ptr<std::string> loadFileData(const std::string& name);
    const std::string& getCommitHash();

#define KX_CONSTANT_ACCESSOR(key)           \
    int get##key() const {                  \
        return m_constants[kConstant##key]; \
    }
    KX_GAME_CONSTANTS(KX_CONSTANT_ACCESSOR)
#undef KX_CONSTANT_ACCESSOR

    // Loaders: true when the table holds the file's rows. A table that already holds rows is left as it is.
    void loadConstant();
    void loadRequiredXp();
    bool loadCharacterData();
    bool loadBuildingData();
    bool loadWeedsData();
    bool loadHeroData();
    bool loadHeroSkillData();
    bool loadHeroCampData();
    bool loadHeroExpTable();
    bool loadCardList();
    bool loadMagicCardData();
    bool loadCardData();
    void loadCastleData(int level);

    const CharacterData* getCharacterData(int type, int grade);
    // At the player's researched grade of the unit.
    const CharacterData* getCharacterData(int type);
    const BuildingData* getBuildingData(int type, int grade);
    const WeedsData* getWeedsData(int type);
    const KXHeroData* getHeroData(int typeId);
    const KXHeroSkillData* getHeroSkillData(int id);
    // Exactly that type and grade, or null. KXHeroCampData::getData keeps the at-or-after look-up.
    const KXHeroCampData* getHeroCampData(int type, int grade);
    const KXCardListData* getCardListData(int typeId);
    const KXMagicCardData* getMagicCardData(int magicTypeId);
    // Whole tables, loaded on first use, for screens that list them.
    const std::vector<CharacterData>& getCharacterTable();
    const std::vector<BuildingData>& getBuildingTable();
    const std::vector<KXHeroData>& getHeroTable();
    const std::vector<KXHeroCampData>& getHeroCampTable();
    const std::vector<KXCardListData>& getCardTable();

    // Experience needed for a player level; 100000000 past the end of the curve.
    int getRequiredXp(int level) const;
    // Experience of a hero level in one of the seven growth columns (columns above 7 read column 7).
    int getHeroRequiredXp(int column, int level);
    // A random hero of rarity above 3 other than the excluded one; 0 when none qualifies.
    int choiceHero(int excludedTypeId);

    // Build counts per building name, capped by the castle level.
    int getDoneBuildCount(int type);  // (built << 16) | cap
    bool isBuiltBuilding(int type);
    void plusDoneBuild(int type) {
        addDoneBuildCount(1, type);
    }
    void minusDoneBuild(int type) {
        addDoneBuildCount(-1, type);
    }
    void addDoneBuildCount(int delta, int type);
    void resetBuildCount();
    bool hasMarginBuildCap(int type);
    int getNewBuildCount(int tab);
    int getNeedCastleLevelForConstruction(int type, int grade);
    bool isSatisfyCastle(int type, int grade);
    static int getBuildingCategory(int type);  // 1 storages, 2 generators, 3 training buildings, 0 other
    static bool isHeroCamp(const BuildingData& record) {
        return record.TypeId > 9999;
    }
    int getCastleLevel() const {
        return m_castleLevel;
    }
    int getMatchCost() const {
        return m_matchCost;
    }
    int getMaxDeckCost() const {
        return m_maxDeckCost;
    }
    // {"type", "count"} of the building kinds the next castle level adds; null before the castle table applied.
    engine::Array* getCastleUnlockList() const {
        return m_castleUnlockList;
    }

    void setLockedUnitsAndBuildingsInfo(engine::Array* units, engine::Array* buildings);
    bool isCharacterLocked(int type, int grade) const;
    bool isBuildingLocked(int type, int grade) const;

    // Trainings waiting for room in the army camps, keyed by when they were suspended.
    void setSuspendedTrainingTime(const std::string& id, int seconds, int type);
    bool isEnableStartProduce(const std::string& id);

    static constexpr int kNoRequiredXp = 100000000;
    static constexpr int kHeroExpColumns = 7;

private:
    enum ConstantIndex {
#define KX_CONSTANT_INDEX(key) kConstant##key,
        KX_GAME_CONSTANTS(KX_CONSTANT_INDEX)
#undef KX_CONSTANT_INDEX
            kConstantCount
    };

    KXGameParameter() = default;
    BuildingNum* buildNumForType(int type);

    int m_constants[kConstantCount] = {};
    std::vector<CharacterData> m_characters;
    std::set<const CharacterData*, CharacterDataComp> m_characterIndex;
    std::vector<BuildingData> m_buildings;
    std::set<const BuildingData*, BuildingDataComp> m_buildingIndex;
    std::vector<KXCardListData> m_cards;
    std::unordered_map<int, const KXCardListData*> m_cardIndex;
    std::vector<KXMagicCardData> m_magics;
    std::unordered_map<int, const KXMagicCardData*> m_magicIndex;
    std::vector<KXHeroData> m_heroes;
    std::vector<KXHeroSkillData> m_heroSkills;
    std::vector<KXHeroCampData> m_heroCamps;
    int m_castleLevel = 0;
    std::unordered_map<std::string, BuildingNum> m_buildCounts;
    std::map<int, BuildingTime> m_suspendedTrainings;
    engine::Array* m_castleUnlockList = nullptr;
    int m_matchCost = 0;
    int m_maxDeckCost = 0;
    std::vector<WeedsData> m_weeds;
    std::vector<int> m_requiredXp;
    std::unordered_set<KXUnlockData, KXUnlockData::Hasher> m_lockedBuildings;
    std::unordered_set<KXUnlockData, KXUnlockData::Hasher> m_lockedUnits;
    std::vector<std::vector<int>> m_heroExp;  // kHeroExpColumns columns of one entry per row
    std::string m_commitHash;
};
