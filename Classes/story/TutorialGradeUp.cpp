/*
 * Carries out the tutorial's building upgrade from a panel that has lost its quit button and
 * gained an arrow. One press pays for the next grade, starts the upgrade, puts the camp back in
 * its default mode and only then tells the tutorial, after which the panel closes.
 */
#include "story/TutorialGradeUp.h"

#include "camp/KXStaticObject.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "story/KXTutorial.h"
#include "story/TutorialBaseCamp.h"
#include "story/TutorialView.h"

TutorialGradeUp* TutorialGradeUp::create(KXStaticObject* building, KXTutorial* tutorial, TutorialBaseCamp* camp) {
    auto* panel = new TutorialGradeUp(building, tutorial, camp);
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool TutorialGradeUp::init() {
    // A null camp fails creation here, which is why pushUpgrade can use m_camp without checking
    // it.
    if (!m_camp || !KXUIGradeUpLayer::init()) return false;
    getDefaultMenu()->removeChildByTag(kQuitMenuTag, true);
    if (KXIndicator* arrow = KXIndicator::createWithFileName(TutorialView::kArrowImage, KXIndicator::kDown)) {
        arrow->setPosition(engine::Point(640.0f, 220.0f));
        addChild(arrow, kArrowZOrder);
        arrow->run();
    }
    return true;
}

void TutorialGradeUp::pushUpgrade(engine::Ref*) {
    const KXGameParameter::BuildingData* record = m_building->getBuildingData(m_building->getGrade() + 1);
    // The cost is read from the next grade's record: at grade 1 the grade 2 entry is charged.
    // Without such a record, or on a second press, nothing is spent.
    if (m_started || !record) return;
    m_started = true;
    KXUserStatus::sharedStatus()->consumeResource(record->BuildingCostType, record->BuildingCost);
    m_building->beginUpGrade();
    m_camp->setDefaultMode();
    m_camp->removeFromEventScheduler(m_building);
    engine::Log::info("tutorial: upgrading building %d", m_building->getType());
    // The event moves the step on first: quitting releases this panel.
    retain();
    KXTutorial::notify(KXTutorial::kEventUpgraded);
    quitLayer();
    release();
}
