#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// The cut-in of a cast magic card or hero skill. It leaves by itself after its play time, or at once when a tap
// ends; the opener hears of it through the finish callback.
class KXBattleCutInLayer : public KXUILayer,
                           public engine::LayoutMemberAssigner,
                           public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr float kCardSeconds = 2.17f;
    static constexpr float kHeroSkillSeconds = 1.5f;
    static constexpr const char* kTimeline = "CutInAnimation";

    static KXBattleCutInLayer* create() { return engine::createWithInit<KXBattleCutInLayer>(); }

    KXBattleCutInLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    ~KXBattleCutInLayer() override;
    bool init() override;

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node*, engine::NodeLoader*) override {}

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // A card missing from the list still plays with the layout's own picture.
    void setCardType(int cardTypeId);
    void setHeroSkill(int heroTypeId);
    void startCardCutin();
    void startHeroSkillCutin();
    void moveBackground(float dt);
    void finishEffect(float dt);

    engine::Sprite* getBackgroundSprite() const { return m_backgroundSprite; }
    engine::Sprite* getCardSprite() const { return m_cardSprite; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }

private:
    void play(float seconds);

    engine::Sprite* m_backgroundSprite = nullptr;
    engine::Sprite* m_cardSprite = nullptr;
    engine::LabelTTF* m_nameLabel = nullptr;
    bool m_releaseTextures = false;
    bool m_finished = false;
};

KX_LAYOUT_LOADER(KXBattleCutInLayerLoader, KXBattleCutInLayer, engine::LayerLoader)
