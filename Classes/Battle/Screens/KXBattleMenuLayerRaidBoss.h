#pragma once

#include <string>

#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Screens/KXBattleRaidBossResultLayer.h"
#include "core/KXTimeStamp.h"

// The raid boss battle screen: a matched battle screen that refuses damage cards, skips the start request for help
// and continued battles, offers to continue a lost attempt for gems within 30 s, and shows the raid result in a
// new scene.
class KXBattleMenuLayerRaidBoss : public KXBattleMenuLayerMain {
public:
    static constexpr int kNotEnoughGemsTag = 334;
    static constexpr int kContinuePopupTag = 473011913;
    static constexpr int kResultConnectingTag = 309131417;
    static constexpr int kResultConnectingZOrder = 10000;
    static constexpr float kContinueCheckInterval = 0.25f;
    static constexpr int kContinueSeconds = 30;
    static constexpr int kRedFromSeconds = 9;
    static constexpr int kGemResource = 3;

    explicit KXBattleMenuLayerRaidBoss(KXBattleState* state) : KXBattleMenuLayerMain(state) {}

    bool init(const std::string& id) override;
    void finishBattle() override;
    void handleBackButton(int tag) override;
    void onEnter() override;
    void onExit() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void beginResult() override {}
    void callBattleStartAPI() override;
    void sendBattleResult() override;

    // True when no card is refused.
    bool checkInvalidCard();
    void checkContinue(float dt);
    void pushContinue(engine::Node* sender);
    void pushNotContinue(engine::Node* sender);
    void receiveRaidBossResultAPIForRetry(KXNetwork* network, KXApi::ResponseData* response);
    void receiveRaidBossResultAPI(KXNetwork* network, KXApi::ResponseData* response);
    void createResult();

    bool isContinueChosen() const { return m_continueChosen; }
    bool isEscaped() const { return m_escaped; }
    const KXBattleRaidBossResultLayer::ResultDesc& getResultDesc() const { return m_result; }

private:
    // The boss refused a card's damage: its alert goes up over the scene.
    void onRefusedCard(engine::Ref* alert);
    void openContinueOffer();
    void stopContinueCheck();
    void onContinuePopupGone(engine::Node* popup);
    void removeResultConnecting();

    bool m_continueChosen = false;
    KXBattleRaidBossResultLayer::ResultDesc m_result;
    KXTimeStamp m_offerTime;
    bool m_escaped = false;
    bool m_offering = false;
};
