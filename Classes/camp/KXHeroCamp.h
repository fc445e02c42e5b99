#pragma once

#include <string>

#include "camp/KXStaticObject.h"

// A hero's camp building; holds at most one hero, known here by the hero's unique id text.
class KXHeroCamp : public KXStaticObject, public KXCampHeroCamp {
public:
    static KXHeroCamp* create(const KXTileData& tile) { return createKind<KXHeroCamp>(tile); }
    explicit KXHeroCamp(const KXTileData& tile) : KXStaticObject(tile) {}

    // Information and the change of hero; with a hero its upgrade too.
    int getMenuFlag() override;

    void setHeroId(const std::string& heroId) { m_heroId = heroId; }
    const std::string& getHeroId() const override { return m_heroId; }

private:
    std::string m_heroId;
};
