#pragma once

#include <functional>
#include <string>

#include "engine/base/Selectors.h"
#include "shell/KXUILayer.h"

class KXTouchBlocker;

// A page shown in the host's web view over the game. The host owns the view; this layer stands for it in the
// scene, so leaving the scene or going away closes the host's view too. When the host reports that the user
// closed its view, the view opened last is closed through the process-wide finish callback. It takes touches
// ahead of every other layer, and its blocker keeps the game below from reacting while the host's view shows.
class KXWebView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -3000;

    static KXWebView* create(bool optionFlag);
    KXWebView();
    ~KXWebView() override;

    using KXUILayer::init;
    // The option flag goes to the host with every page opened.
    bool init(bool optionFlag);

    // False for an empty url. The view counts as open even when the host refuses, so a close still reaches it.
    bool openURL(const std::string& url);
    // The packaged credits page.
    bool openCredit();
    // Closes the host's view and removes this layer from its parent; nothing when not open.
    void close();
    bool isOpen() const { return m_open; }

    // The other platform's navigation; the host's view has its own controls here.
    void goBack() {}
    void goForward() {}
    void goOpening() {}
    void validateMenu() {}
    void showWebView() {}

    // Lets touches through to the layers below while the view stays.
    void removeBlocker();
    KXTouchBlocker* getBlocker() const { return m_blocker; }

    void onEnter() override;
    // Closes the host's view, then the panel's finish callback runs.
    void onExit() override;

    // The host's report that its view closed: calls the finish callback once and forgets it.
    static void hostViewClosed();

    // The request road's maintenance page: a view (option off) added to the running scene at z-order 10000 with
    // the letterbox counter reset to 0; onClosed runs when it leaves. False when the host did not open the page.
    static bool openMaintenancePage(const std::string& url, std::function<void()> onClosed);
    static constexpr int kMaintenanceZOrder = 10000;

private:
    bool open(bool accepted);
    void onMaintenancePageClosed(engine::Node* view);
    // Closes the host's view; false when it was not open.
    bool closeHostView();

    KXTouchBlocker* m_blocker = nullptr;
    bool m_open = false;
    bool m_optionFlag = false;
    std::function<void()> m_onClosed;
};
