#pragma once

#include <string>
#include <vector>

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"

class CardView;

// The results of an eleven-card draw as a grid, the rarest first, with one of them shown large.
class ElevenLotteryView : public KXUICardLayer,
                          public engine::LayoutMemberAssigner,
                          public engine::LayoutSelectorResolver,
                          public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -120;
    static constexpr int kResultCount = 11;

    static ElevenLotteryView* create() { return engine::createWithInit<ElevenLotteryView>(); }

    ElevenLotteryView() : KXUICardLayer(kTouchPriority) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Keeps its own copy of the list (the records are not owned).
    void setLotteryResults(const std::vector<Tovin::CardManager::CardData*>& cards);
    // The button with tag n shows result n - 1 large.
    void pushCard(engine::Ref* sender);

    const std::vector<Tovin::CardManager::CardData*>& getResults() const { return m_results; }
    CardView* getResult(int index) const { return index >= 0 && index < kResultCount ? m_resultViews[index] : nullptr; }
    CardView* getCardView() const { return m_cardView; }

private:
    CardView* m_resultViews[kResultCount] = {};
    CardView* m_cardView = nullptr;
    std::vector<Tovin::CardManager::CardData*> m_results;
};

KX_LAYOUT_LOADER(ElevenLotteryViewLoader, ElevenLotteryView, engine::LayerLoader)
