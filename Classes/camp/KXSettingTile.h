#pragma once

#include <string>

#include "camp/KXEditedTile.h"
#include "core/KXApi.h"
#include "core/KXGameParameter.h"

class KXMenu;
class KXNetwork;

// The overlay that places a new building: a translucent picture the player drags tile by tile, with OK and cancel
// under it. OK creates the building at once, sends its request and charges its price; walls and some traps keep
// the overlay for the next one.
class KXSettingTile : public KXEditedTile {
public:
    static constexpr int kMenuPriority = -75;
    static constexpr int kCancelTag = 361915;
    static constexpr int kOKTag = 361905;
    static constexpr int kTutorialArrowTag = 1005;
    // Posted with each building the overlay places, the building as object.
    static constexpr const char* kSetBuildingNotification = "SetBuilding";

    static KXSettingTile* create(KXBaseCampMap* map) { return createOverlay<KXSettingTile>(map); }
    explicit KXSettingTile(KXBaseCampMap* map) : KXEditedTile(map) {}

    virtual void pushOKMenu(engine::Ref* sender);
    virtual void pushCancelMenu(engine::Ref* sender);

    // Answers whether placing starts: the type needs a first grade to build.
    bool setItem(int type, int x, int y);
    bool setHeroItem(int type, int x, int y, const std::string& heroId);
    void setEnableCancelMenu(bool enable);
    void tryBuilding();
    void startBuilding(int type, int grade);
    void setNextPosition();
    void buyConstructor();
    void setHero();
    void buyResourceUsingGemAndConstruction(engine::Ref* sender);
    void receiveSResponseForBuyConstructor(KXNetwork* client, KXApi::ResponseData* response);
    void receiveSResponseForSetHero(KXNetwork* client, KXApi::ResponseData* response);
    void receiveSResponseForNewUsingGem(KXNetwork* client, KXApi::ResponseData* response);

    void resetTarget() override;
    bool isSelected() const override { return m_itemType > 0; }
    void touchesEnded(engine::Set* touches) override;
    void visit() override { KXMapObject::visit(); }

    int getItemType() const { return m_itemType; }
    const std::string& getHeroId() const { return m_heroId; }
    KXMenu* getMenu() const { return m_menu; }
    const KXTileCoord& getLastWallTile() const { return m_lastWall; }

protected:
    bool initOverlay() override;

private:
    static int gradeForNewBuilding(const KXGameParameter::BuildingData& record);
    void showMenu(bool shown);
    KXStaticObject* buildingAtOverlay() const;

    KXMenu* m_menu = nullptr;  // a child
    int m_itemType = 0;
    std::string m_heroId;
    KXTileCoord m_lastWall{0, 0};  // (0, 0): no wall laid yet
};
