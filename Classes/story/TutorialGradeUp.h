#pragma once

#include "camp/KXUIInfoLayer.h"

class KXTutorial;
class TutorialBaseCamp;

// The upgrade panel of the tutorial: it stays until the upgrade is started, and starting it needs no builder
// popup or request; the tutorial finishes the upgrade when the player asks.
class TutorialGradeUp : public KXUIGradeUpLayer {
public:
    static constexpr int kArrowZOrder = 3;

    static TutorialGradeUp* create(KXStaticObject* building, KXTutorial* tutorial, TutorialBaseCamp* camp);

    bool isEnableRemoveByBack() override { return false; }
    void pushUpgrade(engine::Ref* sender) override;

private:
    TutorialGradeUp(KXStaticObject* building, KXTutorial* tutorial, TutorialBaseCamp* camp)
        : KXUIGradeUpLayer(building), m_tutorial(tutorial), m_camp(camp) {}
    bool init() override;

    KXTutorial* m_tutorial;
    TutorialBaseCamp* m_camp;  // the camp of the building, alive while the panel is
    bool m_started = false;
};
