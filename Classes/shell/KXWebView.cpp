#include "shell/KXWebView.h"

#include "core/KXHostClasses.h"
#include "core/KXHostEntries.h"
#include "engine/core/Director.h"
#include "engine/jni/JniHelper.h"
#include "engine/node/Scene.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXTouchBlocker.h"

using engine::JniHelper;

namespace {

constexpr const char* kCreditPage = "credit.html";

// Which view the host's close report is for; a plain global of the main thread.
struct FinishCallback {
    engine::Ref* target = nullptr;
    engine::SEL_CallFunc selector = nullptr;
};
FinishCallback s_finishCallback;

// The host's entries sit below the shell and hand the close report on through this handler. Installed while the
// library loads, so every launch has it.
struct WebViewClosedInstaller {
    WebViewClosedInstaller() { kxhost::setWebViewClosedHandler(KXWebView::hostViewClosed); }
} const kWebViewClosedInstaller;

}  // namespace

KXWebView* KXWebView::create(bool optionFlag) {
    return engine::createWithInit<KXWebView>(optionFlag);
}

KXWebView::KXWebView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

KXWebView::~KXWebView() {
    closeHostView();
    // A host report arriving after this view went must find no callback.
    if (s_finishCallback.target == this) s_finishCallback = FinishCallback();
}

bool KXWebView::init(bool optionFlag) {
    if (!KXUILayer::init()) return false;
    m_optionFlag = optionFlag;
    m_blocker = KXTouchBlocker::create(kTouchPriority + 1);
    if (!m_blocker) return false;
    addChild(m_blocker);
    return true;
}

void KXWebView::removeBlocker() {
    if (m_blocker && m_blocker->getParent()) m_blocker->removeFromParentAndCleanup(true);
    m_blocker = nullptr;
}

void KXWebView::onEnter() {
    KXUILayer::onEnter();
    m_defaultMenu->setVisible(true);
    m_defaultMenu->setEnabled(true);
    m_defaultMenu->setTouchEnabled(true);
}

bool KXWebView::openURL(const std::string& url) {
    if (url.empty()) return false;
    return open(JniHelper::callStaticBooleanMethod(kxhost::kEmberfall, "openURLStatic", "(Ljava/lang/String;Z)Z", url,
                                                   m_optionFlag)
                    .value_or(false));
}

bool KXWebView::openCredit() {
    return open(
        JniHelper::callStaticBooleanMethod(kxhost::kEmberfall, "openLocalHTML", "(Ljava/lang/String;)Z", kCreditPage)
            .value_or(false));
}

bool KXWebView::open(bool accepted) {
    s_finishCallback = FinishCallback{this, callfunc_selector(KXWebView::close)};
    m_open = true;
    return accepted;
}

void KXWebView::close() {
    if (closeHostView()) removeFromParentAndCleanup(true);
}

bool KXWebView::closeHostView() {
    if (!m_open) return false;
    m_open = false;
    JniHelper::callStaticVoidMethod(kxhost::kEmberfall, "closeURLStatic", "()V");
    return true;
}

// Already leaving its parent: only the host's view is closed here, the parent finishes the removal.
void KXWebView::onExit() {
    closeHostView();
    KXUILayer::onExit();
}

void KXWebView::hostViewClosed() {
    const FinishCallback callback = s_finishCallback;
    s_finishCallback = FinishCallback();
    if (!callback.target || !callback.selector) return;
    // Closing removes the view from its parent, which may hold its last reference.
    callback.target->retain();
    (callback.target->*callback.selector)();
    callback.target->release();
}

bool KXWebView::openMaintenancePage(const std::string& url, std::function<void()> onClosed) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    KXWebView* view = scene ? create(false) : nullptr;
    if (!view || !view->openURL(url)) return false;
    view->m_onClosed = std::move(onClosed);
    view->setFinishCallback(view, callfuncN_selector(KXWebView::onMaintenancePageClosed));
    if (auto* root = dynamic_cast<KXRootScene*>(scene)) root->setDrawBorderCount(0);
    scene->addChild(view, kMaintenanceZOrder);
    return true;
}

void KXWebView::onMaintenancePageClosed(engine::Node*) {
    const std::function<void()> onClosed = std::move(m_onClosed);
    m_onClosed = nullptr;
    if (onClosed) onClosed();
}
