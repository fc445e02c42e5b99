#pragma once

#include <string>
#include <vector>

#include "Hero/View/KXUIHeroLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class Sprite;
}  // namespace engine
namespace Tovin {
struct HeroLotResult;
}  // namespace Tovin
class HeroListCell;

// The full-screen hero draw animation: an opening effect, then one cut-in per drawn hero with its rarity's
// caption; after the last one the controller shows the results.
class HeroLotAnimation : public KXUIHeroLayer,
                         public engine::LayoutMemberAssigner,
                         public engine::LayoutSelectorResolver,
                         public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kBackdropZOrder = 5;
    static constexpr float kBackdropScale = 10.0f;

    static HeroLotAnimation* create() { return engine::createWithInit<HeroLotAnimation>(); }

    HeroLotAnimation() : KXUIHeroLayer(kTouchPriority) {}
    ~HeroLotAnimation() override;

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref*, const std::string&) override { return nullptr; }
    engine::SEL_CallFuncN onResolveCallFuncSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // The results are the controller's and stay its own.
    void startAnimation(bool premium, const std::vector<Tovin::HeroLotResult>* results);
    void startCutInCardTimeline(engine::Node* sender = nullptr);
    void animationInterruptCall(engine::Node* sender = nullptr);
    // Waits for the opening effect's loop to end.
    void update(float dt) override;

    int getShownCount() const { return m_shown; }
    engine::Node* getOpeningEffect() const { return m_openingEffect; }
    engine::Sprite* getRareCaption() const { return m_rareCaptionSprite; }
    HeroListCell* getHeroView() const { return m_heroView; }

private:
    void releaseOpeningEffect();

    engine::Sprite* m_rareCaptionSprite = nullptr;
    engine::Sprite* m_backgroundSprite = nullptr;
    HeroListCell* m_heroView = nullptr;
    bool m_premium = false;
    const std::vector<Tovin::HeroLotResult>* m_results = nullptr;
    int m_shown = 0;
    engine::Node* m_openingEffect = nullptr;  // retained
    bool m_holdsAppFlag = false;
};

KX_LAYOUT_LOADER(HeroLotAnimationLoader, HeroLotAnimation, engine::LayerLoader)
