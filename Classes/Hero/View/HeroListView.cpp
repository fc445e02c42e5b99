/*
 * Runs the scrolling hero row for two sources: the player's own heroes and the results of a draw.
 * Loading swaps the layout's scroll view for a table that has this view as its data source;
 * setListType then picks the source and reloads. The table asks for a count and for cells, and
 * heroAt turns a row index into a record from the chosen source. Button presses come back with the
 * row index as the item's tag, and the set, replace or remove action goes to the controller.
 */
#include "Hero/View/HeroListView.h"

#include "Hero/HeroController.h"
#include "Hero/View/HeroListCell.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroData.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXSortNode.h"
#include "shell/KXTableView.h"
#include "shell/LayoutLoader.h"

namespace {

// Passed to getDoneBuildCount, whose answer packs two counts into one int.
constexpr int kHeroCampCount = 10001;
const engine::Point kReturnButtonPosition(25.0f, 622.0f);
// The position in this array is the index handed to sortRequest. It must hold kSortEntries texts,
// since a missing one would be a null pointer.
const char* const kSortTexts[HeroListView::kSortEntries] = {"UI_CARD_LABEL_SORT_DAY", "UI_HERO_LIST_SORT_PARTY",
                                                            "UI_CARD_LABEL_SORT_LEVEL", "UI_CARD_LABEL_SORT_RARE"};

}  // namespace

// Runs its work once: a second call finds the table in place and returns.
void HeroListView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    if (m_tableView || !m_scrollView) return;
    // Read before the table exists, because cellSizeForTable answers with this value and the table
    // may ask as soon as it is created.
    m_cellSize = Tovin::LayoutLoader::getLayoutNodeSize(HeroListCell::kLayoutName);
    m_tableView = KXTableView::create(this, m_scrollView->getViewSize());
    if (!m_tableView) return;
    // Tall rows in one line, as the card lists scroll.
    m_tableView->setDirection(engine::ScrollView::Direction::Horizontal);
    Tovin::LayoutLoader::replaceScrollToTable(m_scrollView, m_tableView, kTouchPriority);
    // The scroll view only lent its size and place to the table, so the pointer is dropped after
    // the swap.
    m_scrollView = nullptr;
    if (KXScrollViewItem* item = KXScrollViewItem::create(m_tableView)) item->setTableDelegate(this);
    if (m_sortList) m_sortList->setDelegate(this);
}

bool HeroListView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "tableView") return KX_BIND_LAYOUT_MEMBER(m_scrollView, node);
    if (memberName == "sortList") return KX_BIND_LAYOUT_MEMBER(m_sortList, node);
    if (memberName == "limitLabel") return KX_BIND_LAYOUT_MEMBER(m_limitLabel, node);
    return false;
}

// The rows have no resolver of their own, so their two buttons are answered here, by the view
// passed in when a row is created.
engine::SEL_MenuHandler HeroListView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "pushInfo") return menu_selector(HeroListView::pushInfo);
    if (name == "pushSet") return menu_selector(HeroListView::pushSet);
    return nullptr;
}

void HeroListView::setListType(int type) {
    m_listType = type;
    // The result list gets a return button and loses sorting, as its order is that of the draw
    // results.
    if (type == kResultList) {
        createReturnMenu()->setPosition(kReturnButtonPosition);
        if (m_sortList) m_sortList->setVisible(false);
    } else if (m_sortList) {
        m_sortList->setCurrentLabel();
    }
    reloadView();
}

void HeroListView::reloadView() {
    if (m_limitLabel) {
        const int count = KXGameParameter::sharedParameter()->getDoneBuildCount(kHeroCampCount);
        const std::string& text = KXLocalizedString::get("UI_HERO_SET_COUNT");
        // The inner call runs first and puts in the high 16 bits, the outer one the low 16 bits. A
        // count of 196613 (3 * 65536 + 5) gives 3, then 5.
        m_limitLabel->setString(KXLocalizedString::replaceWithNumber(
            KXLocalizedString::replaceWithNumber(text, count >> 16), count & 0xFFFF));
    }
    if (m_tableView) m_tableView->reloadData();
}

