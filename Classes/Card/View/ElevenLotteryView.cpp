/*
 * Sorts a draw's cards by rarity and hands them to the bound grid views in that order. The same
 * sorted list, m_results, serves the grid and the button handler, so a button's tag picks the card
 * its grid place shows. The layout has to bind the views before the results are set, because an
 * unbound view is skipped.
 */
#include "Card/View/ElevenLotteryView.h"

#include <algorithm>

#include "Card/View/CardView.h"
#include "engine/node/Node.h"

bool ElevenLotteryView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "cardView") return KX_BIND_LAYOUT_MEMBER(m_cardView, node);
    for (int i = 0; i < kResultCount; ++i) {
        if (memberName == "result" + std::to_string(i + 1)) return KX_BIND_LAYOUT_MEMBER(m_resultViews[i], node);
    }
    return false;
}

engine::SEL_MenuHandler ElevenLotteryView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this || name != "pushCard") return nullptr;
    return menu_selector(ElevenLotteryView::pushCard);
}

void ElevenLotteryView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    if (m_cardView) m_cardView->setCardData(&Tovin::CardManager::EmptyCard);
}

void ElevenLotteryView::setLotteryResults(const std::vector<Tovin::CardManager::CardData*>& cards) {
    m_results = cards;
    // Stable, so cards that compare equal keep the order they were drawn in.
    std::stable_sort(m_results.begin(), m_results.end(), Tovin::CardManager::compRarity);
    for (int i = 0; i < kResultCount; ++i) {
        // With fewer than eleven results the remaining views keep what they showed before.
        if (m_resultViews[i] && static_cast<std::size_t>(i) < m_results.size()) {
            m_resultViews[i]->setCardData(m_results[i]);
        }
    }
    if (m_cardView && !m_results.empty()) m_cardView->setCardData(m_results.front());
}

void ElevenLotteryView::pushCard(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node || !m_cardView) return;
    // Tags count from 1: tag 3 gives index 2, while tag 0 gives -1 and is ignored.
    const int index = node->getTag() - 1;
    if (index >= 0 && index < kResultCount && static_cast<std::size_t>(index) < m_results.size()) {
        m_cardView->setCardData(m_results[index]);
    }
}
