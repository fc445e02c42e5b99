#pragma once

#include "camp/KXBaseCampMap.h"
#include "camp/KXSettingTile.h"

class KXTutorial;
class TutorialView;

// The tutorial camp: only the step's target building opens its menu, placing and building follow the tutorial's
// events, and a building the tutorial starts finishes only when the tutorial says so.
class TutorialBaseCamp : public KXBaseCampMap {
public:
    static TutorialBaseCamp* create(KXTutorial* tutorial);

    KXTutorial* getTutorial() const { return m_tutorial; }

    void setMovingMode(int x, int y, int menuEntry) override;
    void setSettingMode(int type, KXTileCoord tile) override;
    // The new building under construction, null when there is no free builder (the popup says so) or no room.
    KXStaticObject* constructionBuilding(int type, KXTileCoord tile);
    // The building of the open menu finishes at once.
    void finishConstruction();

    void onTouchesBegan(engine::Set* touches) override;
    void onEnter() override;
    void onExit() override;

protected:
    KXSettingTile* createSettingTile() override;

private:
    explicit TutorialBaseCamp(KXTutorial* tutorial) : m_tutorial(tutorial) {}
    TutorialView* view() const;

    KXTutorial* m_tutorial;
};

// The placing overlay of the tutorial: there is no cancelling, and OK tells the tutorial, which builds.
class TutorialSettingTile : public KXSettingTile {
public:
    static TutorialSettingTile* create(KXBaseCampMap* map) { return createOverlay<TutorialSettingTile>(map); }
    explicit TutorialSettingTile(KXBaseCampMap* map) : KXSettingTile(map) {}

    void pushOKMenu(engine::Ref* sender) override;
    void pushCancelMenu(engine::Ref* sender) override;
};
