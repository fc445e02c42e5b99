#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

class KXGiftInfo;
namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// One reward of the login campaign strip: its picture, its name and how many days of logging in are left.
class LoginRewardNode : public engine::Node, public engine::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutName = "LoginRewardNode";

    // The reader makes it without running its initialisation.
    static LoginRewardNode* create() { return kxCreateWithoutInit<LoginRewardNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    // days: the days logged in so far.
    void setGiftData(const KXGiftInfo& gift, int days);

    engine::LabelTTF* getNameLabel() const { return m_spRewardName; }
    engine::LabelTTF* getRemainLabel() const { return m_spRemainCount; }

private:
    engine::Sprite* m_spRewardSpr = nullptr;
    engine::LabelTTF* m_spRewardName = nullptr;
    engine::LabelTTF* m_spRemainCount = nullptr;
    engine::Node* m_tag1 = nullptr;
    engine::Node* m_tag2 = nullptr;
};

KX_LAYOUT_LOADER(LoginRewardNodeLoader, LoginRewardNode, engine::NodeLoader)
