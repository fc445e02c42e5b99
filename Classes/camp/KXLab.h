#pragma once

#include "camp/KXStaticObject.h"

// The laboratory, where unit grades are researched.
class KXLab : public KXStaticObject {
public:
    static KXLab* create(const KXTileData& tile) { return createKind<KXLab>(tile); }
    explicit KXLab(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst; }
    // Starts researching the unit type; refused while the lab itself is being built or upgraded.
    bool beginResearch(int type);
    int getResearchType() const { return m_researchType; }

private:
    int m_researchType = 0;
};
