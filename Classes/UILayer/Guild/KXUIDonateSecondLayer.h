#pragma once

#include <string>

#include "UILayer/Guild/KXSelectBox.h"
#include "core/KXApi.h"
#include "shell/KXUILayer.h"

class KXNetwork;

// The second donation popup: how many of the chosen unit to give, and the donation itself. An amount the
// receiver's room, the player's army or the guild's limit refuses never leaves the popup.
class KXUIDonateSecondLayer : public KXUILayer, public KXSelectBoxDelegate {
public:
    static constexpr int kTouchPriority = -1009;

    static KXUIDonateSecondLayer* create(const std::string& targetUserId, int unitType, int space);

    KXUIDonateSecondLayer(std::string targetUserId, int unitType, int space);
    ~KXUIDonateSecondLayer() override;
    bool init() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    void pushDonate(engine::Ref* sender);
    bool selectBoxIntValueChanged(KXSelectBox* box, int value) override;
    void returnLayer() override { quitLayer(); }
    void receiveResponseForGetDonateXp(KXNetwork* network, KXApi::ResponseData* response);

    KXSelectBox* getAmountBox() const { return m_amountBox; }
    bool isRequestPending() const { return m_sequence != 0; }

private:
    // The reward line of an accepted donation's answer; changes the player's points, level and army.
    void applyAnswer(const KXApi::ResponseData& response);

    const std::string m_targetUserId;
    const int m_unitType;
    const int m_space;
    KXSelectBox* m_amountBox = nullptr;
    int m_sentCount = 0;  // the amount of the donation out
    int m_sequence = 0;   // the donation out, 0 when none
};
