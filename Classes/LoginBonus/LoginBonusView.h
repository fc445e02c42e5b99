#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The login bonus screen.
class LoginBonusView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    // The reader makes it without running its initialisation.
    static LoginBonusView* create() { return kxCreateWithoutInit<LoginBonusView>(); }

    LoginBonusView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    // Copies the login-bonus data of the last login.
    void setData();
    bool hasData() const { return m_filled; }

private:
    bool m_filled = false;
};

KX_LAYOUT_LOADER(LoginBonusViewLoader, LoginBonusView, engine::LayerLoader)
