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
};

KX_LAYOUT_LOADER(LoginBonusViewLoader, LoginBonusView, engine::LayerLoader)
