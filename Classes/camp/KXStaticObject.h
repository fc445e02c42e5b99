#pragma once

#include <string>

#include "camp/KXMapObject.h"
#include "core/KXApi.h"
#include "core/KXCampObject.h"
#include "core/KXGameParameter.h"
#include "core/KXTileData.h"
#include "core/KXTimeStamp.h"

class KXBuildingStatus;
class KXNetwork;
class KXTileView;

// The base of every building of a camp: its tile record, its construction and upgrade timer, its broken state
// after an attack, its menu actions and the requests they send. Each kind replaces some of the virtual steps.
class KXStaticObject : public KXMapObject, public virtual KXCampObject {
public:
    enum TileFlag { kFlagBuilding = 1, kFlagBroken = 2, kFlagTraining = 4 };
    enum MenuType {
        kMenuInfo = 1,
        kMenuUpgrade = 2,
        kMenuOwnFirst = 4,
        kMenuOwnSecond = 8,
        kMenuHeroBoost = 16,
        kMenuCancelConstruction = 32,
        kMenuCancelUpgrade = 64,
        kMenuInstantUpgrade = 128,
    };

    static constexpr const char* kUpgradeBuilding = "UpgradeBuilding";
    static constexpr int kWeedsType = KXTileData::kWeedType;

    explicit KXStaticObject(const KXTileData& tile);
    ~KXStaticObject() override;

    engine::Sprite* getIcon() override;
    void upGrade() override;
    virtual bool enableToOpenMenu() { return true; }
    virtual bool isEnableMenuItem(int menuType);
    virtual bool isScheduledObject();
    // Answers whether the scheduler keeps the building.
    virtual bool fireTimeEvent();
    virtual KXTimeStamp getTargetTimeStamp();
    virtual void endUpGrade();
    virtual void menuEventHandler(int menuType);
    virtual void receiveResponseForConstruction(KXNetwork* client, KXApi::ResponseData* response);
    virtual void instantUpgrade();
    virtual KXBuildingStatus getStatusBarData(bool forNextGrade);
    virtual engine::Node* createInfoWindowNode(bool forNextGrade);
    virtual void beginUpGrade();
    virtual void setCharged(int amount);
    virtual void setupTileView();
    virtual std::string getSpriteName();
    virtual std::string getSpriteName(int grade);
    virtual void pickUpSound();
    virtual int getEffectiveAttackRange();
    virtual int getMenuFlag() { return kMenuInfo | kMenuUpgrade; }
    virtual void resumeTimeEvent(int flag, const KXTimeStamp& stamp);
    virtual KXTimeStamp calcFinishBuilding(int type, int grade) const;

    bool init() override;
    using KXMapObject::init;

    int getType() const override { return m_tileData.type; }
    int getGrade() const override { return m_tileData.grade; }
    int getTileX() const override { return m_tileData.x; }
    int getTileY() const override { return m_tileData.y; }
    const std::string& getTileID() const override { return m_tileData.id; }
    const KXTileData& getTileData() const { return m_tileData; }
    // The server id, given by the answer to the request that created the building.
    void setTileID(const std::string& id) { m_tileData.id = id; }
    // Where the building stands; the camp map moves buildings through this.
    void setTilePosition(int x, int y);
    KXTileView* getTileView() const { return m_tileView; }
    int getFlags() const { return m_flags; }
    bool hasFlag(int flag) const { return (m_flags & flag) != 0; }
    bool hasAnimationFrame() const { return m_animationFrame; }

    const KXGameParameter::BuildingData* getBuildingData(int grade) const;
    const KXGameParameter::BuildingData* getBuildingDataMax() const;
    bool isUpgradable() const { return getBuildingData(getGrade() + 1) != nullptr; }
    int getHitpoint() const;
    bool isEnableInstantUpgrade() const;
    int calcGemForInstantUpgrade() const;
    KXTimeStamp calcRecoverTime() const;
    // When the scheduler should look at the building again so that its time label stays current.
    static KXTimeStamp calcNextEventTime(const KXTimeStamp& target);

    void setUpTimeEvent(const KXTimeStamp& stamp);
    void setUpTimeEvent();
    void registerTimeScheduler();
    void updateTimeLabel();
    void registerLocalNotification() const;
    void unRegisterLocalNotification() const;

    void createInfoLayer(engine::Ref* sender);
    void createGradeUpLayer(engine::Ref* sender);
    void pushCancelUpgrade(engine::Ref* sender);
    void pushCancelConstruction(engine::Ref* sender);
    void pushInstantUpgrade(engine::Ref* sender);
    void cancelUpgrade();
    void giveBackUpgrade();
    void cancelConstruction();
    void removeSelf();
    void receiveResponseForUpgrade(KXNetwork* client, KXApi::ResponseData* response);
    void receiveSResponseForInstantUpgrade(KXNetwork* client, KXApi::ResponseData* response);

    void setBrokenStatus();
    void restoreBuilding();

protected:
    // Allocates a kind, constructs it from the tile record and runs its initialisation: autoreleased, or null.
    template <typename Kind, typename... Args>
    static Kind* createKind(const KXTileData& tile, Args... args) {
        auto* building = new Kind(tile, args...);
        if (!building->init()) {
            delete building;
            return nullptr;
        }
        building->autorelease();
        return building;
    }

    void setFlag(int flag) { m_flags |= flag; }
    void clearFlag(int flag) { m_flags &= ~flag; }
    void restoreBuildingOnce(float dt);

    KXTileData m_tileData;
    KXTileView* m_tileView = nullptr;  // a child
    bool m_animationFrame = false;
    int m_flags = 0;
};
