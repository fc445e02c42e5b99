#pragma once

#include <string>

#include "UILayer/KXGiftInfo.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class GLProgram;
class LabelTTF;
class Sprite;
}  // namespace engine

// One treasure box of the login bonus grid: closed, chosen, then revealed bright (opened) or grey (not opened).
class LoginBonusTreasure : public engine::Node,
                           public engine::LayoutMemberAssigner,
                           public engine::LayoutNodeLoadedListener {
public:
    static constexpr const char* kLayoutName = "LoginBonusTreasure";
    static constexpr const char* kDefaultTimeline = "Default Timeline";
    static constexpr int kShineZOrder = 10;

    static LoginBonusTreasure* create() { return engine::createWithInit<LoginBonusTreasure>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Shows the content; a lucky box bursts open after the delay (at once for 0), the others turn grey after it.
    void openTreasure(const KXGiftInfo& gift, bool lucky, float delay);
    void _openLuckyEffect();
    void _openEffect(float dt);

    // The engine's luminance program, which the boxes that were not opened are drawn with.
    static engine::GLProgram* grayProgram();

    engine::Sprite* getSprite() const { return m_sprite; }
    engine::Node* getTreasure() const { return m_treasure; }
    engine::Sprite* getTreasureSprite() const { return m_treasureSprite; }
    engine::Sprite* getTreasureBaseSprite() const { return m_treasureBaseSprite; }
    engine::LabelTTF* getLabel() const { return m_label; }
    const KXGiftInfo& getGift() const { return m_gift; }
    bool isOpened() const { return m_opened; }
    bool isGray() const { return m_gray; }

private:
    void _openLuckyEffect(float) { _openLuckyEffect(); }

    engine::Sprite* m_sprite = nullptr;
    engine::LabelTTF* m_label = nullptr;
    engine::LabelTTF* m_labelS = nullptr;
    engine::Node* m_treasure = nullptr;
    engine::Sprite* m_treasureSprite = nullptr;
    engine::Sprite* m_treasureBaseSprite = nullptr;
    KXGiftInfo m_gift;
    bool m_selected = false;
    bool m_opened = false;
    bool m_gray = false;
};

KX_LAYOUT_LOADER(LoginBonusTreasureLoader, LoginBonusTreasure, engine::NodeLoader)
