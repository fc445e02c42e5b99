#pragma once

#include "engine/base/Selectors.h"
#include "engine/node/Layer.h"

class KXBaseCampMap;
class KXRootScene;

// The home screen. Buildings reach their camp and the home popups through the live instance, the one in the
// running scene; without one the operations that need it do nothing.
class KXMainGameLayer : public engine::Layer {
public:
    static KXMainGameLayer* create();
    // The home scene the title hands the player to after the login.
    static KXRootScene* createSceneFromOpening();
    // Null unless a home layer is in the running scene.
    static KXMainGameLayer* sharedMainGameLayer();
    ~KXMainGameLayer() override;

    KXBaseCampMap* getBaseCampMap() const { return m_campMap; }

    void onEnter() override;
    void onExit() override;

    // The confirmations of cancelling and of finishing with gems: a yes runs the selector on the target.
    void openCancelNoticePopup(bool upgrade, engine::Ref* target, engine::SEL_MenuHandler selector);
    void openCompleteNoticePopup(bool upgrade, engine::Ref* target, engine::SEL_MenuHandler selector);
    void openNeedGemPopup();
    void startConnect();
    void stopConnect();
    bool isConnecting() const { return m_connecting; }

private:
    KXMainGameLayer() = default;
    bool init() override;

    KXBaseCampMap* m_campMap = nullptr;  // a child
    bool m_connecting = false;
};
