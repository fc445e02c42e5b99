#pragma once

#include <string>

// Makes battles from a seed for the tests and the benchmarks: a camp of buildings that do not overlap inside the
// usable tiles, wall rings and storages with loot, hidden traps, an army of every unit kind with guild units,
// heroes on both sides, attack and defence decks, and an input log that drops the army, the heroes and the guild
// units, casts cards and taps the heroes' skills. It draws from the battle's own generator, so every build makes
// the same battles from the same seed.
class KXBattleGenerator {
public:
    struct Options {
        int buildings = 24;
        int rings = 1;
        int units = 30;
        int heroes = 2;            // per side; the attacker's are dropped after the army and use their skills
        int hitPointScale = 1;     // above 1 the camp outlasts the battle
        bool insideRings = false;  // every building inside the innermost ring
        int defences = 8;          // shooting buildings among the buildings, of every defence kind in turn
        int guildUnits = 3;        // in a fortress next to the castle; 0 leaves the fortress out
        // A raid camp with its boss (3000 or 3001), kRaidBySeed to let every fifth seed be one, 0 for none.
        int raidBoss = kRaidBySeed;
        int traps = 4;
        int attackerGuildUnits = 3;  // released by a guild drop made as the last move; 0 makes none
    };
    static constexpr int kRaidBySeed = -1;

    struct Battle {
        std::string answer;
        std::string log;
    };

    // Reads the buildings' and units' master data, which must be loaded from the search paths.
    static Battle make(unsigned seed, const Options& options);
};
