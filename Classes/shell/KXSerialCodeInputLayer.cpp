/*
 * Runs the serial-code screen as a short chain of requests. Entering asks for the partner
 * campaign, its answer fills the two labels and triggers the info request, and that answer
 * supplies the campaign id sent along with a typed code. All answers arrive in receiveAPIResponse,
 * which sorts them by type. One sequence number stands for the request under way, so that leaving
 * the screen can discard it and take down the connecting display.
 */
#include "shell/KXSerialCodeInputLayer.h"

#include "core/KXAPISerialCode.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXEditBox.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

engine::LabelTTF* blackLabel(float fontSize) {
    engine::LabelTTF* label = engine::LabelTTF::create("", KXUtil::kGameFont, fontSize);
    label->setColor(Color3B::BLACK);
    return label;
}

}  // namespace

KXSerialCodeInputLayer* KXSerialCodeInputLayer::create() {
    return engine::createWithInit<KXSerialCodeInputLayer>();
}

KXSerialCodeInputLayer::KXSerialCodeInputLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool KXSerialCodeInputLayer::init() {
    if (!KXUILayer::init()) return false;
    setButtonLabelFontSize(static_cast<int>(m_buttonLabelFontSize * 1.25f));
    // The blocker gets priority -998, next to the -999 of the layer and the edit box, and lies
    // beneath the other children.
    addChild(KXTouchBlocker::create(kTouchPriority + 1), -1);
    engine::Sprite* frame = KXUtil::sprite("info_base.png");
    frame->setPosition(Point(640.0f, 360.0f));
    addChild(frame);
    const Size frameSize = frame->getContentSize();
    m_editBox = KXEditBox::createWithSize(Size(frameSize.width / 2.0f, 80.0f), 50.0f, false);
    if (!m_editBox) return false;
    m_editBox->setMaxLength(kMaxCodeLength);
    m_editBox->setInputLimit(false);
    m_editBox->setTouchPriority(kTouchPriority);
    m_editBox->setTouchEnabled(true);
    m_editBox->setAnchorPoint(Point(0.0f, 0.5f));
    // A box half as wide as the frame, starting at a quarter, is centred: in a frame of 800 it
    // runs from 200 to 600.
    m_editBox->setPosition(Point(frameSize.width * 0.25f, frameSize.height * 0.5f + 50.0f));
    frame->addChild(m_editBox);

    m_descriptionLabel = blackLabel(28.0f);
    m_descriptionLabel->setPosition(Point(640.0f, 180.0f));
    addChild(m_descriptionLabel);
    engine::Node* codeFrame = KXScaleSprite::createWithSize(Size(350.0f, 100.0f));
    // Without the image an empty node takes its place, so the code label still has a parent. The
    // size is set again below because that node has none of its own.
    if (!codeFrame) codeFrame = engine::Node::create();
    codeFrame->setContentSize(Size(350.0f, 100.0f));
    codeFrame->setAnchorPoint(Point(0.5f, 0.5f));
    codeFrame->setPosition(Point(640.0f, 100.0f));
    addChild(codeFrame);
    m_ownCodeLabel = blackLabel(32.0f);
    // The centre of the 350 x 100 frame, in the frame's own coordinates.
    m_ownCodeLabel->setPosition(Point(175.0f, 50.0f));
    codeFrame->addChild(m_ownCodeLabel);

    engine::MenuItemSprite* copy = createMenuItem(this, menu_selector(KXSerialCodeInputLayer::touchupInside), kCopyTag,
                                                  KXLocalizedString::get("UI_SERIALCODE_BUTTON_COPY").c_str());
    copy->setPosition(Point(960.0f, 100.0f));

    setTitleLabel(KXLocalizedString::get("UI_SERIALCODE_TITLE").c_str(), Point(640.0f, 520.0f), 42.0f);
    engine::MenuItemSprite* done =
        createMenuItem("button_blue.png", this, menu_selector(KXSerialCodeInputLayer::finishNameInput), kDoneTag,
                       KXLocalizedString::get("UI_NAME_BUTTON_DONE").c_str(), Color3B::WHITE);
    done->setPosition(Point(640.0f, 290.0f));
    createQuitMenu();
    return true;
}

void KXSerialCodeInputLayer::onEnter() {
    KXUILayer::onEnter();
    send(&KXAPISerialCode::getCollaboCampaign);
}

void KXSerialCodeInputLayer::onExit() {
    // Zero means no answer is awaited. Otherwise the connecting display goes too, since
    // receiveAPIResponse, which would hide it, is not going to run for a discarded request.
    if (m_pendingSequence != 0) {
        KXNetwork::sharedNetrork()->discardConnection(m_pendingSequence);
        m_pendingSequence = 0;
        KXHomeScreen::hideConnecting(this);
    }
    KXUILayer::onExit();
}

