#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "Battle/Sim/KXBattleCardEffect.h"
#include "Battle/Sim/KXBattleHeroManager.h"
#include "core/KXApi.h"
#include "core/KXGameParameter.h"
#include "engine/base/Ref.h"
#include "engine/base/Values.h"

class KXNetwork;

// The whole record of one battle: its kind and progress, the defending camp with the hit points and loot of every
// building, the attacker's means, the attacker's inputs by turn, the destruction and loot counters, the raid data
// and the result document. It is the one place that holds building hit points, destruction and loot, so the
// simulation, the screens and the result document always agree.
class KXBattleState : public engine::Ref {
public:
    // The anchor is the footprint's corner with the largest coordinates: the building covers (x - i, y - j).
    struct BuildingData {
        int16_t x = 0;
        int16_t y = 0;
        int32_t coin = 0;  // still to be looted
        int32_t pan = 0;
        int32_t elixir = 0;
        int32_t initialCoin = 0;
        int32_t initialPan = 0;
        int32_t initialElixir = 0;
        int32_t hitPoint = 0;
        int32_t maxHitPoint = 0;
        int32_t ammo = 0;
        const KXGameParameter::BuildingData* master = nullptr;
        uint8_t isTrap = 0;
        uint8_t isConstructing = 0;
    };

    struct UnitData {
        const KXGameParameter::CharacterData* master = nullptr;
        int32_t count = 0;
        int32_t remaining = 0;  // left to deploy
    };

    struct ClanUnit {
        int32_t typeId = 0;
        int32_t trainingCost = 0;
        int32_t grade = 0;
    };

    // A drop on the battle field in map pixels; type 0 is the guild-unit drop.
    struct UnitInput {
        int32_t x = 0;
        int32_t y = 0;
        int32_t turn = 0;
        int32_t typeId = 0;
    };

    struct CardData {
        int32_t typeId = 0;
        int32_t level = 1;
        int32_t used = 0;
    };

    // A magic card given at a tile.
    struct CardInput {
        uint16_t typeId = 0;
        uint16_t level = 0;
        int32_t turn = 0;  // never below 0
        int16_t x = 0;
        int16_t y = 0;
    };

    // The queue order: the cheapest "TrainingCost" first, the lower type id on equal cost.
    // A guild unit released for the attacker: its deployment index on the field and its type.
    struct DeployedClanUnit {
        int32_t index = 0;
        int32_t typeId = 0;
    };

    struct ClanUnitComp {
        bool operator()(const ClanUnit& a, const ClanUnit& b) const;
    };
    using ClanUnitQueue = std::priority_queue<ClanUnit, std::vector<ClanUnit>, ClanUnitComp>;

    enum Phase : int { kPhaseBefore = 0, kPhaseRunning = 1, kPhaseFinished = 2 };
    enum LoadCode : int {
        kLoadFailed = 0,
        kLoaded = 1,
        kLoadWaiting = 4,
        kLoadOpponentLoggedIn = 5,
        kLoadOpponentUnderAttack = 6,
        kLoadShieldActive = 7,
        kLoadReplayNotFound = 8,
        kLoadAnotherMemberAttacking = 9,
    };
    enum RaidMatchType : int { kRaidOrdinary = 0, kRaidHelp = 1, kRaidRetry = 2 };

    static constexpr int kMapSize = 50;
    static constexpr int kLowestDropTile = 3;
    static constexpr int kHighestDropTile = 47;
    static constexpr int kSpecialCardCount = 6;
    static constexpr int kNoInputTurn = -10;

    static KXBattleState* create();
    KXBattleState();
    ~KXBattleState() override;

    // Requests; each empties the per-battle lists first.
    void asyncLoadMatchingData();
    void asyncLoadRevengeData(const std::string& userId);
    void asyncLoadRaidHelpData(const std::string& raidBossId);
    void asyncLoadSinglePlayStage(int stageId);
    void asyncLoadReplayData(const std::string& replayId);
    // Answer handlers; each posts "BattleMatch" once, whatever arrives.
    void asyncLoadMatchingDataResult(KXNetwork* network, KXApi::ResponseData* response);
    void asyncLoadReplayDataResult(KXNetwork* network, KXApi::ResponseData* response);

