/*
 * Runs the invite screen, which sends the player's code by LINE, mail, Twitter or Facebook, and
 * the popup where someone else's code is typed in. A tap stores its channel in m_pendingInvite,
 * and a short timer leads through inviteRequest and canMakeInvite to sendInvite. Facebook may
 * detour through a login, whose callback onFacebookLogin resumes the send. The view registers for
 * those callbacks in onEnter and lets go in onExit. The popup sends one code at a time and, on
 * success, replaces itself with a message about the present.
 */
#include "UILayer/KXUISNSInviteView.h"

#include "KXBuildSettings.h"
#include "UILayer/KXGiftInfo.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiSns.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MessageBox.h"
#include "shell/KXEditBox.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"

using engine::Color3B;
using engine::Point;
using engine::Size;
using social::SocialPlugin;
namespace fbcode = social::code;

namespace {

// Multiplied with the image, so a white pixel of 255 drops to 166, about 65 percent brightness.
const Color3B kSelectedTint{166, 166, 166};
constexpr float kTitleFontSize = 42.0f;

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

SocialPlugin* plugin() {
    return SocialPlugin::getInstance();
}

// The player's own user id serves as the invitation code. It can be empty, which the status
// handler checks before enabling the menu.
std::string invitationCode() {
    return KXNetwork::sharedNetrork()->getUserID();
}

std::string withCode(const char* key) {
    return KXLocalizedString::replaceWithName(text(key), invitationCode());
}

// Each key passed here needs a partner text for the title, such as
// UI_SOCIAL_DIALOG_FB_LOGIN_FAILED together with UI_SOCIAL_DIALOG_FB_LOGIN_FAILED_TITLE.
void failureBox(const char* key) {
    engine::messageBox(text(key), text((std::string(key) + "_TITLE").c_str()));
}

// The present under the keys a gift record reads (its amount, item type, and the type id under the key of the
// item's kind), the answer's own keys kept beside them.
engine::Dictionary* giftOf(const engine::Dictionary* answer) {
    engine::Dictionary* gift = engine::Dictionary::create();
    // Skips a key the answer lacks, so the gift has no entry for it rather than a null one.
    const auto copy = [&](const char* from, const char* to) {
        if (engine::Ref* value = answer->objectForKey(from)) gift->setObject(value, to);
    };
    for (const char* key : {"itemAmount", "itemTypeId", "extraTypeId"}) copy(key, key);
    copy("itemAmount", "amount");
    // The one type id is written under all three kinds: an extraTypeId of 7 becomes cardTypeId,
    // buildingTypeId and heroTypeId 7, and the item type decides which is meant.
    for (const char* key : {"cardTypeId", "buildingTypeId", "heroTypeId"}) copy("extraTypeId", key);
    return gift;
}

}  // namespace

// ---- The invite view ---------------------------------------------------------------------------------------

bool KXUISNSInviteView::init() {
    if (!KXUILayer::init()) return false;
    return m_access.init();
}

// Links the names written in the layout to methods. A different target or an unknown name yields
// null, so renaming a handler in the layout requires the same change here.
engine::SEL_MenuHandler KXUISNSInviteView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target == this && name == "tapInviteButton") return menu_selector(KXUISNSInviteView::tapInviteButton);
    return nullptr;
}

engine::SEL_ControlHandler KXUISNSInviteView::onResolveControlSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "tapInfoButton") return control_selector(KXUISNSInviteView::tapInfoButton);
    if (name == "tapInputCode") return control_selector(KXUISNSInviteView::tapInputCode);
    return nullptr;
}

bool KXUISNSInviteView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    // Each table pairs layout names with members of one node type; a new label or button needs
    // just one more entry.
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"inviteCode", &m_inviteCode},
                                                       {"invitedLabel", &m_invitedLabel}};
    const KXLayoutMember<engine::ControlButton> buttons[] = {{"infoMenu", &m_infoMenu},
                                                             {"inputButton", &m_inputButton}};
    if (memberName == "bannerSprite") return KX_BIND_LAYOUT_MEMBER(m_bannerSprite, node);
    if (memberName == "menu") return KX_BIND_LAYOUT_MEMBER(m_menu, node);
    // The or stops at the first table that binds the name; false reports that neither knows it.
    return KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(buttons, memberName, node);
}

