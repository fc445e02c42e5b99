/*
 * Declares two layers for inviting friends by code: a page that offers ways to send the player's
 * own code, and a layer where another player's code is typed and published. The page is wired to
 * its layout through the resolver, assigner and node-loaded overrides, and it also listens for
 * Facebook logins and app switches. Its sending is split into a tap, a request, a delayed step and
 * a send by kind, with m_pendingInvite kept as a member between them. Each layer has its own
 * handler for the server's answer.
 */
#pragma once

#include <string>

#include "core/KXApi.h"
#include "core/KXSocialAccess.h"
#include "engine/base/Selectors.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/ControlEvents.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"
#include "social/SocialPlugin.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Menu;
class Sprite;
}  // namespace engine

class KXEditBox;
class KXNetwork;

// The invite-friends page, read from the layout "SocialInviteView": the player's invitation code (the user id),
// sent by LINE, Twitter, Facebook or mail, and the entry of the code of the player who invited them.
class KXUISNSInviteView : public KXUILayer,
                          public engine::LayoutSelectorResolver,
                          public engine::LayoutNodeLoadedListener,
                          public engine::LayoutMemberAssigner,
                          public social::FacebookListener,
                          public KXAppLifecycleListener {
public:
    static constexpr int kTouchPriority = -120;
    // The kinds run from 1 to 4 and are passed as plain ints, so 0, the initial value of
    // m_pendingInvite, matches none of them.
    static constexpr int kInviteLine = 1;
    static constexpr int kInviteTwitter = 2;
    static constexpr int kInviteFacebook = 3;
    static constexpr int kInviteMail = 4;
    static constexpr float kInviteDelaySeconds = 0.15f;
    static constexpr int kWebViewTag = 1;
    static constexpr int kWebViewZOrder = 1000;

    static KXUISNSInviteView* create() { return engine::createWithInit<KXUISNSInviteView>(); }

    KXUISNSInviteView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    bool init() override;
    void onEnter() override;
    void onExit() override;

    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void tapInviteButton(engine::Ref* item);
    void inviteRequest();
    bool canMakeInvite(int kind);
    void sendInvite(int kind);
    void tapInfoButton(engine::Ref* button, unsigned int event);
    void tapInputCode(engine::Ref* button, unsigned int event);
    void receiveSResponseForStatus(KXNetwork* network, KXApi::ResponseData* response);

    void onFacebookLogin(int code) override;

    // Both app switch callbacks are empty overrides, so going to the background and coming back
    // change nothing in this view.
    void onEnterBackground() override {}
    void onEnterForeground() override {}

    // These getters hand out the bare member pointers, which are null until something has set
    // them, so a caller has to allow for null.
    engine::Sprite* getBannerSprite() const { return m_bannerSprite; }
    engine::LabelTTF* getInviteCode() const { return m_inviteCode; }
    engine::ControlButton* getInfoMenu() const { return m_infoMenu; }
    engine::Menu* getMenu() const { return m_menu; }
    engine::LabelTTF* getInvitedLabel() const { return m_invitedLabel; }
    engine::ControlButton* getInputButton() const { return m_inputButton; }
    bool isStatusLoaded() const { return m_statusLoaded; }
    int getPendingInvite() const { return m_pendingInvite; }

private:
    void inviteRequestAfterDelay(float dt);
    // The home layer's connecting indicator, which this view stops only when it started it.
    void startConnecting();
    void stopConnecting();

    // Held by value, so it lives exactly as long as the view and must not be handed to code that
    // would delete it through a reference count.
    KXSocialAccess m_access;
    engine::Sprite* m_bannerSprite = nullptr;
    engine::LabelTTF* m_inviteCode = nullptr;
    engine::ControlButton* m_infoMenu = nullptr;
    engine::Menu* m_menu = nullptr;
    engine::LabelTTF* m_invitedLabel = nullptr;
    engine::ControlButton* m_inputButton = nullptr;
    bool m_statusLoaded = false;
    int m_pendingInvite = 0;
    bool m_connecting = false;
    bool m_loginRetried = false;
};

KX_LAYOUT_LOADER(KXUISNSInviteViewLoader, KXUISNSInviteView, engine::LayerLoader)

// The entry of the code of the player who invited this one; the present is shown, not added here.
class KXUISNSInviteInputLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -120;
    static constexpr int kMaxCodeLength = 20;
    static constexpr int kDoneTag = 1;

    static KXUISNSInviteInputLayer* create() { return engine::createWithInit<KXUISNSInviteInputLayer>(); }

    KXUISNSInviteInputLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    bool init() override;
    void onExit() override;

    // The sender defaults to null, so the code can also be published without a control behind the
    // call.
    void publishCode(engine::Ref* sender = nullptr);
    void receiveSResponseForPublish(KXNetwork* network, KXApi::ResponseData* response);

    KXEditBox* getCodeBox() const { return m_codeBox; }

private:
    // Null at first, and getCodeBox returns it as it is.
    KXEditBox* m_codeBox = nullptr;
    int m_pendingSequence = 0;
};
