#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class MenuItemImage;
}  // namespace engine
class HeroSetView;
class KXCampObject;

// One hero camp of the camp chooser: its name and tile, and the button that puts the chooser's hero there.
class HeroSetCamp : public engine::Node, public engine::LayoutMemberAssigner, public engine::LayoutSelectorResolver {
public:
    static constexpr std::size_t kLabelLimit = 63;

    static HeroSetCamp* create() { return engine::createWithInit<HeroSetCamp>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;

    // The view is not retained: it holds this row.
    void setCamp(const KXCampObject* camp, int index, HeroSetView* view);
    void heroSet(engine::Ref* item);

    engine::LabelTTF* getCampLabel() const { return m_campLabel; }
    engine::MenuItemImage* getItem() const { return m_item; }

private:
    engine::LabelTTF* m_campLabel = nullptr;
    engine::MenuItemImage* m_item = nullptr;
    HeroSetView* m_view = nullptr;
};

KX_LAYOUT_LOADER(HeroSetCampLoader, HeroSetCamp, engine::NodeLoader)
