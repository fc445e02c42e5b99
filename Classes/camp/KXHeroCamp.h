#pragma once

#include <string>

#include "camp/KXStaticObject.h"

namespace Tovin {
class HeroData;
}  // namespace Tovin

class KXHeroCampView;

// A hero's camp building; holds at most one hero, known here by the hero's unique id text. The hero decides the
// building's kind and grade; the building heals or boosts it for gems.
class KXHeroCamp : public KXStaticObject, public KXCampHeroCamp {
public:
    static constexpr int kHeroListMenu = 7797;

    static KXHeroCamp* create(const KXTileData& tile) { return createKind<KXHeroCamp>(tile); }
    explicit KXHeroCamp(const KXTileData& tile) : KXStaticObject(tile) {}

    // Information and the change of hero; with a hero its upgrade, healing and boost while they apply. With a
    // hero, information and upgrade open the hero's status pages.
    int getMenuFlag() override;
    void menuEventHandler(int menuType) override;
    void updateDepthOffset() override { m_depthOffset = 3600.0f; }
    // Hero camps rise with their hero: no record is needed and no builder is involved.
    void upGrade() override;
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
    void setupTileView() override;
    int getEffectiveAttackRange() override;

    void setHeroId(const std::string& heroId) { m_heroId = heroId; }
    const std::string& getHeroId() const override { return m_heroId; }
    void setHeroData(const Tovin::HeroData* hero);
    // Places the hero (null: none): the building takes the kind and grade of the hero's camp record and the
    // server id; the hero that stood here before and the new one learn whether they still stand on the map.
    void setHero(const Tovin::HeroData* hero, const std::string& buildingId) override;
    // Looked up by id each time, so a camp never holds a record the next user data has replaced.
    Tovin::HeroData* getHero() const;

    void recoveryHero(engine::Node* sender = nullptr);
    void expBoost(engine::Node* sender = nullptr);
    void receiveSResponseForRecovery(KXNetwork* client, KXApi::ResponseData* response);
    void receiveSResponseForExpBoost(KXNetwork* client, KXApi::ResponseData* response);

private:
    KXHeroCampView* heroView() const;
    // Pushed on the home screen's panel stack.
    void openStatusView(const Tovin::HeroData& hero, int viewType);
    void askToHeal(const Tovin::HeroData& hero);
    void askToBoost(const Tovin::HeroData& hero);
    // Stops the indicator and the editing mode; answers whether the answer was valid, then takes its gems.
    static bool takeAnswer(KXApi::ResponseData* response);

    std::string m_heroId;
};