void KXSerialCodeInputLayer::send(void (*request)(engine::Ref*, KXApi::SEL_ApiResponse)) {
    KXHomeScreen::showConnecting(this);
    request(this, api_response_selector(KXSerialCodeInputLayer::receiveAPIResponse));
    // Read straight after the request was made, so that the number belongs to it; another request
    // in between would make onExit discard the wrong one.
    m_pendingSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXSerialCodeInputLayer::receiveAPIResponse(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before the switch, because the first case sends again and stores a new number.
    // Clearing afterwards would lose that number, and hiding the display later would hide it for
    // the new request.
    m_pendingSequence = 0;
    KXHomeScreen::hideConnecting(this);
    switch (response->type) {
        case KXApi::kCollaboCampaign:
            if (response->status == 200) takeOwnCode(*response);
            // Sent whatever the status was: without a partner campaign the labels stay empty, but
            // a code can still be entered.
            send(&KXAPISerialCode::getInfo);
            break;
        case KXApi::kSerialCodeCampaign:
            if (response->status == 200) {
                const engine::Dictionary* body = KXJson::parseJsonToDictionary(response->body);
                const engine::String* campaign = KXJson::stringForKey(body, "campaign");
                if (campaign) m_campaignId = campaign->text();
            }
            break;
        case KXApi::kSerialCodeUse:
            takeUseAnswer(*response);
            break;
        default:
            break;
    }
}

void KXSerialCodeInputLayer::takeOwnCode(const KXApi::ResponseData& response) {
    const engine::Dictionary* body = KXJson::parseJsonToDictionary(response.body);
    // The key holds an array in this answer, while the info answer has a string under the same
    // name. A missing or differently typed value gives null and leaves the labels as they are.
    const auto* campaigns = body ? dynamic_cast<engine::Array*>(body->objectForKey("campaign")) : nullptr;
    if (!campaigns || campaigns->count() == 0) return;
    const auto* first = dynamic_cast<engine::Dictionary*>(campaigns->objectAtIndex(0));
    if (!first) return;
    // Code and description are taken separately, so one may be missing without holding back the
    // other.
    if (const engine::String* code = KXJson::stringForKey(first, "serialCode")) m_ownCodeLabel->setString(code->text());
    if (const engine::String* text = KXJson::stringForKey(first, "description"))
        m_descriptionLabel->setString(text->text());
}

void KXSerialCodeInputLayer::takeUseAnswer(const KXApi::ResponseData& response) {
    if (response.status == 200) {
        KXMessageLayer* popup =
            KXMessageLayer::create(KXLocalizedString::get("UI_CODE_TITLE").c_str(),
                                   KXLocalizedString::get("UI_CODE_TITLE_RECEIVE").c_str(), "message_base.png");
        if (popup) {
            popup->setOKCallback(nullptr, nullptr);
            // The popup goes to the home panel stack when there is one, else directly into the
            // scene at the toast's level. In neither case is it a child of this layer, which is
            // about to close.
            if (KXUILayerManager* home = KXHomePanelStack::current()) {
                home->pushUILayerRemainParent(popup, true);
            } else if (KXRootScene* scene = KXRootScene::of(this)) {
                scene->addChild(popup, KXRootScene::kToastZOrder);
            }
        }
        // Recorded before the icon hook runs, and even when no popup could be made.
        KXUserStatus::sharedStatus()->setHasCoupon(true);
        if (KXHomeScreen::hooks().updateCouponIcon) KXHomeScreen::hooks().updateCouponIcon();
        // Comes last, because the scene lookup above needs this layer to be still in the scene.
        quitLayer();
        return;
    }
    if (response.status == 400 || response.status == 401 || response.status == 403) {
        // For these statuses the server's word selects the text: 400 with SerialCodeInvalid shows
        // UI_CODE_ERROR_INVALID, 403 with an unlisted word the general UI_CODE_ERROR. Another
        // status, such as 500, falls through to the network message with its error code.
        const std::string word = KXApi::getServerStatus(response.body);
        const char* key = word == "SerialCodeNotFound"  ? "UI_CODE_ERROR_NO_CODE"
                          : word == "SerialCodeInvalid" ? "UI_CODE_ERROR_INVALID"
                                                        : "UI_CODE_ERROR";
        toast(KXLocalizedString::get(key), Color3B::RED);
        return;
    }
    toast(KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_NET_ERROR_CONTENT_ONELINER"),
                                             KXApi::getErrorCode(&response)),
          Color3B::RED);
}

void KXSerialCodeInputLayer::finishNameInput(engine::Ref*) {
    if (m_sending) return;
    const std::string code = m_editBox->getText();
    // Checked before the lock below, so an empty entry costs nothing and the player can try again.
    if (KXLocalizedString::characterCount(code) == 0) {
        toast(KXLocalizedString::get("UI_SERIALCODE_ALERT_TOO_SHORT"), Color3B::RED);
        return;
    }
    setTouchEnabled(false);
    // Nothing in this layer sets it back to false, so one instance sends at most one code.
    m_sending = true;
    KXHomeScreen::showConnecting(this);
    // Does the same steps as send(), which cannot be used here because its function pointer has no
    // room for campaign id and code.
    KXAPISerialCode::use(m_campaignId, code, this, api_response_selector(KXSerialCodeInputLayer::receiveAPIResponse));
    m_pendingSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXSerialCodeInputLayer::touchupInside(engine::Ref*) {
    // Takes the text from the label, so the clipboard gets exactly what the player sees.
    KXOS::copyToClipboard(m_ownCodeLabel->getString());
    toast(KXLocalizedString::get("UI_SERIALCODE_ALERT_COPY"), Color3B::WHITE);
}

void KXSerialCodeInputLayer::toast(const std::string& text, const Color3B& colour) {
    // Outside a root scene the message is dropped silently.
    if (KXRootScene* scene = KXRootScene::of(this)) scene->showMessage(text, colour);
}
