#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/ui/MenuItem.h"

struct KXStageData;
namespace engine {
class LabelTTF;
class Node;
class Sprite;
}  // namespace engine

// A stage marker's button: it blinks itself enabled when its stage opens.
class KXMenuItemSpriteWorldStage : public engine::MenuItemSprite {
public:
    static constexpr float kBlinkInterval = 0.05f;
    static constexpr int kBlinkToggles = 4;

    static KXMenuItemSpriteWorldStage* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                              engine::Ref* target, engine::SEL_MenuHandler selector);

    void switchEnable();
    void startUnlockAnimation();

private:
    void toggleOnce(float dt);
    int m_togglesLeft = 0;
};

// One marker place of a world's layout and the stage it shows. The path dots lead to this marker from the one
// before; the record keeps them (and its button, name label and bubble) alive while the world holds it.
class KXWorldMapStage {
public:
    static constexpr float kDotFirstDelay = 0.5f;
    static constexpr float kDotStep = 0.2f;

    KXWorldMapStage() = default;
    ~KXWorldMapStage();
    KXWorldMapStage(const KXWorldMapStage&) = delete;
    KXWorldMapStage& operator=(const KXWorldMapStage&) = delete;

    void setStageInfo(const KXStageData& stage);
    void setLocked(bool locked);
    // Shows the path dots one after another, then blinks the button and calls back.
    void startUnlockAnimation(engine::Node* layer, engine::Ref* target, engine::SEL_CallFunc callback);

    void addDot(engine::Sprite* dot);
    void setButton(KXMenuItemSpriteWorldStage* button);
    void setNameLabel(engine::LabelTTF* label);
    void setBubble(engine::Sprite* bubble);
    void addLink(int number) { m_links.push_back(number); }
    void clearStage();

    int number = 0;
    int stageId = 0;
    engine::Point position;
    bool unlocked = false;
    bool extra = false;
    int stars = 0;

    const std::vector<int>& getLinks() const { return m_links; }
    const std::vector<engine::Sprite*>& getDots() const { return m_dots; }
    KXMenuItemSpriteWorldStage* getButton() const { return m_button; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::Sprite* getBubble() const { return m_bubble; }

private:
    std::vector<int> m_links;
    std::vector<engine::Sprite*> m_dots;  // retained
    KXMenuItemSpriteWorldStage* m_button = nullptr;
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::Sprite* m_bubble = nullptr;
};