void KXUISNSInviteView::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    // The layout may leave out any of these nodes, so each is tested before use.
    if (m_infoMenu) {
        m_infoMenu->setTitleTTFForState(KXUtil::kGameFont, engine::ControlState::Normal);
        m_infoMenu->setTitleForState(text("UI_INVITATION_LABEL_REWARD"), engine::ControlState::Normal);
        m_infoMenu->setTouchPriority(kTouchPriority - 1);
    }
    // One step below the panel's own priority, so the menu is offered touches before the panel.
    if (m_menu) m_menu->setTouchPriority(kTouchPriority - 1);
    if (m_inputButton) {
        m_inputButton->setTouchPriority(kTouchPriority - 1);
        m_inputButton->setTitleForState(text("UI_INVITATION_BUTTON_INPUT_CODE"), engine::ControlState::Normal);
        // Hidden until the status answer shows that this player has not been invited yet.
        m_inputButton->setVisible(false);
    }
    if (m_invitedLabel) m_invitedLabel->setVisible(false);
    if (m_inviteCode) m_inviteCode->setString("");
    if (m_menu) {
        for (engine::Node* child : m_menu->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItemSprite*>(child);
            if (item && item->getSelectedImage()) item->getSelectedImage()->setColor(kSelectedTint);
        }
    }
}

void KXUISNSInviteView::onEnter() {
    KXUILayer::onEnter();
    // Asks once. Coming back after an answer skips the request, but leaving before it arrived
    // leads to a new one on the next entry.
    if (!m_statusLoaded) {
        startConnecting();
        KXApiSns::getInvitationStatus(this, api_response_selector(KXUISNSInviteView::receiveSResponseForStatus));
    }
    pushToRootScene();
    plugin()->setFacebookListener(this);
}

void KXUISNSInviteView::onExit() {
    popFromRootScene();
    // Another object may have registered in the meantime, and its registration must not be
    // removed.
    if (plugin()->getFacebookListener() == this) plugin()->clearFacebookListener();
    stopConnecting();
    KXUILayer::onExit();
}

void KXUISNSInviteView::startConnecting() {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    home->startConnect();
    // Set only when the home screen really was told to start, so that the matching stop is sent
    // for that start alone.
    m_connecting = true;
}

void KXUISNSInviteView::stopConnecting() {
    // Makes repeated calls harmless: onExit and the answer handlers can call this without ending
    // an indicator that this view did not start.
    if (!m_connecting) return;
    m_connecting = false;
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->stopConnect();
}

void KXUISNSInviteView::receiveSResponseForStatus(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    // Set before the status check, so a failed answer counts as loaded too and entering again
    // sends no new request.
    m_statusLoaded = true;
    stopConnecting();
    if (response->status != 200) return;
    const engine::Dictionary* status = KXJson::parseJsonToDictionary(response->body);
    if (!status) return;
    // Stays 0 when the answer carries no count, and the label then shows 0.
    int inviteCount = 0;
    KXJson::intForKey(status, "inviteCount", inviteCount);
    if (m_invitedLabel) {
        m_invitedLabel->setString(
            KXLocalizedString::replaceWithNumber(text("UI_INVITATION_LABEL_INVITED"), inviteCount));
    }
    // Anything but a true reads as not invited yet.
    const engine::String* invited = KXJson::stringForKey(status, "isInvited");
    if (m_inputButton) m_inputButton->setVisible(!(invited && invited->text() == "1"));
    const std::string code = invitationCode();
    if (m_inviteCode) m_inviteCode->setString(code);
    // Without a code there is nothing to send.
    if (m_menu) m_menu->setEnabled(!code.empty());
}

// ---- Inviting ----------------------------------------------------------------------------------------------

void KXUISNSInviteView::tapInviteButton(engine::Ref* item) {
    // m_pendingInvite is also the lock: while it is nonzero, further taps are dropped. An invite
    // kind must therefore never be 0.
    if (m_pendingInvite != 0) return;
    const auto* node = dynamic_cast<const engine::Node*>(item);
    if (!node) return;
    // The tag given to the menu item in the layout is the invite kind itself.
    m_pendingInvite = node->getTag();
    scheduleOnce(schedule_selector(KXUISNSInviteView::inviteRequestAfterDelay), kInviteDelaySeconds);
}

void KXUISNSInviteView::inviteRequestAfterDelay(float /*dt*/) {
    inviteRequest();
}

void KXUISNSInviteView::inviteRequest() {
    const int kind = m_pendingInvite;
    // Releases the lock before anything can return, so an unknown kind does not leave the buttons
    // dead.
    m_pendingInvite = 0;
    if (!canMakeInvite(kind)) {
        if (kind == kInviteFacebook) {
            plugin()->loginFacebook(false);
            KXSocialAccess::setSocialPluginFlag(true);
            // Each new attempt gets one automatic retry of its own in onFacebookLogin.
            m_loginRetried = false;
            // Takes the lock again while the login is open; onFacebookLogin frees it with whatever
            // result arrives.
            m_pendingInvite = kInviteFacebook;
        }
        return;
    }
    if (kind == kInviteTwitter) {
        // Reads the state after canMakeInvite has called loginTwitter. States 2, 3 and 4 show
        // their own failure box and send nothing; other values go on to the tweet.
        switch (KXSocialAccess::getConnectionState()) {
            case 2:
                failureBox("UI_SOCIAL_DIALOG_TWITTER_LOGIN_FAILED");
                return;
            case 3:
                failureBox("UI_SOCIAL_DIALOG_TWITTER_LOGIN_FAILED_FOR_IOS6");
                return;
            case 4:
                failureBox("UI_SOCIAL_DIALOG_TWITTER_LOGIN_FAILED_NOT_ALLOW_FOR_IOS6");
                return;
            default:
                break;
        }
    }
    sendInvite(kind);
}

