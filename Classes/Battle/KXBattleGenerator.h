#pragma once

#include <string>

// Makes battles from a seed for the tests and the benchmarks: a camp of buildings that do not overlap inside the
// usable tiles, wall rings and storages with loot, an army of the unit kinds that exist, heroes on both sides, and
// an input log that drops the army and the heroes over the first turns and taps the heroes' skills. It draws from the
// battle's own generator, so every build makes the same battles from the same seed.
class KXBattleGenerator {
public:
    struct Options {
        int buildings = 24;
        int rings = 1;
        int units = 30;
        int heroes = 2;            // per side; the attacker's are dropped after the army and use their skills
        int hitPointScale = 1;     // above 1 the camp outlasts the battle
        bool insideRings = false;  // every building inside the innermost ring
    };

    struct Battle {
        std::string answer;
        std::string log;
    };

    // Reads the buildings' and units' master data, which must be loaded from the search paths.
    static Battle make(unsigned seed, const Options& options);
};
