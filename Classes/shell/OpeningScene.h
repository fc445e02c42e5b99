#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/KXApi.h"
#include "shell/KXUILayer.h"

class KXNetwork;
class KXRootScene;

namespace engine {
class Dictionary;
class LabelTTF;
class Sprite;
class Touch;
}  // namespace engine

// The title screen: plays the theme, waits for a tap, logs the player in and decides from the login answer, in
// a fixed order, where the player goes next. Every way back to the title in the game makes a new one, so the
// failure count and the penalty notice live as long as one title scene.
class OpeningScene : public KXUILayer {
public:
    static constexpr int kTouchPriority = -774;
    static constexpr int kTitleImageTag = 77747;
    static constexpr int kTitleImageZOrder = -2;
    static constexpr int kAssetDownloadTag = 5183185;
    static constexpr int kAssetDownloadZOrder = 10000;
    static constexpr int kWebViewTag = 6949182;
    static constexpr int kWebViewZOrder = 8888;
    static constexpr int kQuitPopupTag = 34789;
    static constexpr int kQuitPopupZOrder = 1000;
    static constexpr int kOptionButtonTag = 70;
    static constexpr int kBlockingBoardTag = 222;
    static constexpr int kBlockingBoardZOrder = 10000;
    static constexpr int kCountdownZOrder = 1000;
    static constexpr int kButtonZOrder = 1000;
    static constexpr int kPopupZOrder = 10000;
    static constexpr int kSmallPopupZOrder = 10;
    static constexpr float kIdleMovieDelay = 15.0f;
    static constexpr float kLoginDelay = 0.55f;
    static constexpr float kReLoginInterval = 30.0f;
    static constexpr const char* kMigrationKey = "BridgeMigration";

    // The screens the title hands the player to live above it; each installs its entry here.
    struct Handovers {
        std::function<KXRootScene*()> createHomeScene;
        std::function<KXRootScene*()> createTutorialScene;
        // The whole login answer, null to reset.
        std::function<void(const engine::Dictionary* answer)> setLoginBonusData;
    };
    static Handovers& handovers();

    static KXRootScene* createScene();
    static OpeningScene* create();
    static void replaceOpeningScene();

    // Whether the application version is older than the oldest supported one: up to three dot-separated
    // integers each, missing parts 0.
    static bool isVersionOlder(const std::string& application, const std::string& oldestSupported);

    OpeningScene();
    ~OpeningScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    void beginLogin();
    void startRegister();
    void userDataMigrateWithBrmxBridge();
    void startAssetCheck();
    void startLoading(engine::Ref* downloadLayer);
    void startTutorial(engine::Ref* downloadLayer);
    void forceUpdateApplication();
    void endApp();
    bool openWebView(const std::string& url);

    void receiveSResponseForLogin(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForRegister(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForMigrateWithBrmxBridge(KXNetwork* network, KXApi::ResponseData* response);

    int getFailureCount() const { return m_failureCount; }
    bool isPenaltyPending() const { return m_penaltyPending; }
    bool isLoginFinished() const { return m_loginFinished; }
    float getBlockingSeconds() const { return m_blockingSeconds; }
    engine::LabelTTF* getCountdownLabel() const { return m_countdownLabel; }

private:
    void setUpTitleImages();
    void setUpStartLabel();
    void setUpOptionButton();
    void setUpBridgeButton();
    void pushOption(engine::Ref* sender);
    void playOpeningMovie(float dt);
    void startLoginConnection(float dt);
    void sendDelayedLogin(float dt);
    void sendLogin();
    void track();
    void forget(const KXApi::ResponseData& response);

    bool checkClientVersion(const engine::Dictionary* body);
    void showUpdateNotice();
    void startTutorialAssetCheck();
    void showPenaltyNotice(const engine::Dictionary* body);
    bool checkAttack(const engine::Dictionary* body);
    void finishLogin(const engine::Dictionary* body);
    void onBillingResult(engine::Ref* object);
    void startAssetCheckSoon(float dt);
    void handleRefusal(const KXApi::ResponseData& response);
    void handleFailure(const KXApi::ResponseData& response);
    void receiveResponseForLoginErrorPage(KXNetwork* network, KXApi::ResponseData* response);

    void showBlockingBoard();
    void updateCountdown(float dt);
    void stopBlocking();
    void endBlocking();
    void checkFinishingBattle(float dt);
    engine::Node* blockingBoardParent() const;

    void takeTouchesAgain();
    void showPopup(const char* titleKey, const char* textKey, int zOrder);
    void showConnectionError(const KXApi::ResponseData& response);
    void onRetryRegister(engine::Node* popup);
    void onRetryMigration(engine::Node* popup);
    void onLoginAgain(engine::Node* popup);
    void onUpdateClosed(engine::Node* node);
    void onQuitConfirmed(engine::Node* popup);
    void onQuitCancelled(engine::Node* popup);
    void onBackKey(engine::Ref* object);

    float m_blockingSeconds = 0.0f;
    engine::LabelTTF* m_countdownLabel = nullptr;
    // Retained while shown: whoever removes the board also ends the countdown and the re-login.
    engine::Node* m_blockingBoard = nullptr;
    bool m_penaltyPending = true;
    bool m_loginFinished = false;
    int m_failureCount = 0;
    // The answers still on their way: the queue does not retain us, so leaving discards them.
    std::vector<int> m_pendingRequests;
};
