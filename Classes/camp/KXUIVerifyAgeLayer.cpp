/*
 * Asks for a birth year and month in two steps and sends them to the server. The first OK locks
 * the boxes for confirming, the second sends, and the close button goes back to choosing before it
 * leaves the panel. m_requestSequence ties sending, answering and destruction together: a second
 * request waits for the first, and an open one is discarded with the panel. An answer that passes
 * the check closes the panel, after any age in its body has gone to the billing manager, and puts
 * a message over the shop.
 */
#include "camp/KXUIVerifyAgeLayer.h"

#include <rapidjson/document.h>

#include "camp/KXMainGameLayer.h"
#include "camp/KXUIGemLayer.h"
#include "core/KXApiUser.h"
#include "core/KXBillingManager.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXPullDownMenu.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

const Size kBoxSize{200.0f, 75.0f};

// Returns a string of its own, so a c_str() taken from the result holds only until the end of the
// calling statement.
std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

}  // namespace

KXUIVerifyAgeLayer* KXUIVerifyAgeLayer::create(KXUIGemLayer* shop) {
    auto* layer = new KXUIVerifyAgeLayer(shop);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXUIVerifyAgeLayer::~KXUIVerifyAgeLayer() {
    // An unanswered request still has this panel as its receiver, so it is given up by its
    // sequence number here. Zero means that none is open.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
}

bool KXUIVerifyAgeLayer::init() {
    if (!KXUILayer::init()) return false;
    KXMainGameLayer* main = KXMainGameLayer::sharedMainGameLayer();
    KXUILayer* top = main ? main->getUIManager()->getTopUILayer() : nullptr;
    // Over whatever panel is on top, which must not take the touches meant for the question.
    const int priority = top ? top->getTouchPriority() - 1 : kCreatePriority;
    // Lower numbers get a touch first. Over a panel at -110 this one takes -111 and its menu and
    // boxes -112; with no panel on top the values are -120 and -121.
    setTouchPriority(priority);
    getDefaultMenu()->setTouchPriority(priority - 1);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);

    addGrayoutLayer();
    engine::Sprite* frame = KXUtil::sprite("message_base.png");
    frame->setPosition(Point(640.0f, 360.0f));
    addChild(frame);
    engine::LabelTTF* heading = KXUtil::createLabel(text("UI_PURCHASE_VERIFY_LABEL_VERIFICATION"), 36);
    heading->setPosition(Point(640.0f, 570.0f));
    addChild(heading, 1);
    m_instruction = KXUtil::createLabelWithSize("", 28, Size(426.0f, 220.0f), engine::TextAlignment::Center);
    m_instruction->setPosition(Point(640.0f, 390.0f));
    addChild(m_instruction, 1);

    m_yearBox = KXPullDownMenuBox::createWithSize(kBoxSize);
    m_monthBox = KXPullDownMenuBox::createWithSize(kBoxSize);
    // Later code uses both boxes unchecked, so a missing one fails init and create deletes the
    // half-built panel.
    if (!m_yearBox || !m_monthBox) return false;
    m_yearBox->setRange(kFirstYear, kLastYear, 1, true);
    m_monthBox->setRange(1, 12, 1, false);
    m_yearBox->setTagString(text("UI_PURCHASE_VERIFY_YEAR").c_str());
    m_monthBox->setTagString(text("UI_PURCHASE_VERIFY_MONTH_BIRTH").c_str());
    m_yearBox->setPosition(Point(426.0f, 300.0f));
    m_monthBox->setPosition(Point(852.0f, 300.0f));
    for (KXPullDownMenuBox* box : {m_yearBox, m_monthBox}) {
        box->setAnchorPoint(Point(0.5f, 0.5f));
        box->setTouchPriority(priority - 1);
        addChild(box, 1);
    }

    const std::string notice = text("UI_PURCHASE_VERIFY_NOTICE_LIMIT") + "\n" + text("UI_PURCHASE_VERIFY_NOTICE_KIDS") +
                               "\n" + text("UI_PURCHASE_VERIFY_NOTICE_YOUNG") + "\n" +
                               text("UI_PURCHASE_VERIFY_NOTICE_ADULT");
    engine::LabelTTF* noticeLabel =
        KXUtil::createLabelWithSize(notice, 22, Size(640.0f, 200.0f), engine::TextAlignment::Left);
    noticeLabel->setAnchorPoint(Point::ZERO);
    noticeLabel->setPosition(Point(170.0f, 20.0f));
    addChild(noticeLabel, 1);

    engine::MenuItemSprite* ok =
        KXUtil::menuItemImage("button_green_small.png", this, menu_selector(KXUIVerifyAgeLayer::onOK));
    engine::LabelTTF* okLabel = KXUtil::createLabel(text("UI_PURCHASE_VERIFY_NOTICE_OK"), 24);
    okLabel->setPosition(KXUtil::calcPositionInNode(ok, 0.5f));
    ok->addChild(okLabel, 1, kButtonLabelTag);
    ok->setAnchorPoint(Point(0.5f, 0.5f));
    ok->setPosition(Point(640.0f, 180.0f));
    addItemToDefaultMenu(ok, kOKTag);
    engine::MenuItemSprite* close = createMenuItem("button_close.png", this, menu_selector(KXUIVerifyAgeLayer::onClose),
                                                   kCloseTag, nullptr, engine::Color3B{0, 0, 0});
    close->setAnchorPoint(Point(0.5f, 0.5f));
    close->setPosition(Point(1083.0f, 593.0f));
    addItemToDefaultMenu(close, kCloseTag);
    // Must follow the creation of both boxes and of m_instruction, whose text stays empty until
    // this call.
    setConfirmMode(false);
    return true;
}

