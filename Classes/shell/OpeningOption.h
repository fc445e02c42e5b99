#pragma once

#include <string>

#include "core/KXApi.h"
#include "shell/KXUILayer.h"
#include "shell/KXUILayerManager.h"

class KXNetwork;

namespace engine {
class LabelTTF;
class MenuItemToggle;
}  // namespace engine

// The settings screen. Opened from the title it is the main layer of its own root scene and keeps its popups on a
// panel stack of its own; opened in game it is a panel on the home screen's stack and pushes its popups there.
// The creation flag also decides which buttons exist: the texture mode only from the title, the account and
// purchase entries only in game.
class OpeningOption : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;
    // Default-menu tags; 11 and 12 are the ones the login refresh greys out or hides.
    static constexpr int kHelpTag = 1;
    static constexpr int kAboutTag = 2;
    static constexpr int kBackToTitleTag = 3;
    static constexpr int kTextureTag = 4;
    static constexpr int kDeviceChangeTag = 5;
    static constexpr int kPurchaseHistoryTag = 6;
    static constexpr int kSerialCodeTag = 7;
    static constexpr int kNameChangeTag = 11;
    static constexpr int kBridgePageTag = 12;
    // The toggles' containers, children of the screen.
    static constexpr int kMusicToggleTag = 21;
    static constexpr int kSoundToggleTag = 22;
    static constexpr int kNotificationToggleTag = 23;
    static constexpr int kUserIdLabelTag = 24;
    static constexpr int kCancelNameTag = 102;
    static constexpr int kCreditsWebViewTag = 16433;
    static constexpr int kBridgeWebViewTag = 1;
    static constexpr int kMaxNameChanges = 3;
    static constexpr int kSerialCodeZOrder = 100;

    static OpeningOption* create(bool fromTitle);

    explicit OpeningOption(bool fromTitle);
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void quitLayer() override;
    void pushGoOpening();

    // The support form's address: every value percent-encoded, so that no value can add a parameter.
    static std::string supportFormUrl();

    bool isFromTitle() const { return m_fromTitle; }
    KXUILayerManager* getOwnPanelStack() { return &m_panels; }
    // The toggle inside the container of the given tag; null for an unknown tag.
    engine::MenuItemToggle* getToggle(int containerTag) const;
    engine::LabelTTF* getUserIdLabel() const { return m_userIdLabel; }

    // Operations no button calls.
    void pushSelectLangage(engine::Ref* sender);
    void pushHint(engine::Ref* sender);
    void pushToggleFaceBookConnect(engine::Ref* /*sender*/) {}
    void receiveResponseForLogin(KXNetwork* network, KXApi::ResponseData* response);
    void loginFailed();

private:
    void addBackground();
    void addToggles();
    void addToggle(const char* labelKey, bool on, float x, int tag, engine::SEL_MenuHandler selector);
    void addButtons();
    void addUserIdLabel();
    engine::MenuItemSprite* addTextButton(const char* image, const char* textKey, engine::SEL_MenuHandler selector,
                                          int tag, const engine::Point& position);
    void refreshUserIdLabel();
    // Onto the own stack from the title, onto the stack holding the screen in game.
    void addPopup(KXUILayer* popup, bool remainParent);
    KXUILayerManager* popupStack();
    void showConnecting();
    void hideConnecting();
    void showNetworkError(const KXApi::ResponseData* response);
    void showNotice(const char* titleKey, const char* textKey);
    void discardPendingRequest();

    void onMusic(engine::Ref* sender);
    void onSound(engine::Ref* sender);
    void onNotification(engine::Ref* sender);
    void onDeviceChange(engine::Ref* sender);
    void onDeviceChangeYes(engine::Node* popup);
    void onHelp(engine::Ref* sender);
    void onHelpYes(engine::Node* popup);
    void onAbout(engine::Ref* sender);
    void onBackToTitle(engine::Ref* sender);
    void onTexture(engine::Ref* sender);
    void onTextureYes(engine::Node* popup);
    void onNameChange(engine::Ref* sender);
    void onNameEntryLeft(engine::Node* entry);
    void onNameAnswer(KXNetwork* network, KXApi::ResponseData* response);
    void onBridgePage(engine::Ref* sender);
    void onPurchaseHistory(engine::Ref* sender);
    void onPurchaseHistoryAnswer(KXNetwork* network, KXApi::ResponseData* response);
    void onSerialCode(engine::Ref* sender);
    void onBackKey(engine::Ref* sender);

    bool m_fromTitle;
    std::string m_rememberedName;
    engine::LabelTTF* m_userIdLabel = nullptr;
    engine::Node* m_background = nullptr;
    KXUILayerManager m_panels;
    // The request still waiting for its answer: the queue does not retain its targets.
    int m_pendingSequence = 0;
};