    // Loaders.
    void loadDataFromJson(const std::string& body);
    bool loadMatchingDataResult(engine::Dictionary* rival);
    bool loadUserData(engine::Dictionary* user);
    bool loadRaidBossData(engine::Dictionary* answer);
    void loadTutorialData(bool fullHitPoint);
    void updateMapState();
    void clearState();
    void applyRaidBossBonus() {}
    void loadReplayInputFromJson(const std::string& body);

    // Queries.
    int getUnitGrade(int type) const;
    bool isEmptyUnitArray() const;
    bool isEmptyAttackerClanUnit() const { return m_attackerClanUnits.empty(); }
    void popClanUnit(ClanUnit* out);
    // The defending guild units the fortress released, as (deployment index, type id) in release order.
    void addDeployedClanUnit(int deploymentIndex, int typeId) {
        m_deployedClanUnits.emplace_back(deploymentIndex, typeId);
    }
    const std::vector<std::pair<int, int>>& getDeployedClanUnits() const { return m_deployedClanUnits; }
    void popAttackerClanUnit(ClanUnit* out);
    const BuildingData* getRaidBossData() const;
    bool useAttackerCard(int index);
    // Whether a drop at that map pixel lies on the tiles a tap on the field can drop on; a logged or replayed drop
    // elsewhere is skipped, since the path finder covers no more than those tiles.
    static bool isLiveDropPoint(int x, int y);
    // The building record covering a tile, or null (also for a tile outside the map).
    const BuildingData* getBuildingAt(int x, int y) const;

    // Inputs of the attacker; false when refused, true when recorded or silently dropped.
    bool addInputUnit(unsigned index, int x, int y);
    bool addClanUnitInput(int x, int y);
    bool addInputHero(unsigned index, int x, int y);
    bool addCardInput(int typeId, int level, int x, int y, int turn);

    void startBattle();
    void finishBattle();

    // Damage, destruction and loot.
    std::pair<bool, int> addDamage(const BuildingData& record, int damage, bool loot);
    int getDestroyPercentage() const;
    int getDestructionStarCount() const;
    bool setMaxHitPoint(const BuildingData& record, int value);
    void consumeAmmo(const BuildingData& record);
    void consumeTrap(const BuildingData&) {}

    // The result document and its entries.
    void updateResultJson(int endTurn);
    void updateResultJson(int typeId, int x, int y);
    void updateResultCardJson(int typeId, int x, int y, int level, int turn);
    // The document of a raid continued for gems: only its leading "retry":false becomes true.
    static std::string rewriteRaidRetry(const std::string& document);

    void addBuildingBonus(KXBuildingType::Type type, const KXBattleCardEffect::Bonus& bonus);
    void addCharacterBonus(KXCharacterType::Type type, const KXBattleCardEffect::Bonus& bonus);
    void updateAllCharacterAttack(float value);

    // The next serial number for a battle unit.
    int nextUnitSerial() { return m_unitSerial++; }

    // Progress.
    int getPhase() const { return m_phase; }
    int getLoadCode() const { return m_loadCode; }
    void setLoadCode(int code) { m_loadCode = code; }
    int getCurrentTurn() const { return m_currentTurn; }
    void setCurrentTurn(int turn) { m_currentTurn = turn; }
    int getEndTurn() const { return m_endTurn; }
    void setEndTurn(int turn) { m_endTurn = turn; }

    // Loot.
    int getAvailableCoin() const { return m_availableCoin; }
    int getAvailablePan() const { return m_availablePan; }
    int getAvailableElixir() const { return m_availableElixir; }
    int getTakenCoin() const { return m_takenCoin; }
    int getTakenPan() const { return m_takenPan; }
    int getTakenElixir() const { return m_takenElixir; }
    // The story result reports the loot itself.
    void setTakenLoot(int coin, int pan) {
        m_takenCoin = coin;
        m_takenPan = pan;
    }

    // Attacker's means and inputs.
    const std::vector<UnitData>& getUnits() const { return m_units; }
    const std::vector<UnitInput>& getUnitInputs() const { return m_unitInputs; }
    const std::vector<CardInput>& getCardInputs() const { return m_cardInputs; }
    const std::vector<CardData>& getAttackDeck() const { return m_attackDeck; }
    const std::vector<CardData>& getDefenceDeck() const { return m_defenceDeck; }
    const ClanUnitQueue& getClanUnits() const { return m_clanUnits; }
    const ClanUnitQueue& getAttackerClanUnits() const { return m_attackerClanUnits; }
    int getLastInputTurn() const { return m_lastInputTurn; }
    void addDeployedAttackerClanUnit(int index, int typeId) { m_deployedAttackerClanUnits.push_back({index, typeId}); }
    const std::vector<DeployedClanUnit>& getDeployedAttackerClanUnits() const { return m_deployedAttackerClanUnits; }

