/*
 * Keeps a market list of at most one row and puts an arrow on its cell whenever the table asks for
 * that cell. The row comes from a grade 1 lookup of the building type given to the constructor,
 * and a failed lookup leaves the cell count at 0.
 */
#include "story/TutorialOneRowMarketView.h"

#include "shell/KXIndicator.h"

namespace {

constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";
constexpr float kArrowInset = 85.0f;

}  // namespace

void TutorialOneRowMarketView::setupDataSource() {
    m_entries.clear();
    if (const auto* record = KXGameParameter::sharedParameter()->getBuildingData(m_buildingType, 1))
        m_entries.push_back(record);
    m_cellCount = static_cast<int>(m_entries.size());
}

engine::TableViewCell* TutorialOneRowMarketView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = KXUIMarketViewLayer::tableCellAtIndex(table, idx);
    // A cell handed back a second time would otherwise collect another arrow.
    cell->removeChildByTag(kArrowTag, true);
    if (KXIndicator* arrow = KXIndicator::createWithFileName(kArrowImage, KXIndicator::kDown)) {
        arrow->setPosition(engine::Point(kCellWidth - kArrowInset, kCellHeight / 2.0f));
        arrow->setDirection(KXIndicator::kLeft);
        cell->addChild(arrow, m_arrowZOrder, kArrowTag);
        arrow->run();
    }
    return cell;
}

bool TutorialOneRowMarketView::isBuildingEnabled() const {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    return !parameter->isBuildingLocked(m_buildingType, 1) && parameter->isSatisfyCastle(m_buildingType, 0) &&
           parameter->hasMarginBuildCap(m_buildingType);
}
