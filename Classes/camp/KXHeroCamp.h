#pragma once

#include <string>

#include "camp/KXStaticObject.h"

namespace Tovin {
class HeroData;
}  // namespace Tovin

// A hero's camp building; holds at most one hero, known here by the hero's unique id text.
class KXHeroCamp : public KXStaticObject, public KXCampHeroCamp {
public:
    static KXHeroCamp* create(const KXTileData& tile) { return createKind<KXHeroCamp>(tile); }
    explicit KXHeroCamp(const KXTileData& tile) : KXStaticObject(tile) {}

    // Information and the change of hero; with a hero its upgrade, healing and boost while they apply.
    int getMenuFlag() override;

    void setHeroId(const std::string& heroId) { m_heroId = heroId; }
    const std::string& getHeroId() const override { return m_heroId; }

    // Binds a hero record (null: none) to the camp; the hero that stood here before and the new one learn
    // whether they still stand on the map.
    void setHero(Tovin::HeroData* hero, const std::string& buildingId);
    // Looked up by id each time, so a camp never holds a record the next user data has replaced.
    Tovin::HeroData* getHero() const;

private:
    std::string m_heroId;
};
