#pragma once

#include "camp/KXStaticObject.h"

// The laboratory, where unit grades are researched one unit type at a time. While it researches, the tile's stamp
// is when the research began.
class KXLab : public KXStaticObject {
public:
    static KXLab* create(const KXTileData& tile) { return createKind<KXLab>(tile); }
    explicit KXLab(const KXTileData& tile) : KXStaticObject(tile) {}

    // Starts researching the unit type; refused while the lab itself is being built or upgraded.
    bool beginResearch(int type);
    KXTimeStamp calcResearchTime() const;
    void finishResearch();
    // Finishes the running research at once; the caller has paid for it.
    void instantResearch() { finishResearch(); }
    // Whether a laboratory of labGrade may research the type's unitGrade.
    static bool isSatisfyLabGrade(int type, int labGrade, int unitGrade);
    // The player's next grade of the type.
    static bool isSatisfyLabGrade(int type, int labGrade);
    bool isSatisfyLabGrade(int type) const { return isSatisfyLabGrade(type, getGrade()); }
    bool isAbleReserching(int type) const;
    void createReserchLayer();
    int getResearchType() const { return m_researchType; }
    const KXTimeStamp& getSavedStamp() const { return m_savedStamp; }

    bool isScheduledObject() override;
    bool fireTimeEvent() override;
    void beginUpGrade() override;
    void endUpGrade() override;
    void resumeTimeEvent(int flag, const KXTimeStamp& stamp) override;
    void menuEventHandler(int menuType) override;
    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst; }
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
    void setupTileView() override;

private:
    int m_researchType = 0;
    KXTimeStamp m_savedStamp;
};