const Tovin::HeroData* HeroListView::heroAt(int index) const {
    Tovin::HeroController* controller = getHeroController();
    // Negative indexes must go before the cast below, which would turn them into huge unsigned
    // values.
    if (!controller || index < 0) return nullptr;
    if (m_listType == kResultList) {
        const auto& results = controller->getResults();
        return static_cast<std::size_t>(index) < results.size() ? results[static_cast<std::size_t>(index)].hero
                                                                : nullptr;
    }
    return getHeroManager()->getHeroByIndex(index);
}

engine::Size HeroListView::cellSizeForTable(engine::TableView*) {
    return m_cellSize;
}

unsigned int HeroListView::numberOfCellsInTableView(engine::TableView*) {
    Tovin::HeroController* controller = getHeroController();
    if (!controller) return 0;
    if (m_listType == kResultList) return static_cast<unsigned int>(controller->getResults().size());
    return static_cast<unsigned int>(getHeroManager()->getHeroCount());
}

engine::TableViewCell* HeroListView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // A null or foreign cell both come out of the cast as null, and a new row is then built from
    // the layout.
    auto* cell = dynamic_cast<HeroListCell*>(table->dequeueCell());
    if (!cell) {
        cell =
            dynamic_cast<HeroListCell*>(Tovin::LayoutLoader::createNodeByLayoutName(HeroListCell::kLayoutName, this));
    }
    // If the layout cannot be built, the table still gets a plain cell.
    if (!cell) return engine::TableViewCell::create();
    const int index = static_cast<int>(idx);
    const Tovin::HeroData* hero = heroAt(index);
    // Both branches set mode and selection, because a reused row carries the state of its last
    // index.
    if (m_listType == kHeroList) {
        const Tovin::HeroData* target = getHeroController() ? getHeroController()->getReplaceTargetData() : nullptr;
        cell->setIsForSet(true, target != nullptr);
        cell->setIsSelected(target && hero && target->id == hero->id);
    } else {
        cell->setIsForSet(false, false);
        cell->setIsSelected(false);
    }
    // Must follow setIsForSet, whose flags decide how the set button looks. The index becomes the
    // tag that pushInfo and pushSet read back.
    cell->updateCell(hero, index);
    return cell;
}

void HeroListView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    // Touching a row acts like its set button; in the result list it does nothing.
    if (m_listType != kHeroList || !cell) return;
    sendSet(static_cast<int>(cell->getIdx()));
}

void HeroListView::pushInfo(engine::Ref* item) {
    auto* node = dynamic_cast<engine::Node*>(item);
    Tovin::HeroController* controller = getHeroController();
    if (!node || !controller) return;
    if (const Tovin::HeroData* hero = heroAt(node->getTag())) controller->showHeroInfoView(hero);
}

void HeroListView::pushSet(engine::Ref* item) {
    if (auto* node = dynamic_cast<engine::Node*>(item)) sendSet(node->getTag());
}

// Shared by the button and the row touch. It indexes the manager's list, not the draw results.
void HeroListView::sendSet(int index) {
    Tovin::HeroController* controller = getHeroController();
    const Tovin::HeroData* hero = controller && index >= 0 ? getHeroManager()->getHeroByIndex(index) : nullptr;
    if (!hero) return;
    // Removal is tested first, so a hero already on the map is taken off even while a replace
    // target is chosen.
    if (KXUserStatus::sharedStatus()->isHeroSet(hero->id)) {
        controller->removeHeroFromMap(hero);
    } else if (controller->getReplaceTargetData()) {
        controller->replaceHero(hero);
    } else if (hero->getData() && KXGameParameter::sharedParameter()->hasMarginBuildCap(hero->getData()->HeroCampId)) {
        controller->putHero(hero);
    }
}

void HeroListView::addToTableView(engine::Node* node) {
    if (m_tableView && node) m_tableView->addChild(node, 1, kTableChildTag);
}

void HeroListView::returnLayer() {
    if (Tovin::HeroController* controller = getHeroController()) controller->endSelectSubView(this);
}

std::string HeroListView::getSortText(int index) {
    return index >= 0 && index < kSortEntries ? KXLocalizedString::get(kSortTexts[index]) : std::string();
}

int HeroListView::getSortType() {
    return getHeroManager()->getSortType();
}

// Forwards the index without reloading; a new order shows after the next reloadView.
void HeroListView::sortRequest(int index) {
    if (Tovin::HeroController* controller = getHeroController()) controller->sortHeroList(index);
}
