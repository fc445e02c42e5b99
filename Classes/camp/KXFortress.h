#pragma once

#include <vector>

#include "camp/KXStaticObject.h"

// The guild fortress: holds the units guild members donated.
class KXFortress : public KXStaticObject, public KXCampFortress {
public:
    struct Character {
        int type = 0;
        int count = 0;
        int grade = 0;
    };

    static KXFortress* create(const KXTileData& tile) { return createKind<KXFortress>(tile); }
    explicit KXFortress(const KXTileData& tile) : KXStaticObject(tile) {}

    // The donation request only in a guild.
    int getMenuFlag() override;

    void resetUnit() override { m_units.clear(); }
    void setUnit(int type, int grade, int count) override { m_units.push_back({type, count, grade}); }
    // The housing the donated units take (grade-1 records).
    int getHousingUnitsCount() const override;
    const std::vector<Character>& getUnits() const { return m_units; }
    // Has the tile view draw the guild plate again. The tile view comes with the camp map; until then the
    // requests are only counted.
    void refreshTileView() override { ++m_tileViewRefreshes; }
    int getTileViewRefreshCount() const { return m_tileViewRefreshes; }

private:
    std::vector<Character> m_units;
    int m_tileViewRefreshes = 0;
};
