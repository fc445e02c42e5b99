/*
 * Lists the player's hero camps and sends the request that puts the chosen hero into one of them.
 * The view keeps ids instead of object pointers and looks them up at each use, so a hero or camp
 * that has gone simply yields null. A press travels from the row's button through its tag to
 * HeroSetView::heroSet, which allows one request at a time; the response ends the waiting state.
 */
#include "Hero/View/HeroSetView.h"

#include <cstdio>

#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroListCell.h"
#include "Hero/View/HeroSetCamp.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiHero.h"
#include "core/KXCampObject.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"

// Requests name this view as their receiver, so the outstanding ones are discarded before it goes.
HeroSetView::~HeroSetView() {
    m_requests.discardAll();
}

void HeroSetView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    createQuitMenu();
}

bool HeroSetView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "hero") return KX_BIND_LAYOUT_MEMBER(m_heroCell, node);
    const KXLayoutMember<HeroSetCamp> rows[] = {{"camp1", &m_rows[0]},
                                                {"camp2", &m_rows[1]},
                                                {"camp3", &m_rows[2]},
                                                {"camp4", &m_rows[3]},
                                                {"camp5", &m_rows[4]}};
    return KX_BIND_LAYOUT_TABLE(rows, memberName, node);
}

// A null hero leaves the id empty: the camps are still listed, but presses do nothing. The camp
// list is a snapshot, and camps added later appear after the next call.
void HeroSetView::setHeroData(const Tovin::HeroData* hero) {
    m_hero = hero ? hero->id : std::string();
    m_camps.clear();
    for (const KXCampObject* camp : KXUserStatus::sharedStatus()->getHeroCamps()) m_camps.push_back(camp->getTileID());
    updateView();
}

const KXCampObject* HeroSetView::registeredCamp(const std::string& buildingId) {
    // An empty id matches nothing, not even a camp whose own id is empty.
    if (buildingId.empty()) return nullptr;
    for (const KXCampObject* camp : KXUserStatus::sharedStatus()->getHeroCamps()) {
        if (camp->getTileID() == buildingId) return camp;
    }
    return nullptr;
}

const Tovin::HeroData* HeroSetView::hero() const {
    return m_hero.empty() ? nullptr : Tovin::HeroDataManager::Instance()->getHeroByUniqueId(m_hero);
}

// The index refers to the snapshot, so a row keeps its camp when another one disappears. With
// camps a, b and c, losing b makes index 1 null while index 2 still means c.
const KXCampObject* HeroSetView::campAt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_camps.size()
               ? registeredCamp(m_camps[static_cast<std::size_t>(index)])
               : nullptr;
}

void HeroSetView::updateView() {
    if (m_heroCell && hero()) m_heroCell->updateCell(hero(), 1);
    for (int i = 0; i < kRows; ++i) {
        if (!m_rows[i]) continue;
        const KXCampObject* camp = campAt(i);
        m_rows[i]->setVisible(camp != nullptr);
        if (camp) m_rows[i]->setCamp(camp, i, this);
    }
}

void HeroSetView::heroSet(int index) {
    const KXCampObject* camp = campAt(index);
    const Tovin::HeroData* shown = hero();
    // Both lookups are repeated at the press, since the hero or camp may have gone since the rows
    // were filled. A press while a request is pending is dropped, so it is not sent twice.
    if (!shown || !camp || m_requests.isPending()) return;
    m_targetCamp = camp->getTileID();
    KXApiHero::setHeroToMap(shown->id, camp->getTileX(), camp->getTileY(), this,
                            api_response_selector(HeroSetView::receiveResponseForSetHero));
    // Must directly follow the send, because it records whichever request was sent last.
    m_requests.addLastSent();
    if (KXMainGameLayer* layer = KXMainGameLayer::sharedMainGameLayer()) layer->startConnect();
}

void HeroSetView::receiveResponseForSetHero(KXNetwork*, KXApi::ResponseData* response) {
    if (response) m_requests.forget(response->request.sequence);
    // Balances the startConnect made after sending, with or without a response object.
    if (KXMainGameLayer* layer = KXMainGameLayer::sharedMainGameLayer()) layer->stopConnect();
}

bool HeroSetCamp::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "campLabel") return KX_BIND_LAYOUT_MEMBER(m_campLabel, node);
    if (memberName == "item") return KX_BIND_LAYOUT_MEMBER(m_item, node);
    return false;
}

engine::SEL_MenuHandler HeroSetCamp::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "heroSet") return menu_selector(HeroSetCamp::heroSet);
    return nullptr;
}

void HeroSetCamp::setCamp(const KXCampObject* camp, int index, HeroSetView* view) {
    m_view = view;
    // The tag carries the row's index to heroSet, so it must stay the same index that campAt
    // understands.
    if (m_item) m_item->setTag(index);
    if (!camp || !m_campLabel) return;
    const std::string name = KXLocalizedString::getBuildingNameByID(camp->getType());
    // The longest text, with two eleven-character numbers, takes 28 characters and the terminator,
    // so it fits. A camp at 12 and 7 adds ", (12, 7)" to its name, and the joined text is then cut
    // to the label's limit.
    char tile[32];
    std::snprintf(tile, sizeof tile, ", (%d, %d)", camp->getTileX(), camp->getTileY());
    m_campLabel->setString(KXLocalizedString::truncatedText(name + tile, kLabelLimit));
}

void HeroSetCamp::heroSet(engine::Ref* item) {
    // A null sender or one that is not a node gives null here and is ignored.
    auto* node = dynamic_cast<engine::Node*>(item);
    if (m_view && node) m_view->heroSet(node->getTag());
}
