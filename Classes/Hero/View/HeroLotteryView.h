#pragma once

#include <string>

#include "Hero/View/KXUIHeroLayer.h"
#include "engine/base/Selectors.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class MenuItemImage;
class Sprite;
}  // namespace engine
class HeroBannerNode;

// A hero lottery tab: the premium page (single draw for gems, the eleven draw, the first rare offer and its
// countdown, the web-page button) or the normal page (single draw for lottery points), with the player's gems and
// points, the prices and five banners.
class HeroLotteryView : public KXUIHeroLayer, public engine::LayoutMemberAssigner {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr int kWebViewTag = 1234;
    static constexpr int kTimeLimitZOrder = 100;
    static constexpr float kTimeLimitFontSize = 18.0f;
    static constexpr float kTintSeconds = 0.25f;
    // The remaining time's text is cut to this many bytes, on a character boundary.
    static constexpr std::size_t kTimeTextLimit = 31;

    static HeroLotteryView* create() { return engine::createWithInit<HeroLotteryView>(); }

    HeroLotteryView() : KXUIHeroLayer(kTouchPriority) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onEnter() override;

    void setIsPremium(bool premium);
    bool isPremium() const { return m_isPremium; }
    void reloadView() override;
    void updatePriceLabel();
    void updateButtonVisibility();
    // One run of the offer's countdown; it schedules the next one while the offer lasts.
    void updateFirstGachaTimeLimit(float dt = 0.0f);
    void createWebViewMenu(engine::Ref* target, engine::SEL_MenuHandler selector);
    // The remaining time in its two largest units ("1h1m"), or in seconds up to a minute.
    static std::string timeLimitText(int rest);

    engine::LabelTTF* getTimeLimitLabel() const { return m_timeLimitLabel; }
    engine::LabelTTF* getNormalPrice() const { return m_normalPrice; }
    engine::LabelTTF* getSeqPrice() const { return m_seqPrice; }
    engine::LabelTTF* getUserGemLabel() const { return m_userGemLabel; }
    engine::LabelTTF* getUserPointLabel() const { return m_userPointLabel; }
    engine::MenuItemImage* getSeqMenu() const { return m_seqMenu; }
    engine::MenuItemImage* getLotteryMenu() const { return m_lotteryMenu; }
    engine::Node* getSeqNode() const { return m_seqNode; }
    HeroBannerNode* getBanner(int index) const;

private:
    bool isTutorial() const;
    void startTint();

    engine::Sprite* m_headerLabel = nullptr;
    engine::Sprite* m_header = nullptr;
    engine::LabelTTF* m_userGemLabel = nullptr;
    engine::LabelTTF* m_userPointLabel = nullptr;
    engine::MenuItemImage* m_seqMenu = nullptr;
    engine::MenuItemImage* m_lotteryMenu = nullptr;
    engine::Sprite* m_icon = nullptr;
    engine::LabelTTF* m_normalPrice = nullptr;
    engine::LabelTTF* m_normalDesc = nullptr;
    engine::Node* m_normalNode = nullptr;
    engine::Sprite* m_seqIcon = nullptr;
    engine::LabelTTF* m_seqPrice = nullptr;
    engine::LabelTTF* m_seqDesc = nullptr;
    engine::Node* m_seqNode = nullptr;
    HeroBannerNode* m_banners[5] = {};  // large, middle, small 1 to 3

    bool m_isPremium = false;
    engine::LabelTTF* m_timeLimitLabel = nullptr;  // a child of the eleven-draw button while the offer runs
};

KX_LAYOUT_LOADER(HeroLotteryViewLoader, HeroLotteryView, engine::LayerLoader)
