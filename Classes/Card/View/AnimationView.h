#pragma once

#include <vector>

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class Animation;
class MenuItemImage;
class Sprite;
}  // namespace engine

class CardDetailsView;
class CardView;

// The card lottery draw animation: a book opens page by page, a flash, then one cut-in for each drawn card with
// the caption of its rarity. A single card's details stay until the close control; the eleven cards hand over to
// the result list.
class AnimationView : public KXUICardLayer, public engine::LayoutMemberAssigner, public engine::LayoutSelectorResolver {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kPageCount = 11;
    static constexpr float kPageDelay = 0.15f;
    static constexpr float kPremiumScale = 2.5f;
    static constexpr float kPageScale = 5.0f;

    enum GachaType { kNormalGacha = 0, kPremiumGacha = 1, kSeveralGacha = 2, kElevenGacha = 3 };

    static AnimationView* create() { return engine::createWithInit<AnimationView>(); }

    AnimationView() : KXUICardLayer(kTouchPriority) {}
    ~AnimationView() override;

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_CallFuncN onResolveCallFuncSelector(engine::Ref* target, const std::string& name) override;
    void onEnter() override;
    void onExit() override;

    // Plays the drawn cards (not owned) and hands back to the controller at the end; with no card it hands back
    // at once.
    void startAnimation(int apiType, int gachaType, const std::vector<Tovin::CardManager::CardData*>& cards);

    void onBookOpenCallback(engine::Node* sender);
    void finishFlashTimelineCallback(engine::Node* sender);
    void finishCutInCardTimelineCallback(engine::Node* sender);
    void playEntranceSound(engine::Node* sender);
    void playGetSound(engine::Node* sender);

    int getGachaType() const { return m_gachaType; }
    std::size_t getNextIndex() const { return m_nextIndex; }
    engine::Sprite* getRareCaptionSprite() const { return m_rareCaptionSprite; }
    CardView* getCardView() const { return m_cardView; }
    CardDetailsView* getCardDetailsView() const { return m_cardDetailsView; }
    // Shown with a single card's details; it closes the view through the controller.
    engine::MenuItemImage* getCloseMenu() const { return m_closeMenu; }
    // The flash of the latest cut-in, a child of the view; null before the first.
    engine::Node* getFlashEffect() const { return m_flashEffect; }

private:
    bool isPremiumLook() const { return m_gachaType == kPremiumGacha || m_gachaType == kElevenGacha; }
    void runTimeline(const char* name);
    void showCaption(int rarity);

    CardView* m_cardView = nullptr;
    CardDetailsView* m_cardDetailsView = nullptr;
    engine::Sprite* m_rareCaptionSprite = nullptr;
    engine::Sprite* m_magicCircleSprite = nullptr;
    engine::Sprite* m_circleLightSprite = nullptr;
    engine::Sprite* m_backgroundSprite = nullptr;
    engine::Sprite* m_backgroundCoverSprite = nullptr;
    engine::MenuItemImage* m_closeMenu = nullptr;
    engine::Node* m_flashEffect = nullptr;
    int m_gachaType = kNormalGacha;
    int m_apiType = 0;
    const std::vector<Tovin::CardManager::CardData*>* m_cards = nullptr;
    std::size_t m_nextIndex = 0;
    engine::Animation* m_pageAnimation = nullptr;  // retained
    bool m_flagRaised = false;
};

KX_LAYOUT_LOADER(AnimationViewLoader, AnimationView, engine::LayerLoader)
