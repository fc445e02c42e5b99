#pragma once

#include "engine/base/Selectors.h"
#include "shell/KXUILayer.h"

struct KXStageData;
struct KXUnlockData;
class KXStaticObject;
namespace engine {
class LabelBMFont;
class LabelTTF;
class MenuItemSprite;
class Sprite;
}  // namespace engine

// The stage's card that slides up from the bottom when a marker is pressed: name, description, rewards, stars,
// the enemy's portrait, what clearing the stage unlocks, and the start button.
class KXStageInfoLayer : public KXUILayer {
public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr int kStartButtonTag = 1;
    static constexpr int kUnlockBoxTag = 2;
    static constexpr int kPortraitTag = 3;

    // How a building's camp object sits in an unlock preview.
    struct BuildingPreview {
        float anchorY;
        float scale;
    };
    static BuildingPreview buildingPreview(int buildingType);
    // The camp object of an unlocked building, placed as its preview wants; null for a type no kind makes.
    static KXStaticObject* createBuildingPreview(const KXUnlockData& unlock);

    // The start button calls the selector of the target with the button; its user data points at the stage id.
    static KXStageInfoLayer* create(int touchPriority, engine::Ref* target, engine::SEL_MenuHandler startSelector);

    KXStageInfoLayer(int touchPriority, engine::Ref* target, engine::SEL_MenuHandler startSelector);

    bool init() override;

    void setStageInfo(const KXStageData& stage);
    void setStageInfo(const KXStageData& stage, bool isUnit, const KXUnlockData& unlock);
    void moveOutside();

    bool onTouchBegan(engine::Touch* touch) override;

    int getStageId() const { return m_stageId; }
    engine::MenuItemSprite* getStartButton() const { return m_startButton; }
    engine::Node* getPanel() const { return m_panel; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::Node* getUnlockBox() const;
    engine::Node* getRewardIcon(int index) const { return m_rewards[index]; }
    int getLitStarCount() const;

private:
    void buildPanel();
    void buildRewards();
    void buildStars();
    engine::Node* createUnlockBox(bool isUnit, const KXUnlockData& unlock) const;
    void showPortrait(int iconId);

    engine::Ref* m_target;
    engine::SEL_MenuHandler m_startSelector;
    int m_stageId = 0;
    engine::Node* m_panel = nullptr;
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::LabelTTF* m_descriptionLabel = nullptr;
    engine::Node* m_rewards[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::LabelBMFont* m_rewardCounts[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::Sprite* m_stars[3] = {nullptr, nullptr, nullptr};
    engine::MenuItemSprite* m_startButton = nullptr;
};
