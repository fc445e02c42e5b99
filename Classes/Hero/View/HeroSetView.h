#pragma once

#include <string>
#include <vector>

#include "core/KXApi.h"
#include "core/KXRequestSet.h"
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

    // Kept by id: a user-data reload may replace the records.
    void setHeroData(const Tovin::HeroData* hero);
    void updateView();
    void heroSet(int index);
    void receiveResponseForSetHero(KXNetwork* network, KXApi::ResponseData* response);

    HeroSetCamp* getRow(int index) const { return index >= 0 && index < kRows ? m_rows[index] : nullptr; }
    // Null once the camp has left the player's camp.
    const KXCampObject* getTargetCamp() const { return registeredCamp(m_targetCamp); }
    bool isRequestPending() const { return m_requests.isPending(); }

private:
    // The player's hero camp of that building id; null when it has gone since the hero was set.
    static const KXCampObject* registeredCamp(const std::string& buildingId);
    const KXCampObject* campAt(int index) const;
    const Tovin::HeroData* hero() const;

    HeroListCell* m_heroCell = nullptr;
    HeroSetCamp* m_rows[kRows] = {};
    std::string m_hero;
    // By building id, the player's hero camps when the hero was set: a camp may leave the map while the view shows.
    std::vector<std::string> m_camps;
    std::string m_targetCamp;
    KXRequestSet m_requests;
};

KX_LAYOUT_LOADER(HeroSetViewLoader, HeroSetView, engine::LayerLoader)
