/*
 * Makes up a battle from a seed and options and writes it as two JSON texts: the answer with both
 * camps, and the log with the attacker's drops, casts and hero skills. Every choice is drawn from
 * one random generator in a fixed order, so adding, removing or moving a draw changes everything
 * made after it. A Camp records the taken tiles; castle, walls, defences, other buildings,
 * fortress, boss, traps and defending heroes claim theirs in that order, and later ones take what
 * is left. Building sizes come from KXGameParameter, and a type without data there is not placed.
 */
#include "Battle/Sim/KXBattleGenerator.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Battle/Sim/KXRandomGenerator.h"
#include "core/KXGameParameter.h"
#include "core/KXTileGeometry.h"

namespace {

constexpr int kGrid = 50;
// The usable tiles run from 3 to 47 on both axes, both ends included.
constexpr int kLowest = 3;
constexpr int kHighest = 47;
// Limits the random tries, so a camp with no room left ends up with fewer objects instead of
// looping forever.
constexpr int kAttempts = 200;
constexpr int kFirstUnitType = 1;
constexpr int kLastUnitType = 13;
// Buildings without behaviour of their own.
constexpr std::array<int, 8> kBuildingTypes{1, 3, 4, 5, 6, 7, 8, 16};
// The shooting kinds, taken in turn so that a camp of eight defences has one of each.
constexpr std::array<int, 8> kDefenceTypes{9, 10, 12, 13, 14, 20, 25, 27};
constexpr int kFortressType = 15;
constexpr int kEtherionCharge = 10;
constexpr int kRaidEvery = 5;
constexpr std::array<int, 13> kArmyTypes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr std::array<int, 4> kTrapTypes{17, 18, 19, 28};
constexpr int kFirstHeroType = 2001;
constexpr int kHeroTypes = 8;
// Counted in turns: 240 are eight seconds at the turn engine's 33.3 milliseconds a turn.
constexpr int kSkillDelay = 240;
// The attack deck casts a status card by itself and holds the cards the log casts by hand: random targets, a
// fan and a timed range change; the defence deck's own automatic card strengthens a building type.
constexpr std::array<int, 4> kAttackDeck{1016, 1017, 1022, 1025};
constexpr std::array<int, 2> kDefenceDeck{1024, 1001};
constexpr std::array<int, 3> kHandCards{1017, 1022, 1025};

// The occupancy map of the field. A footprint is a square named by its corner with the highest
// coordinates and reaches down from there: size 4 at (27, 27) covers 24 to 27 on both axes.
class Camp {
public:
    bool isFree(int x, int y, int size) const {
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                const int tx = x - i;
                const int ty = y - j;
                // The range tests come first, so the array is not read outside its bounds.
                if (tx < kLowest || ty < kLowest || tx > kHighest || ty > kHighest || m_taken[ty * kGrid + tx]) {
                    return false;
                }
            }
        }
        return true;
    }
    // Checks nothing itself: the square must lie inside the grid, which callers establish with
    // isFree or a fixed position.
    void take(int x, int y, int size) {
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                m_taken[(y - j) * kGrid + (x - i)] = true;
            }
        }
    }

private:
    std::array<bool, kGrid * kGrid> m_taken{};
};

// The extra text goes in unchanged before the closing brace, so it must be empty or start with a
// comma.
std::string entry(int typeId, int grade, int x, int y, const std::string& extra) {
    return R"({"typeId": )" + std::to_string(typeId) + R"(, "grade": )" + std::to_string(grade) + R"(, "x": )" +
           std::to_string(x) + R"(, "y": )" + std::to_string(y) + extra + "}";
}

