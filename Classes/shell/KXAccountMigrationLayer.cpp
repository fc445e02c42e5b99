/*
 * Lets the player hand an account over to another device or receive one. Either button shows the
 * connecting display and, a step later, starts an exchange that reports back with a result code.
 * The result is turned into a text and a follow-up action, which wait in members until showResult
 * opens a popup; its OK button then runs the action, closing the layer or returning to the title.
 * The exchange member doubles as the sign that one is running.
 */
#include "shell/KXAccountMigrationLayer.h"

#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

// Puts the result code into the message, so a code without a text of its own can still be told
// apart.
std::string unknownError(KXAccountExchange::ResultCode code) {
    return KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_ACCOUNT_MIG_UNKNOWN_ERROR"), code);
}

}  // namespace

KXAccountMigrationLayer* KXAccountMigrationLayer::create() {
    return engine::createWithInit<KXAccountMigrationLayer>();
}

KXAccountMigrationLayer::KXAccountMigrationLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

KXAccountMigrationLayer::~KXAccountMigrationLayer() = default;

bool KXAccountMigrationLayer::init() {
    if (!KXUILayer::init()) return false;
    // One step behind the layer's own priority and drawn beneath everything, so its buttons get
    // touches first and the blocker takes what is left.
    addChild(KXTouchBlocker::create(kTouchPriority + 1), -1);
    engine::Sprite* base = KXUtil::sprite("info_base.png");
    base->setPosition(Point(640.0f, 360.0f));
    addChild(base);
    engine::LabelTTF* title =
        engine::LabelTTF::create(KXLocalizedString::get("UI_ACCOUNT_MIG_TITLE"), KXUtil::kGameFont, 32.0f,
                                 Size(960.0f, 36.0f), engine::TextAlignment::Center);
    title->setAnchorPoint(Point(0.5f, 1.0f));
    title->setPosition(KXUtil::calcPositionInNode(base, 0.5f, 0.9f));
    base->addChild(title, 11);
    engine::LabelTTF* content = engine::LabelTTF::create(
        KXLocalizedString::get("UI_ACCOUNT_MIG_CONTENT"), KXUtil::kGameFont, 36.0f, Size(896.0f, 360.0f),
        engine::TextAlignment::Center, engine::VerticalTextAlignment::Top);
    content->setAnchorPoint(Point(0.5f, 1.0f));
    content->setPosition(KXUtil::calcPositionInNode(base, 0.5f, 0.75f));
    base->addChild(content, 100);

    // Has to precede the createMenuItem calls, which use this size for their labels.
    setButtonLabelFontSize(static_cast<int>(m_buttonLabelFontSize * 1.5f));
    engine::MenuItemSprite* start =
        createMenuItem("button_green_small.png", this, menu_selector(KXAccountMigrationLayer::onExport), kExportTag,
                       KXLocalizedString::get("UI_ACCOUNT_MIG_BUTTON_START").c_str(), engine::Color3B::BLACK);
    // Both buttons are set off from the centre by their width less 16: a width of 200 puts them at
    // x 824 and 456.
    const float w = start->getContentSize().width;
    start->setPosition(Point(640.0f + w - 16.0f, 80.0f));
    engine::MenuItemSprite* receive =
        createMenuItem("button_green_small.png", this, menu_selector(KXAccountMigrationLayer::onImport), kImportTag,
                       KXLocalizedString::get("UI_ACCOUNT_MIG_BUTTON_RECEIVE").c_str(), engine::Color3B::BLACK);
    receive->setPosition(Point(640.0f - (w - 16.0f), 80.0f));
    createQuitMenu();
    return true;
}

void KXAccountMigrationLayer::onEnter() {
    KXUILayer::onEnter();
    pushToRootScene();
}

void KXAccountMigrationLayer::onExit() {
    popFromRootScene();
    // The host's later result must not reach a layer that has gone.
    m_exchange.reset();
    KXUILayer::onExit();
}

void KXAccountMigrationLayer::onExport(engine::Ref*) {
    // An export already under way is left to finish. Import, in contrast, drops whatever is
    // running and starts afresh.
    if (m_exchange) return;
    KXHomeScreen::showConnecting(this);
    scheduleOnce(schedule_selector(KXAccountMigrationLayer::startExport), kStepDelay);
}

