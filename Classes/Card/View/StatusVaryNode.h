#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// The stat changes a deck brings to what its cards strengthen: hit points, power and speed, each as a percentage.
class StatusVaryNode : public engine::Node, public engine::LayoutMemberAssigner {
public:
    struct Values {
        int hp = 0;
        int param = 0;
        int speed = 0;
    };

    static StatusVaryNode* create() { return engine::createWithInit<StatusVaryNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // The stats without the deck, on the plain labels.
    void setBaseValues(const Values& values);
    // The changes of the deck's cards for the target of that card type.
    void setViewValues(int cardTypeId, const Values& percents);

    const Values& getBaseValues() const { return m_base; }
    engine::LabelTTF* getHpPlusLabel() const { return m_hpPlusLabel; }
    engine::LabelTTF* getParmPlusLabel() const { return m_parmPlusLabel; }
    engine::LabelTTF* getSpeedPlusLabel() const { return m_speedPlusLabel; }

private:
    Values m_base;
    engine::Sprite* m_targetSprite = nullptr;
    engine::LabelTTF* m_hpLabel = nullptr;
    engine::LabelTTF* m_parmLabel = nullptr;
    engine::LabelTTF* m_speedLabel = nullptr;
    engine::LabelTTF* m_hpPlusLabel = nullptr;
    engine::LabelTTF* m_parmPlusLabel = nullptr;
    engine::LabelTTF* m_speedPlusLabel = nullptr;
};

KX_LAYOUT_LOADER(StatusVaryNodeLoader, StatusVaryNode, engine::NodeLoader)
