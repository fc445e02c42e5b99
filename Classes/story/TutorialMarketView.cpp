/*
 * Shows the shop list with its ways out removed and scrolled to the building the tutorial wants.
 * The tutorial object decides which entry is the target, and the scrolling, the arrow and the
 * touch check all ask it. Touching the target only sends an event; the placing itself is not begun
 * here.
 */
#include "story/TutorialMarketView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXTableView.h"
#include "story/KXTutorial.h"
#include "story/TutorialView.h"

TutorialMarketView* TutorialMarketView::create(ShopType type, KXTutorial* tutorial) {
    auto* view = new TutorialMarketView(type, tutorial);
    // A view that fails init has not been autoreleased yet, so it is deleted by hand.
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool TutorialMarketView::init() {
    if (!KXUIMarketViewLayer::init()) return false;
    // The tutorial leaves the list only by choosing its building.
    getDefaultMenu()->removeChildByTag(kQuitMenuTag, true);
    getDefaultMenu()->removeChildByTag(kReturnMenuTag, true);
    // Comes after the base init, because it needs the entries and the table.
    scrollToTarget();
    return true;
}

int TutorialMarketView::getTargetIndex() const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_tutorial->isTargetBuilding(m_entries[i]->TypeId)) return static_cast<int>(i);
    }
    return -1;
}

void TutorialMarketView::scrollToTarget() {
    const int index = getTargetIndex();
    if (index < 0) return;
    const float content = m_tableView->getContentSize().width;
    const float view = m_tableView->getViewSize().width;
    // The offset stops where the content ends. With cells 300 wide, content 1500 and a view of
    // 1200, index 2 asks for 600 but gets 300; content narrower than the view gives 0.
    const float offset = std::min(index * kCellWidth, std::max(0.0f, content - view));
    m_tableView->setContentOffset(engine::Point(-offset, 0.0f));
}

engine::TableViewCell* TutorialMarketView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = KXUIMarketViewLayer::tableCellAtIndex(table, idx);
    // Clears an arrow left from the cell's earlier use, which could otherwise point at the wrong
    // building.
    cell->removeChildByTag(kArrowTag, true);
    const bool target = idx < m_entries.size() && m_tutorial->isTargetBuilding(m_entries[idx]->TypeId);
    // The target has its arrow only during sub-state 1.
    if (!target || m_tutorial->getSubState() != 1) return cell;
    if (KXIndicator* arrow = KXIndicator::createWithFileName(TutorialView::kArrowImage, KXIndicator::kDown)) {
        arrow->setPosition(engine::Point(kCellWidth - 85.0f, kCellHeight / 2.0f));
        arrow->setDirection(KXIndicator::kLeft);
        cell->addChild(arrow, kArrowZOrder, kArrowTag);
        arrow->run();
    }
    return cell;
}

void TutorialMarketView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const unsigned int idx = cell->getIdx();
    // Touches on other buildings end here, and the base class's handling is not called even for
    // the target.
    if (idx >= m_entries.size() || !m_tutorial->isTargetBuilding(m_entries[idx]->TypeId)) return;
    engine::Log::info("tutorial: shop cell %u", idx);
    KXTutorial::notify(KXTutorial::kEventStartPlacing);
}
