#pragma once

// Unit type ids ("TypeId" of "units.json"): 1 to 13 are trainable units; 0 stands for the guild's donated units
// dropped in battle.
struct KXCharacterType {
    enum Type : int {
        kGuildUnit = 0,
        kFirstUnit = 1,
        kLastUnit = 13,
    };
};
