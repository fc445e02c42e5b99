#pragma once

#include "core/KXApi.h"
#include "shell/KXUILayer.h"

class KXNetwork;
class KXPullDownMenuBox;
class KXUIGemLayer;
namespace engine {
class LabelTTF;
}

// The birth-date question the gem shop asks before the first pack: the year and month are chosen on number
// wheels, confirmed, and sent; the server answers with the age the purchase limits follow.
class KXUIVerifyAgeLayer : public KXUILayer {
public:
    static constexpr int kCreatePriority = -120;
    static constexpr int kFirstYear = 1930;
    static constexpr int kLastYear = 2010;
    static constexpr int kOKTag = 1;
    static constexpr int kCloseTag = 2;

    // The shop is told when the age is known; it stays below this panel on the home panel stack.
    static KXUIVerifyAgeLayer* create(KXUIGemLayer* shop);
    ~KXUIVerifyAgeLayer() override;

    void onOK(engine::Ref* sender);
    void onClose(engine::Ref* sender);
    bool onTouchBegan(engine::Touch* touch) override;

    bool isConfirmMode() const { return m_confirmMode; }
    KXPullDownMenuBox* getYearBox() const { return m_yearBox; }
    KXPullDownMenuBox* getMonthBox() const { return m_monthBox; }
    engine::LabelTTF* getInstructionLabel() const { return m_instruction; }

private:
    explicit KXUIVerifyAgeLayer(KXUIGemLayer* shop) : KXUILayer(kCreatePriority, kDefaultMenuZOrder), m_shop(shop) {}
    bool init() override;
    void setConfirmMode(bool confirm);
    void sendBirthDate();
    void onBirthDate(KXNetwork* network, KXApi::ResponseData* response);

    KXUIGemLayer* m_shop;  // not retained: below this panel on the same stack
    KXPullDownMenuBox* m_yearBox = nullptr;
    KXPullDownMenuBox* m_monthBox = nullptr;
    engine::LabelTTF* m_instruction = nullptr;
    bool m_confirmMode = false;
    int m_requestSequence = 0;  // the birth-date request still unanswered
};