// More than a query: for Twitter it starts the login and reports true regardless of the outcome,
// so it should run once per invite. Facebook is only asked whether a login is active.
bool KXUISNSInviteView::canMakeInvite(int kind) {
    switch (kind) {
        case kInviteLine:
        case kInviteMail:
            return true;
        case kInviteTwitter:
            KXSocialAccess::loginTwitter();
            return true;
        case kInviteFacebook:
            return plugin()->isFacebookLoginActive();
        default:
            return false;
    }
}

void KXUISNSInviteView::sendInvite(int kind) {
    switch (kind) {
        case kInviteLine: {
            // Encoded because the text becomes part of a URL, in the app scheme as well as in the
            // browser fallback. The tweet and the mail take the plain text.
            const std::string message = KXApi::encodePathValue(withCode("UI_INVITATION_MESSAGE_LINE"));
            if (KXOS::isAppInstalled(KXBuildSettings::kLinePackageId)) {
                KXOS::openUrlScheme((std::string(KXBuildSettings::kLineMessageScheme) + message).c_str());
            } else {
                KXOS::openBrowser(std::string(KXBuildSettings::kLineShareUrl) + message);
            }
            return;
        }
        case kInviteTwitter:
            KXSocialAccess::tweet(withCode("UI_INVITATION_MESSAGE_TWITTER"));
            return;
        case kInviteFacebook:
            KXSocialAccess::setSocialPluginFlag(true);
            plugin()->postOnWall("", "", "", "");
            return;
        case kInviteMail:
            KXOS::sendMail("", "", withCode("UI_INVITATION_MESSAGE_MAIL"));
            return;
        default:
            return;
    }
}

void KXUISNSInviteView::onFacebookLogin(int code) {
    // Comes before the switch so that each outcome, unknown codes included, lets the player tap
    // again.
    m_pendingInvite = 0;
    // Whatever the report, the indicator a retried login started has done its work.
    stopConnecting();
    switch (code) {
        case fbcode::kLoginNotAllowed:
            KXSocialAccess::setSocialPluginFlag(false);
            failureBox("UI_SOCIAL_DIALOG_FB_LOGIN_FAILED_NOT_ALLOW_FOR_IOS6");
            return;
        case fbcode::kLoginDenied:
            KXSocialAccess::setSocialPluginFlag(false);
            failureBox("UI_SOCIAL_DIALOG_FB_LOGIN_FAILED_DENY");
            return;
        case fbcode::kLoginFailed:
            KXSocialAccess::setSocialPluginFlag(false);
            failureBox("UI_SOCIAL_DIALOG_FB_LOGIN_FAILED");
            return;
        case fbcode::kLoginSuccess:
            // A success report is checked against the real login state. The first one without a
            // login starts a second login; if that also reports success without one, nothing is
            // sent and the chain ends.
            if (plugin()->isFacebookLoginActive()) {
                sendInvite(kInviteFacebook);
            } else if (!m_loginRetried) {
                // Once: a plugin that keeps reporting success without a login would otherwise loop.
                m_loginRetried = true;
                startConnecting();
                plugin()->loginFacebook(false);
            }
            return;
        case fbcode::kLoginCancelled:
            // A cancelled login shows no failure box, unlike the three failures above.
            KXSocialAccess::setSocialPluginFlag(false);
            return;
        default:
            return;
    }
}

// ---- Information and code entry ----------------------------------------------------------------------------

void KXUISNSInviteView::tapInfoButton(engine::Ref* /*button*/, unsigned int /*event*/) {
    KXWebView* page = KXWebView::create(false);
    if (!page) return;
    addChild(page, kWebViewZOrder, kWebViewTag);
    page->openURL(KXApi::getStaticResourceUrl(KXApi::kInvitationPresentPage));
}

void KXUISNSInviteView::tapInputCode(engine::Ref* /*button*/, unsigned int /*event*/) {
    KXUILayerManager* panels = KXHomePanelStack::current();
    KXUISNSInviteInputLayer* input = KXUISNSInviteInputLayer::create();
    if (panels && input) panels->pushUILayerRemainParent(input, true);
}

