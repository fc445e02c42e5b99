#pragma once

#include <string>
#include <vector>

#include "core/KXApi.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

namespace Tovin {
class HeroData;
}  // namespace Tovin
class HeroListCell;
class HeroSetCamp;
class KXCampObject;
class KXNetwork;

// A chooser of the hero camp to put a hero in: the hero's row over up to five camps.
class HeroSetView : public KXUILayer, public engine::LayoutNodeLoadedListener, public engine::LayoutMemberAssigner {
public:
    static constexpr int kTouchPriority = -120;
    static constexpr int kMenuZOrder = 6;
    static constexpr int kRows = 5;

    static HeroSetView* create() { return engine::createWithInit<HeroSetView>(); }

    HeroSetView() : KXUILayer(kTouchPriority, kMenuZOrder) {}
    ~HeroSetView() override;

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // The record is not owned.
    void setHeroData(const Tovin::HeroData* hero);
    void updateView();
    void heroSet(int index);
    void receiveResponseForSetHero(KXNetwork* network, KXApi::ResponseData* response);

    HeroSetCamp* getRow(int index) const { return index >= 0 && index < kRows ? m_rows[index] : nullptr; }
    const KXCampObject* getTargetCamp() const { return m_targetCamp; }

private:
    HeroListCell* m_heroCell = nullptr;
    HeroSetCamp* m_rows[kRows] = {};
    const Tovin::HeroData* m_hero = nullptr;
    std::vector<const KXCampObject*> m_camps;  // the player's hero camps when the hero was set
    const KXCampObject* m_targetCamp = nullptr;
    int m_requestSequence = 0;
};

KX_LAYOUT_LOADER(HeroSetViewLoader, HeroSetView, engine::LayerLoader)
