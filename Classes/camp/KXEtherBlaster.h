#pragma once

#include "camp/KXGuardian.h"

class KXNetwork;

// A defence charged with a resource before it fires; it can switch between its two modes (types 25 and 26).
class KXEtherBlaster : public KXGuardian {
public:
    static KXEtherBlaster* create(const KXTileData& tile) { return createKind<KXEtherBlaster>(tile); }
    explicit KXEtherBlaster(const KXTileData& tile) : KXGuardian(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst | kMenuOwnSecond; }
    void menuEventHandler(int menuType) override;
    void setCharged(int amount) override;
    std::string getSpriteName() override;
    using KXGuardian::getSpriteName;
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;

    // Asks how much to charge, or offers the resource for gems, or says the blaster is full.
    void charge();
    void beginCharge();
    void beginChargeBuyResource();
    void beginCharge(engine::Node*) { beginCharge(); }
    void beginChargeBuyResource(engine::Ref*) { beginChargeBuyResource(); }
    void switchMode();
    void receiveSResponseForCharge(KXNetwork* client, KXApi::ResponseData* response);
    void receiveSResponseForMode(KXNetwork* client, KXApi::ResponseData* response);

    int getCharged() const { return m_charged; }
    int getMaxCharge() const;

private:
    void refreshSprite();

    int m_charged = 0;
};
