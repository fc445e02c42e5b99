#pragma once

#include <string>

#include "core/KXApi.h"
#include "shell/KXUILayer.h"

class KXEditBox;
class KXNetwork;

namespace engine {
class LabelTTF;
}

// The campaign-code entry: sends a typed code for its gift and shows the player's own code of a running partner
// campaign, which can be copied. After a refused code it sends nothing more until it is opened again.
class KXSerialCodeInputLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kDoneTag = 1;
    static constexpr int kCopyTag = 2;
    static constexpr int kMaxCodeLength = 20;

    static KXSerialCodeInputLayer* create();

    KXSerialCodeInputLayer();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void finishNameInput(engine::Ref* sender);
    void touchupInside(engine::Ref* sender);
    void receiveAPIResponse(KXNetwork* network, KXApi::ResponseData* response);

    KXEditBox* getEditBox() const { return m_editBox; }
    engine::LabelTTF* getDescriptionLabel() const { return m_descriptionLabel; }
    engine::LabelTTF* getOwnCodeLabel() const { return m_ownCodeLabel; }
    const std::string& getCampaignId() const { return m_campaignId; }

private:
    void send(void (*request)(engine::Ref*, KXApi::SEL_ApiResponse));
    void takeOwnCode(const KXApi::ResponseData& response);
    void takeUseAnswer(const KXApi::ResponseData& response);
    void toast(const std::string& text, const engine::Color3B& colour);

    KXEditBox* m_editBox = nullptr;
    engine::LabelTTF* m_descriptionLabel = nullptr;
    engine::LabelTTF* m_ownCodeLabel = nullptr;
    std::string m_campaignId;
    bool m_sending = false;
    // The request still waiting for its answer: the queue does not retain its targets.
    int m_pendingSequence = 0;
};
