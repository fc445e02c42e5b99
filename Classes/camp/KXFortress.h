#pragma once

#include <vector>

#include "camp/KXStaticObject.h"
#include "core/KXApiGuild.h"

// The guild fortress: holds the units guild members donated and asks the guild for more, at most once every
// 1,200 s after a request the server took.
class KXFortress : public KXStaticObject, public KXCampFortress {
public:
    struct Character {
        int type = 0;
        int count = 0;
        int grade = 0;
    };
    static constexpr const char* kLastRequestTimeKey = "lastRequestTime";
    static constexpr int kRequestWaitSeconds = 1200;
    static constexpr int kUnitRowPriority = -110;

    static KXFortress* create(const KXTileData& tile) { return createKind<KXFortress>(tile); }
    explicit KXFortress(const KXTileData& tile) : KXStaticObject(tile) {}

    // The donation request only in a guild.
    int getMenuFlag() override;
    bool isEnableMenuItem(int menuType) override;
    void menuEventHandler(int menuType) override;
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
    // The base node with the donated units' icons in a row that scrolls when they do not fit.
    engine::Node* createInfoWindowNode(bool forNextGrade) override;
    void setupTileView() override;

    void resetUnit() override { m_units.clear(); }
    void setUnit(int type, int grade, int count) override { m_units.push_back({type, count, grade}); }
    // The housing the donated units take (grade-1 records).
    int getHousingUnitsCount() const override;
    bool hasCapacityForUnit() const;
    // More than 1,200 s since the last request the server took, by the device clock.
    static bool isEnableSendRequest();
    static KXApiGuild::GuildData getGuildData();
    static bool isJoinedGuild();
    const std::vector<Character>& getUnits() const { return m_units; }
    // Has the tile view draw the guild plate again.
    void refreshTileView() override;

    // Refused with a toast while full or waiting; otherwise asks the guild.
    void sendDonateRequest();
    // The own guild's page, or the form that founds one, as the single tab of a tab view.
    void openGuildScreen();
    void receiveSResponseForSendDonateRequest(KXNetwork* client, KXApi::ResponseData* response);

private:
    int housingSize() const;

    std::vector<Character> m_units;
};