bool KXUISNSInviteInputLayer::init() {
    if (!KXUILayer::init()) return false;
    // One step behind the popup's own priority, so the controls here are served first and the
    // blocker receives what they leave. The z order of -1 puts it behind the frame.
    addChild(KXTouchBlocker::create(kTouchPriority + 1), -1);
    engine::Sprite* frame = KXUtil::sprite("info_base.png");
    frame->setPosition(Point(640.0f, 360.0f));
    addChild(frame);
    const Size frameSize = frame->getContentSize();
    m_codeBox = KXEditBox::createWithSize(Size(frameSize.width / 2.0f, 80.0f));
    if (!m_codeBox) return false;
    m_codeBox->setTouchEnabled(true);
    m_codeBox->setTouchPriority(kTouchPriority);
    m_codeBox->setAnchorPoint(Point(0.0f, 0.5f));
    // The box is a child of the frame, so this is measured in the frame and not on the screen.
    // Half the width starting at a quarter is centred: in a frame 800 wide it runs from 200 to
    // 600.
    m_codeBox->setPosition(Point(frameSize.width / 4.0f, frameSize.height / 2.0f + 50.0f));
    m_codeBox->setText("");
    m_codeBox->setMaxLength(kMaxCodeLength);
    m_codeBox->setInputLimit(true);
    frame->addChild(m_codeBox);
    setTitleLabel(text("UI_INVITATION_INPUT_TITLE").c_str(), Point(640.0f, 520.0f), kTitleFontSize);
    engine::MenuItemSprite* done =
        createMenuItem("button_blue.png", this, menu_selector(KXUISNSInviteInputLayer::publishCode), kDoneTag,
                       text("UI_NAME_BUTTON_DONE").c_str(), Color3B::WHITE);
    done->setPosition(Point(640.0f, 290.0f));
    createQuitMenu();
    return true;
}

void KXUISNSInviteInputLayer::onExit() {
    // Nonzero means a code is still on its way. Its answer must not reach a closed popup, and the
    // indicator started by publishCode would otherwise keep running.
    if (m_pendingSequence != 0) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_pendingSequence);
        m_pendingSequence = 0;
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->stopConnect();
    }
    KXUILayer::onExit();
}

void KXUISNSInviteInputLayer::publishCode(engine::Ref* /*sender*/) {
    // A second tap on the button is ignored until the first answer is in.
    if (m_pendingSequence != 0) return;
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
    // Sent as typed, empty included: the server words the refusal.
    KXApiSns::inviteCodePublish(m_codeBox->getText(), this,
                                api_response_selector(KXUISNSInviteInputLayer::receiveSResponseForPublish));
    // Read right after the send, while the current sequence still belongs to this request. It also
    // serves as the lock tested above.
    m_pendingSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUISNSInviteInputLayer::receiveSResponseForPublish(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    // Reset first, because popping this layer further down can run onExit, which would otherwise
    // discard the request and stop the indicator again.
    m_pendingSequence = 0;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (home) home->stopConnect();
    if (response->status == 403) {
        const std::string word = KXApi::getServerStatus(response->body);
        engine::Log::info("invitation: refused (%s)", word.c_str());
        // The server's own spelling of the second word.
        const char* key = word == "Invalid invitation code" ? "UI_INVITATION_REWARD_INVALID_CODE"
                          : word == "Alerady received"      ? "UI_INVITATION_REWARD_ALREADY_INPUT"
                                                            : nullptr;
        // The comparison is exact, so any other wording leaves key null and appears only in the
        // log.
        if (key && home) home->showMessage(text(key), Color3B::RED);
        return;
    }
    // The popup stays open after other failures, and the code can be sent again.
    if (response->status != 200) return;
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    if (!answer) return;
    KXGiftInfo present;
    // Has to run before formatGiftMessage, which builds its text from the values stored here.
    present.setInfo(giftOf(answer));
    KXMessageLayer* message = KXMessageLayer::create(
        "", present.formatGiftMessage("UI_INVITATION_REWARD_CONTENT").c_str(), "message_base.png");
    if (!message) return;
    message->setOKCallback(nullptr, nullptr);
    engine::Log::info("invitation: present %d of item %d", present.getAmount(), present.getItemType());
    // Prefers the manager that holds this popup and falls back to the current home stack.
    KXUILayerManager* panels = getManager() ? getManager() : KXHomePanelStack::current();
    if (!panels) return;
    // Popping may drop the last reference to this layer while its method is still running, so one
    // is held until the push is done. It is taken after the last early return, which keeps retain
    // and release paired.
    retain();
    // Popped before the push: the other way round, the message would be on top and would be the
    // layer removed.
    panels->popUILayer(true);
    panels->pushUILayerRemainParent(message, true);
    release();
}