    // Destruction.
    int64_t getTotalWeight() const { return m_totalWeight; }
    int64_t getDestroyedWeight() const { return m_destroyedWeight; }
    int getTotalDamage() const { return m_totalDamage; }

    // Flags.
    bool isRetarget() const { return m_retarget != 0; }
    void setRetarget(bool on) { m_retarget = on; }
    bool isKeyBuildingDestroyed() const { return m_keyBuildingDestroyed != 0; }
    bool isReplay() const { return m_replay != 0; }
    void setReplay(bool on) { m_replay = on; }
    bool isClanUnitUsed() const { return m_clanUnitUsed != 0; }
    bool isRaid() const { return m_raid != 0; }
    bool isRaidWon() const { return m_raidWon != 0; }
    bool isContinuedRaid() const { return m_continuedRaid != 0; }
    void setContinuedRaid(bool on) { m_continuedRaid = on; }
    bool isRaidBossOwner() const { return m_raidBossOwner != 0; }
    void setRaidBossOwner(bool on) { m_raidBossOwner = on; }
    bool isRevenge() const { return m_revenge != 0; }
    bool isLimited() const { return m_limited != 0; }

    // The camp and its people.
    const std::string& getRivalUserId() const { return m_rivalUserId; }
    int getWinCup() const { return m_winCup; }
    // The result answer says how many trophies the attack won.
    void setWinCup(int cups) { m_winCup = cups; }
    int getLostCup() const { return m_lostCup; }
    // The player's level before and after the battle; only a result that reports both sets them.
    void setPlayerLevels(int before, int after) {
        m_levelBefore = before;
        m_levelAfter = after;
    }
    int getLevelBefore() const { return m_levelBefore; }
    int getLevelAfter() const { return m_levelAfter; }
    const std::vector<BuildingData>& getBuildings() const { return m_buildings; }
    const std::string& getBattleId() const { return m_battleId; }
    const std::string& getOpponentName() const { return m_opponentName; }
    const std::string& getGroundMapName() const { return m_groundMapName; }
    void setGroundMapName(const std::string& name) { m_groundMapName = name; }

    const std::vector<std::string>& getTurnEntries() const { return m_turnEntries; }
    const std::vector<std::string>& getCardEntries() const { return m_cardEntries; }
    const std::string& getResultJson() const { return m_resultJson; }

    const KXBattleCardEffect& getCardEffect() const { return m_cardEffect; }
    KXBattleHeroManager& getHeroManager() { return m_heroManager; }
    const KXBattleHeroManager& getHeroManager() const { return m_heroManager; }
    const KXBattleHeroBonus& getHeroBonus() const { return m_heroBonus; }

    // Raid data.
    int getRaidBossTypeId() const { return m_raidBossTypeId; }
    int getRaidBossLevel() const { return m_raidBossLevel; }
    float getStartDestroyPercentage() const { return m_startDestroyPercentage; }
    const std::string& getRaidBossId() const { return m_raidBossId; }
    int getBossBonus() const { return m_bossBonus; }
    int getHelpBonus() const { return m_helpBonus; }
    int getContinueRatio() const { return m_continueRatio; }
    int getRetryPrice() const { return m_retryPrice; }
    int getSpecialCard(int n) const { return m_specialCards[n]; }
    int getSpecialCardTargetBonus(int n) const { return m_specialCardTargetBonus[n]; }
    int getSpecialCardDurationBonus(int n) const { return m_specialCardDurationBonus[n]; }
    int getRaidMatchType() const { return m_raidMatchType; }

private:
    bool loadAnswer(engine::Dictionary* answer, const std::string& body);
    void loadDeck(engine::Array* entries, std::vector<CardData>& deck);
    void loadWalls(engine::Array* walls);
    void loadBuildings(engine::Array* buildings);
    void loadHeroes(engine::Array* heroes, bool defender);
    void loadArmy(engine::Dictionary* user);
    static void loadClanUnits(engine::Array* fortress, ClanUnitQueue& queue);
    bool addBuilding(BuildingData record, engine::Dictionary* entry);
    bool takeDropSlot();
    void recordUnitInput(int x, int y, int typeId);
    BuildingData* findInGrid(const BuildingData& record);
    void takeLoot(BuildingData& building, int hitPointBefore, bool destroyed);
    void loadReplayInputs(engine::Dictionary* answer);