// Gives the items without brackets, because the lab needs them inside braces; join adds the
// brackets for arrays.
std::string list(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

std::string join(const std::vector<std::string>& items) {
    return "[" + list(items) + "]";
}

// The member is written only for a scale above 1 and a known type and grade; a master value of 500
// at scale 3 gives 1500.
std::string hitPoints(int typeId, int grade, int scale) {
    if (scale <= 1) {
        return "";
    }
    const KXGameParameter::BuildingData* master = KXGameParameter::sharedParameter()->getBuildingData(typeId, grade);
    return master != nullptr ? R"(, "hp": )" + std::to_string(master->Hp * scale) : "";
}

std::string loot(int typeId, KXRandomGenerator& random) {
    // Drawn before the type is looked at, so a building uses up one number here whether or not it
    // holds loot.
    const std::string amount = std::to_string(random.getNext(100, 5000));
    switch (typeId) {
        case 3:
        case 4:
            return R"(, "pan": )" + amount;
        case 5:
        case 6:
            return R"(, "coin": )" + amount;
        default:
            return "";
    }
}

// A square wall ring with its corners, low..high in both coordinates.
void addRing(int low, int high, Camp& camp, std::vector<std::string>& walls, int grade, int scale) {
    for (int x = low; x <= high; ++x) {
        for (int y = low; y <= high; ++y) {
            // Only the border of the square gets walls. Tiles already taken or outside the field
            // are left out, so a ring that reaches too far loses that side.
            if ((x == low || x == high || y == low || y == high) && camp.isFree(x, y, 1)) {
                camp.take(x, y, 1);
                // A wall entry carries no typeId; type 11 serves only to look up its hit points.
                walls.push_back(R"({"grade": )" + std::to_string(grade) + R"(, "x": )" + std::to_string(x) +
                                R"(, "y": )" + std::to_string(y) + hitPoints(11, grade, scale) + "}");
            }
        }
    }
}

// A tile just inside the usable field on one of its four sides, as a drop point in map pixels.
KXTileGeometry::Point dropPoint(KXRandomGenerator& random) {
    // Even sides run along x and odd ones along y; sides 0 and 1 lie at tile 4, sides 2 and 3 at
    // tile 46. Side 1 with along 20 gives tile (4, 20), side 2 gives (20, 46). The upper bound of
    // getNext is exclusive throughout, as the table lookups rely on.
    const int side = random.getNext(0, 4);
    const int along = random.getNext(kLowest + 1, kHighest);
    const int edge = side < 2 ? kLowest + 1 : kHighest - 1;
    const bool alongX = side % 2 == 0;
    return KXTileGeometry::positionAt(alongX ? along : edge, alongX ? edge : along);
}

// Limits for a building's anchor tile, both ends included.
struct Bounds {
    int lowest;
    int highest;
};

// Places one building of that type and grade on a free spot inside the bounds; false when the draw hit a taken one.
bool placeBuilding(int typeId, int grade, const Bounds& bounds, Camp& camp, KXRandomGenerator& random,
                   std::vector<std::string>& buildings, int scale, const std::string& extra = "") {
    const KXGameParameter::BuildingData* master = KXGameParameter::sharedParameter()->getBuildingData(typeId, grade);
    const int x = random.getNext(bounds.lowest, bounds.highest + 1);
    const int y = random.getNext(bounds.lowest, bounds.highest + 1);
    // The null test must stay in front, since the next one reads the width. The master width
    // serves as both sides of the footprint.
    if (master == nullptr || !camp.isFree(x, y, master->Width)) {
        return false;
    }
    camp.take(x, y, master->Width);
    buildings.push_back(entry(typeId, grade, x, y, extra + loot(typeId, random) + hitPoints(typeId, grade, scale)));
    return true;
}

// The defences, one kind after another; the Etherion blasters come charged, or they would never fire.
void addDefences(int count, const Bounds& bounds, Camp& camp, KXRandomGenerator& random,
                 std::vector<std::string>& buildings, int scale) {
    for (int placed = 0, attempt = 0; placed < count && attempt < kAttempts * count; ++attempt) {
        // The kind follows the number placed, not the attempt, so a failed draw tries the same
        // kind again. The ninth defence, with placed at 8, starts over with type 9.
        const int typeId = kDefenceTypes[static_cast<std::size_t>(placed) % kDefenceTypes.size()];
        const std::string charge = typeId == 25 ? R"(, "charged": )" + std::to_string(kEtherionCharge) : std::string();
        if (placeBuilding(typeId, random.getNext(1, 4), bounds, camp, random, buildings, scale, charge)) {
            ++placed;
        }
    }
}

// A fortress holding guild units of the army's kinds; the rival's "fortress" member, or nothing without units.
std::string addFortress(int units, const Bounds& bounds, Camp& camp, KXRandomGenerator& random,
                        std::vector<std::string>& buildings, int scale) {
    if (units <= 0) {
        return "";
    }
    bool placed = false;
    for (int attempt = 0; attempt < kAttempts && !placed; ++attempt) {
        placed = placeBuilding(kFortressType, 1, bounds, camp, random, buildings, scale);
    }
    std::vector<std::string> guild;
    for (int i = 0; i < units; ++i) {
        // The units are drawn even when the fortress found no place; the list is then dropped,
        // because no building would hold them.
        const int type = kArmyTypes[static_cast<std::size_t>(random.getNext(0, static_cast<int>(kArmyTypes.size())))];
        guild.push_back(R"({"type_id": )" + std::to_string(type) + R"(, "grade": )" +
                        std::to_string(random.getNext(1, 3)) + R"(, "count": 1})");
    }
    return placed ? R"(, "fortress": )" + join(guild) : "";
}

struct Raid {
    std::string answer;  // members of the answer itself
    std::string rival;   // members of its rival
};

// A raid camp: the boss near the middle and the raid's "const" bonuses.
Raid addRaidBoss(int bossType, Camp& camp, KXRandomGenerator& random, std::vector<std::string>& buildings, int scale) {
    if (bossType == 0) {
        return {};
    }
    const int grade = random.getNext(1, 4);
    bool placed = false;
    for (int attempt = 0; attempt < kAttempts && !placed; ++attempt) {
        // The anchor lies between 20 and 34 on both axes, on whatever tiles the castle and the
        // earlier buildings have left free.
        placed = placeBuilding(bossType, grade, {20, 34}, camp, random, buildings, scale);
    }
    // Without its building the raid is given up altogether, so the answer does not announce a boss
    // that the camp lacks.
    if (!placed) {
        return {};
    }
    Raid raid;
    raid.answer = R"(, "event": "raidboss", "raidbossId": "generated-boss", "const": {"bossBonus": )" +
                  std::to_string(random.getNext(800, 1600)) + R"(, "helpBonus": 1000, "continueRatio": 1})";
    // The rival's id and level repeat the type and grade of the boss building placed above.
    raid.rival = R"(, "id": )" + std::to_string(bossType) + R"(, "level": )" + std::to_string(grade);
    return raid;
}

// Traps anywhere on the free tiles, one tile each.
void addTraps(int count, Camp& camp, std::vector<std::string>& buildings, KXRandomGenerator& random) {
    // A taken tile costs an attempt but does not count as placed, so a full camp may get fewer
    // traps than asked for.
    for (int placed = 0, attempt = 0; placed < count && attempt < kAttempts * count; ++attempt) {
        const int typeId = kTrapTypes[random.getNext(0, static_cast<int>(kTrapTypes.size()))];
        const int grade = random.getNext(1, 4);
        const int x = random.getNext(kLowest, kHighest + 1);
        const int y = random.getNext(kLowest, kHighest + 1);
        if (!camp.isFree(x, y, 1)) {
            continue;
        }
        camp.take(x, y, 1);
        buildings.push_back(entry(typeId, grade, x, y, ""));
        ++placed;
    }
}

// The attacker's guild units, as the answer's "fortress" list.
std::string guildFortress(int count, KXRandomGenerator& random) {
    std::vector<std::string> units;
    for (int i = 0; i < count; ++i) {
        const int type = kArmyTypes[random.getNext(0, static_cast<int>(kArmyTypes.size()))];
        units.push_back(R"({"type_id": )" + std::to_string(type) + R"(, "grade": )" +
                        std::to_string(random.getNext(1, 4)) + R"(, "count": 1})");
    }
    return join(units);
}

std::string dropEntry(int turn, int typeId, const KXTileGeometry::Point& point) {
    // The map pixels are cut to whole numbers, as the log's positions are integers.
    return R"({"turn": )" + std::to_string(turn) + R"(, "typeId": )" + std::to_string(typeId) + R"(, "x": )" +
           std::to_string(static_cast<int>(point.x)) + R"(, "y": )" + std::to_string(static_cast<int>(point.y)) + "}";
}

}  // namespace