// Claims whatever touch gets this far, which keeps it from the panels below. The menu and the
// boxes are one priority step ahead and have had their chance by then.
bool KXUIVerifyAgeLayer::onTouchBegan(engine::Touch*) {
    return true;
}

// The boxes stay locked while the user confirms, so the values read by sendBirthDate are the ones
// the question was about.
void KXUIVerifyAgeLayer::setConfirmMode(bool confirm) {
    m_confirmMode = confirm;
    m_yearBox->setTouchEnable(!confirm);
    m_monthBox->setTouchEnable(!confirm);
    m_instruction->setString(text(confirm ? "UI_PURCHASE_VERIFY_LABEL_CONFIRM" : "UI_PURCHASE_VERIFY_LABEL_INPUT"));
}

void KXUIVerifyAgeLayer::onOK(engine::Ref*) {
    if (m_confirmMode) {
        sendBirthDate();
    } else {
        setConfirmMode(true);
    }
}

void KXUIVerifyAgeLayer::onClose(engine::Ref*) {
    if (m_confirmMode) {
        setConfirmMode(false);
    } else {
        quitLayer();
    }
}

void KXUIVerifyAgeLayer::sendBirthDate() {
    // Another tap on OK while the answer is pending must not send the date twice.
    if (m_requestSequence != 0) return;
    if (KXMainGameLayer* main = KXMainGameLayer::sharedMainGameLayer()) main->startConnect();
    KXApiUser::sendBirthDate(m_yearBox->getValue(), m_monthBox->getValue(), this,
                             static_cast<KXApi::SEL_ApiResponse>(&KXUIVerifyAgeLayer::onBirthDate));
    // Read straight after the send, while the current sequence is still that of this request.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUIVerifyAgeLayer::onBirthDate(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before the early return below. After a failed answer the panel stays open in confirm
    // mode, and OK can send again; a value left here would block that.
    m_requestSequence = 0;
    KXMainGameLayer* main = KXMainGameLayer::sharedMainGameLayer();
    if (main) main->stopConnect();
    if (!main || !response || !KXApi::isValidSyncResponse(response)) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    if (!body.HasParseError() && body.IsObject()) {
        KXBillingManager::sharedManager()->setAge(KXJson::intFromJson("age", body));
        KXBillingManager::sharedManager()->setMonthlyPurchaseSum(0.0f);
    }
    KXUIGemLayer* shop = m_shop;
    // Popping releases this panel: nothing of it is used after.
    quitLayer();
    KXMessageLayer* popup =
        KXMessageLayer::create(text("UI_PURCHASE_VERIFY_TITLE_VERIFICATION_END").c_str(),
                               text("UI_PURCHASE_VERIFY_CONTENT_VERIFICATION_END").c_str(), "message_base.png");
    // The shop is not retained by this panel; the pointer relies on the shop staying below on the
    // stack until the message is confirmed.
    popup->setOKCallback(shop, callfuncN_selector(KXUIGemLayer::onAgeVerified));
    main->getUIManager()->pushUILayerRemainParent(popup, true);
}