void KXAccountMigrationLayer::onImport(engine::Ref*) {
    m_exchange.reset();
    KXHomeScreen::showConnecting(this);
    scheduleOnce(schedule_selector(KXAccountMigrationLayer::startImport), kStepDelay);
}

void KXAccountMigrationLayer::startExport(float) {
    // Checked again because the exchange is created only here: a second tap during the step delay
    // passes the test in onExport.
    if (m_exchange) return;
    m_exchange = std::make_unique<KXAccountExchange>();
    // The cast turns a member function of this class into the general callback type that the
    // exchange stores along with its target.
    m_exchange->exportAccount(
        KXSaveData::sharedData()->getUUID(), this,
        static_cast<KXAccountExchange::SEL_ExchangeResult>(&KXAccountMigrationLayer::onExportResult));
}

void KXAccountMigrationLayer::startImport(float) {
    m_exchange = std::make_unique<KXAccountExchange>();
    m_exchange->importAccount(
        KXSaveData::sharedData()->getUUID(), this,
        static_cast<KXAccountExchange::SEL_ExchangeResult>(&KXAccountMigrationLayer::onImportResult));
}

void KXAccountMigrationLayer::onExportResult(KXAccountExchange::ResultCode code) {
    std::string text;
    if (code == kSuccess) {
        text = KXLocalizedString::get("UI_ACCOUNT_MIG_SUCCESS_LINK");
    } else if (code == kNotAuthenticated) {
        text = KXLocalizedString::get("UI_ACCOUNT_MIG_NOT_AUTHENTICATION");
    } else {
        text = unknownError(code);
    }
    finishExchange(text, &KXAccountMigrationLayer::quitFromResult);
}

void KXAccountMigrationLayer::onImportResult(KXAccountExchange::ResultCode code) {
    KXHomeScreen::hideConnecting(this);
    if (code == kSuccess) {
        // The session opened before the import is dropped before the player is told of success, so
        // it is not carried over into the restarted game.
        KXNetwork::sharedNetrork()->clearSession();
        finishExchange(KXLocalizedString::get("UI_ACCOUNT_MIG_SUCCESS"), &KXAccountMigrationLayer::reStartGame);
        return;
    }
    finishExchange(code == kNoAccount ? KXLocalizedString::get("UI_ACCOUNT_MIG_NO_ACCOUNT") : unknownError(code),
                   &KXAccountMigrationLayer::quitFromResult);
}

// Runs inside the exchange's own report, which touches nothing of itself after calling back.
void KXAccountMigrationLayer::finishExchange(const std::string& text, ResultCallback callback) {
    m_exchange.reset();
    // The scheduled call passes nothing but a time, so title, text and action are kept in members
    // for showResult.
    m_resultTitle = KXLocalizedString::get("UI_ACCOUNT_MIG_TITLE");
    m_resultText = text;
    m_resultCallback = callback;
    scheduleOnce(schedule_selector(KXAccountMigrationLayer::showResult), kStepDelay);
}

void KXAccountMigrationLayer::showResult(float) {
    // After an import the display is already hidden; for an export this is where it goes.
    KXHomeScreen::hideConnecting(this);
    if (m_resultCallback) {
        KXMessageLayer* popup = KXMessageLayer::create(m_resultTitle.c_str(), m_resultText.c_str(), "message_base.png");
        if (popup) {
            popup->setOKCallback(this, callfuncN_selector(KXAccountMigrationLayer::onResultOK));
            // Kept apart from m_resultCallback, which is cleared below while the popup is still
            // open.
            m_shownCallback = m_resultCallback;
            addChild(popup, kResultZOrder);
        }
    }
    m_resultTitle.clear();
    m_resultText.clear();
    m_resultCallback = nullptr;
}

void KXAccountMigrationLayer::onResultOK(engine::Node*) {
    // Copied and cleared before the call, so a second OK does nothing and no member is touched
    // after an action that may close the layer.
    const ResultCallback callback = m_shownCallback;
    m_shownCallback = nullptr;
    if (callback) (this->*callback)();
}

void KXAccountMigrationLayer::quitFromResult() {
    quitLayer();
}

// Reached only after a successful import. The tiles are removed before the title appears, and the
// scene change is skipped when no hook is set.
void KXAccountMigrationLayer::reStartGame() {
    KXUserStatus::sharedStatus()->removeAllTiles();
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    if (screens.replaceWithTitleScene) screens.replaceWithTitleScene();
}
