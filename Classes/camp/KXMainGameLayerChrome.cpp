// The home chrome the rest of the home layer relies on: enabling and disabling the screen, the back key and the
// hooks its buttons and tutorials come through.
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileMenuView.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXTouchBlocker.h"

void KXMainGameLayer::updateStatus() {
    KXUIStatusLayer::updateStatus();
}

void KXMainGameLayer::openMenu(KXStaticObject* building, int tutorialBit) {
    if (m_tileMenuView) m_tileMenuView->openMenu(building, tutorialBit);
}

void KXMainGameLayer::pushMenu(engine::Ref*) {}

bool KXMainGameLayer::checkStory() {
    return false;
}

void KXMainGameLayer::setupCityUI() {}

void KXMainGameLayer::openNotice(bool) {}

void KXMainGameLayer::resetClanChatView() {
    KXNetwork::sharedNetrork()->setGuildID(KXUserStatus::getGuildID());
}

void KXMainGameLayer::pushBackButton() {
    if (KXUILayer* top = m_uiManager.getTopUILayer()) {
        if (top->isEnableRemoveByBack()) m_uiManager.popUILayer(true);
        return;
    }
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_FINISH_MAIN_TITLE").c_str(),
                               KXLocalizedString::get("UI_FINISH_MAIN_CONTENT").c_str(), "message_base.png");
    popup->setOKCancelCallback(this, callfuncN_selector(KXMainGameLayer::restartGame), nullptr);
    m_uiManager.pushUILayer(popup, true);
}

void KXMainGameLayer::disableLayer() {
    if (!getChildByTag(kTouchBlockerTag)) addChild(KXTouchBlocker::create(kTouchBlockerPriority), -1, kTouchBlockerTag);
    KXUIStatusLayer::disableLayer();
    if (m_campMap) m_campMap->disableLayer();
}

void KXMainGameLayer::enableLayer() {
    while (engine::Node* blocker = getChildByTag(kTouchBlockerTag)) removeChild(blocker, true);
    KXUIStatusLayer::enableLayer();
    if (m_campMap) m_campMap->enableLayer();
}
