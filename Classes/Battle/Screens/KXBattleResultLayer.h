/*
 * Declares the layer that presents a finished battle, with its timing kept in named constants. The
 * class implements the layout interfaces, so nodes of a loaded layout can be matched to its
 * members by name, and startResultLayer() receives the battle record and the screen it belongs to.
 * The private steps take no arguments beyond the delay helper's, so they work from shared members:
 * the record, the sprites and labels, and the m_skipped and m_levelUpShown flags. The public
 * getters expose that state for reading.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// This header uses these types through pointers, so declarations are enough and the battle headers
// are not pulled in. Code that calls a method on a returned pointer has to include the full type
// itself.
class KXBattleMenuLayer;
class KXBattleState;
namespace engine {
class LabelBMFont;
class LabelTTF;
class MenuItemSprite;
class ScrollView;
class Sprite;
}  // namespace engine

// The result card over the blurred battle: the stars, the destruction counting up, the win or lose logo, the loot
// and trophies, the units spent, a level-up when the player's level rose, and the home button. A tap shows the
// final state at once.
class KXBattleResultLayer : public KXUILayer,
                            public engine::LayoutMemberAssigner,
                            public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr float kFirstStepDelay = 1.0f;
    // Half of the growth time below, so stars started this far apart overlap: starts at 0, 0.25
    // and 0.5 s finish growing at 0.5, 0.75 and 1.0 s.
    static constexpr float kStarInterval = 0.25f;
    static constexpr float kStarGrowSeconds = 0.5f;
    // At this rate a count to 45 percent lasts 0.45 s and a full 100 percent lasts 1 s.
    static constexpr float kSecondsPerPercent = 0.01f;
    static constexpr float kLogoDelay = 0.1f;
    static constexpr float kWinEndDelay = 1.3f;
    static constexpr float kLoseEndDelay = 1.0f;
    static constexpr int kCountUpTag = 100;
    static constexpr int kUnitTypeCount = 14;

    static KXBattleResultLayer* create() { return engine::createWithInit<KXBattleResultLayer>(); }

    KXBattleResultLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    bool init() override;

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onTouchBegan(engine::Touch* touch) override;

    // The screen outlives its result layer, which is its child.
    void startResultLayer(KXBattleState* state, KXBattleMenuLayer* screen);
    void pushResultMenu(engine::Ref* sender);
    void enableLayer() override;
    void disableLayer() override;
    int getDestructionStarCount() const;

    KXBattleState* getBattleState() const { return m_state; }
    KXBattleMenuLayer* getScreen() const { return m_screen; }
    bool isSkipped() const { return m_skipped; }
    bool isLevelUpShown() const { return m_levelUpShown; }
    engine::MenuItemSprite* getHomeButton() const { return m_homeButton; }
    // The index is not checked: it must be 0, 1 or 2, the slots of m_stars. The result is null
    // while that slot has not been filled.
    engine::Sprite* getStar(int i) const { return m_stars[i]; }
    engine::Sprite* getWinSprite() const { return m_winSprite; }
    engine::Sprite* getLoseSprite() const { return m_loseSprite; }
    engine::Sprite* getElixirLine() const { return m_elixirLine; }
    engine::LabelBMFont* getDestroyRateLabel() const { return m_destroyRateLabel; }
    engine::LabelBMFont* getRewardKarmaLabel() const { return m_rewardKarmaLabel; }
    engine::LabelBMFont* getRewardCoinLabel() const { return m_rewardCoinLabel; }
    engine::ScrollView* getUnitsView() const { return m_unitsView; }

private:
    // The step is taken by value and so owns its captures, but a captured this stays a plain
    // pointer: the layer must still exist when the step runs.
    void after(float seconds, std::function<void()> step);
    void showUnitsSpent();
    void showRewards();
    void startStarAnimation();
    void startDestructionAnimation();
    void showWinLogo();
    void showLoseLogo();
    void endStep();
    void checkLevelUp();
    void skip();

    bool m_skipped = false;
    bool m_levelUpShown = false;
    float m_starScale = 1.0f;
    // Plain pointers that start null, as do the node pointers below, so the getters can return
    // null on a layer that has not been filled.
    KXBattleMenuLayer* m_screen = nullptr;
    KXBattleState* m_state = nullptr;
    engine::LabelTTF* m_headingLabel = nullptr;
    engine::LabelTTF* m_damageLabel = nullptr;
    engine::LabelTTF* m_rewardLabel = nullptr;
    engine::LabelTTF* m_rewardCoinTitleLabel = nullptr;
    engine::LabelTTF* m_rewardEtherTitleLabel = nullptr;
    engine::LabelTTF* m_rewardKarmaTitleLabel = nullptr;
    engine::LabelTTF* m_usedCharacterLabel = nullptr;
    engine::LabelTTF* m_rewardElixirTitleLabel = nullptr;
    engine::LabelBMFont* m_destroyRateLabel = nullptr;
    engine::LabelBMFont* m_rewardCoinLabel = nullptr;
    engine::LabelBMFont* m_rewardEtherLabel = nullptr;
    engine::LabelBMFont* m_rewardKarmaLabel = nullptr;
    engine::LabelBMFont* m_rewardElixirLabel = nullptr;
    engine::Sprite* m_stars[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* m_winSprite = nullptr;
    engine::Sprite* m_loseSprite = nullptr;
    engine::Sprite* m_elixirLine = nullptr;
    engine::MenuItemSprite* m_homeButton = nullptr;
    engine::ScrollView* m_unitsView = nullptr;
};

KX_LAYOUT_LOADER(KXBattleResultLoader, KXBattleResultLayer, engine::LayerLoader)