    // 1. progress
    int32_t m_phase = kPhaseBefore;
    int32_t m_loadCode = kLoadFailed;
    int32_t m_currentTurn = -1;
    int32_t m_endTurn = 0;
    // 2. loot
    int32_t m_availableCoin = 0;
    int32_t m_availablePan = 0;
    int32_t m_availableElixir = 0;
    int32_t m_takenCoin = 0;
    int32_t m_takenPan = 0;
    int32_t m_takenElixir = 0;
    // 3.-5. army, its inputs and the laboratory grades
    std::vector<UnitData> m_units;
    std::vector<UnitInput> m_unitInputs;
    std::map<int, int> m_unitGrades;
    // 6. destruction weights
    int64_t m_totalWeight = 0;
    int64_t m_destroyedWeight = 0;
    // 7. flags
    uint8_t m_retarget = 0;
    uint8_t m_keyBuildingDestroyed = 0;
    uint8_t m_replay = 0;
    uint8_t m_clanUnitUsed = 0;
    uint8_t m_raid = 0;
    uint8_t m_raidWon = 0;
    uint8_t m_continuedRaid = 0;
    uint8_t m_raidBossOwner = 0;
    uint8_t m_revenge = 0;
    // 8.-9.
    std::string m_rivalUserId;
    int32_t m_winCup = 0;
    int32_t m_lostCup = 0;
    int32_t m_levelBefore = 0;
    int32_t m_levelAfter = 0;
    // 10.-12. the camp and the guild units of both sides
    std::vector<BuildingData> m_buildings;
    ClanUnitQueue m_clanUnits;
    std::vector<std::pair<int, int>> m_deployedClanUnits;
    ClanUnitQueue m_attackerClanUnits;
    std::vector<DeployedClanUnit> m_deployedAttackerClanUnits;
    // 13.
    std::string m_battleId;
    std::string m_opponentName;
    std::string m_groundMapName;
    // 14.-16. the result document and its entries
    std::vector<std::string> m_turnEntries;
    std::vector<std::string> m_cardEntries;
    int32_t m_lastInputTurn = kNoInputTurn;
    std::string m_resultJson;
    // 17.-20.
    std::array<BuildingData*, kMapSize * kMapSize> m_grid{};
    KXBattleCardEffect m_cardEffect;
    std::vector<CardData> m_attackDeck;
    std::vector<CardData> m_defenceDeck;
    std::vector<CardInput> m_cardInputs;
    // 21. raid data; bonuses are per mille
    int32_t m_raidBossTypeId = -1;
    int32_t m_raidBossLevel = 0;
    float m_startDestroyPercentage = 0.0f;
    std::string m_raidBossId;
    int32_t m_bossBonus = 1000;
    int32_t m_helpBonus = 1000;
    int32_t m_continueRatio = 1;
    int32_t m_retryPrice = 100;
    std::array<int32_t, kSpecialCardCount> m_specialCards{-1, -1, -1, -1, -1, -1};
    std::array<int32_t, kSpecialCardCount> m_specialCardTargetBonus{1000, 1000, 1000, 1000, 1000, 1000};
    std::array<int32_t, kSpecialCardCount> m_specialCardDurationBonus{1000, 1000, 1000, 1000, 1000, 1000};
    // 22.-27.
    int32_t m_totalDamage = 0;
    int32_t m_raidMatchType = kRaidOrdinary;
    int32_t m_unitSerial = 0;
    KXBattleHeroManager m_heroManager;
    KXBattleHeroBonus m_heroBonus;
    uint8_t m_limited = 0;
};

// The order of the building list after loading: master "TypeId", master "Grade", x, y.
struct KXBattleBuildingComp {
    bool operator()(const KXBattleState::BuildingData& a, const KXBattleState::BuildingData& b) const;
};