KXBattleGenerator::Battle KXBattleGenerator::make(unsigned seed, const Options& options) {
    KXRandomGenerator random(seed);
    Camp camp;
    std::vector<std::string> buildings;
    std::vector<std::string> walls;
    const int scale = options.hitPointScale;

    const int castleGrade = random.getNext(1, 4);
    buildings.push_back(entry(2, castleGrade, 27, 27, hitPoints(2, castleGrade, scale)));
    // Taken without asking, since the camp is still empty; it keeps tiles 24 to 27 on both axes
    // from everything placed later.
    camp.take(27, 27, 4);
    // The innermost ring has its low side at 14 to 17 and its high side at 36 to 39, well clear of
    // the castle.
    const int low = 14 + random.getNext(0, 4);
    const int high = 36 + random.getNext(0, 4);
    for (int ring = 0; ring < options.rings; ++ring) {
        // Each further ring lies 4 tiles outside the one before and draws a grade of its own.
        addRing(low - ring * 4, high + ring * 4, camp, walls, random.getNext(1, 4), scale);
    }
    // The bounds hold only for the anchor, and a footprint reaches lower. Inside a ring, a
    // building that would touch the low wall is turned down because those tiles are taken.
    const Bounds bounds = options.insideRings ? Bounds{low + 1, high - 1} : Bounds{kLowest, kHighest};
    // Defences are part of the building total, not added to it: 20 buildings with 8 defences leave
    // 12 plain ones, and 6 buildings with 10 defences are all defences.
    const int defences = std::min(options.defences, options.buildings);
    addDefences(defences, bounds, camp, random, buildings, scale);
    for (int placed = 0, attempt = 0; placed < options.buildings - defences && attempt < kAttempts * options.buildings;
         ++attempt) {
        const int typeId = kBuildingTypes[random.getNext(0, static_cast<int>(kBuildingTypes.size()))];
        if (placeBuilding(typeId, random.getNext(1, 3), bounds, camp, random, buildings, scale)) {
            ++placed;
        }
    }
    const std::string fortress = addFortress(options.guildUnits, bounds, camp, random, buildings, scale);
    // By seed, every fifth one is a raid and the two boss types alternate: seed 10 gives 3000,
    // seed 15 gives 3001, seed 7 gives none. Any other option value is taken as the boss type
    // itself, with 0 for no raid.
    const int raidBoss = options.raidBoss == kRaidBySeed ? (seed % kRaidEvery == 0 ? 3000 + seed / kRaidEvery % 2 : 0)
                                                         : options.raidBoss;
    const Raid raid = addRaidBoss(raidBoss, camp, random, buildings, scale);
    addTraps(options.traps, camp, buildings, random);

    std::vector<std::string> lab;
    std::vector<std::string> army;
    std::vector<int> types;
    for (int type = kFirstUnitType; type <= kLastUnitType; ++type) {
        // Every unit type gets a lab grade, whether or not the army below contains it.
        lab.push_back("\"" + std::to_string(type) + R"(": {"grade": )" + std::to_string(random.getNext(1, 4)) + "}");
    }
    const int kinds = random.getNext(2, 6);
    std::vector<int> counts(kLastUnitType + 1, 0);
    for (int i = 0; i < options.units; ++i) {
        // Steps of 3 through 13 types do not meet again within the few kinds drawn, so each kind
        // is a different type. With seed 7, draws 0, 1 and 2 give indexes 7, 10 and 0, that is
        // types 8, 11 and 1.
        const int type = kArmyTypes[(random.getNext(0, kinds) * 3 + seed) % kArmyTypes.size()];
        // The counts are indexed by type, which leaves slot 0 unused; types keeps the order for
        // the drops, so army and log agree.
        ++counts[type];
        types.push_back(type);
    }
    for (int type = kFirstUnitType; type <= kLastUnitType; ++type) {
        if (counts[type] > 0) {
            army.push_back(R"({"type_id": )" + std::to_string(type) + R"(, "count": )" + std::to_string(counts[type]) +
                           "}");
        }
    }

    std::vector<std::string> drops;
    int turn = 1;
    for (const int type : types) {
        drops.push_back(dropEntry(turn, type, dropPoint(random)));
        // Moves on by 1 to 3 turns, so the unit drops stand in rising order and no two share a
        // turn.
        turn += random.getNext(1, 4);
    }
    const std::string attackerGuild = guildFortress(options.attackerGuildUnits, random);
    if (options.attackerGuildUnits > 0) {
        // Type 0 stands for the whole guild group, so one drop is enough however many units it
        // holds. It comes after the last unit, and the first hero shares its turn.
        drops.push_back(dropEntry(turn, 0, dropPoint(random)));
    }

    std::vector<std::string> attackers;
    std::vector<std::string> defenders;
    std::vector<std::string> skills;
    const int firstHero = random.getNext(0, kHeroTypes);
    for (int i = 0; i < options.heroes; ++i) {
        // Heroes follow each other from a random start and wrap around: start 6 with three heroes
        // gives 2007, 2008 and 2001.
        const int typeId = kFirstHeroType + (firstHero + i) % kHeroTypes;
        const std::string level = std::to_string(random.getNext(1, 20));
        attackers.push_back(R"({"typeId": )" + std::to_string(typeId) + R"(, "level": )" + level +
                            R"(, "skillLevel": )" + std::to_string(random.getNext(1, 6)) + "}");
        const KXTileGeometry::Point point = dropPoint(random);
        drops.push_back(R"({"turn": )" + std::to_string(turn) + R"(, "typeId": )" + std::to_string(typeId) +
                        R"(, "x": )" + std::to_string(static_cast<int>(point.x)) + R"(, "y": )" +
                        std::to_string(static_cast<int>(point.y)) + "}");
        // The skill is set 240 to 359 turns after this hero's own drop, so the hero is on the
        // field first.
        skills.push_back(R"({"turn": )" + std::to_string(turn + kSkillDelay + random.getNext(0, 120)) +
                         R"(, "typeId": )" + std::to_string(typeId) + "}");
        turn += random.getNext(1, 4);
    }
    // The counter goes up only when a hero is placed, and all defending heroes share the 200
    // attempts.
    for (int i = 0, attempt = 0; i < options.heroes && attempt < kAttempts; ++attempt) {
        const int x = random.getNext(kLowest + 2, kHighest - 2);
        const int y = random.getNext(kLowest + 2, kHighest - 2);
        if (!camp.isFree(x, y, 1)) {
            continue;
        }
        camp.take(x, y, 1);
        // Goes on where the attackers' types stopped: start 6 with three heroes gives 2002, 2003
        // and 2004 here. Up to four heroes a side, no type appears in both camps.
        const int typeId = kFirstHeroType + (firstHero + options.heroes + i) % kHeroTypes;
        defenders.push_back(
            entry(typeId, 1, x, y, R"(, "level": )" + std::to_string(random.getNext(1, 20)) + R"(, "skillLevel": 1)"));
        ++i;
    }

    std::vector<std::string> attackDeck;
    std::vector<std::string> defenceDeck;
    std::vector<std::string> casts;
    // Holds the generator by reference, so the card levels, 1 to 10, belong to the same sequence
    // of draws.
    const auto deckEntry = [&random](int typeId) {
        return R"({"cardTypeId": )" + std::to_string(typeId) + R"(, "level": )" +
               std::to_string(random.getNext(1, 11)) + "}";
    };
    for (const int typeId : kAttackDeck) attackDeck.push_back(deckEntry(typeId));
    for (const int typeId : kDefenceDeck) defenceDeck.push_back(deckEntry(typeId));
    int castTurn = turn;
    for (const int typeId : kHandCards) {
        // Each cast comes 60 to 239 turns after the one before, counted from the end of the drops,
        // so they too are in rising order.
        castTurn += random.getNext(60, 240);
        // One draw per statement: the order of the operands of one expression is the compiler's choice.
        const int y = random.getNext(12, 40);
        const int x = random.getNext(12, 40);
        const int level = random.getNext(1, 11);
        casts.push_back(R"({"turn": )" + std::to_string(castTurn) + R"(, "typeId": )" + std::to_string(typeId) +
                        R"(, "level": )" + std::to_string(level) + R"(, "x": )" + std::to_string(x) + R"(, "y": )" +
                        std::to_string(y) + "}");
    }

    Battle battle;
    // The raid and fortress parts bring their own leading comma or are empty, so the text stays
    // valid JSON without them. The traps and the boss are already in the buildings list.
    battle.answer = R"({"id": "generated-)" + std::to_string(seed) + "\"" + raid.answer +
                    R"(, "rival": {"name": "Generated")" + raid.rival + R"(, "buildings": )" + join(buildings) +
                    R"(, "walls": )" + join(walls) + fortress + R"(, "hero": )" + join(defenders) +
                    R"(, "defenceDeck": )" + join(defenceDeck) +
                    R"(}, "user": {"coin": 0, "pan": 0, "elixir": 0, "maxCoin": 1000000, "maxPan": 1000000, )"
                    R"("maxElixir": 1000000, "lab": {)" +
                    list(lab) + R"(}, "units": )" + join(army) + R"(, "fortress": )" + attackerGuild + R"(, "hero": )" +
                    join(attackers) + R"(, "attackDeck": )" + join(attackDeck) + "}}";
    // Unit, guild and hero drops share turn_data; casts and hero skills have lists of their own,
    // each entry keyed by its turn.
    battle.log = R"({"turn_data": )" + join(drops) + R"(, "card_data": )" + join(casts) + R"(, "hero_skill_data": )" +
                 join(skills) + "}";
    return battle;
}
