#pragma once

#include <string>

#include "camp/KXStaticObject.h"

// A hero's camp building; holds at most one hero, known here by the hero's unique id text.
class KXHeroCamp : public KXStaticObject, public KXCampHeroCamp {
public:
    explicit KXHeroCamp(const KXTileData& tile) : KXStaticObject(tile) {}

    void setHeroId(const std::string& heroId) { m_heroId = heroId; }
    const std::string& getHeroId() const override { return m_heroId; }

private:
    std::string m_heroId;
};
