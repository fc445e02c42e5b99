#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The invite-friends page.
class KXUISNSInviteView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -120;

    static KXUISNSInviteView* create() { return engine::createWithInit<KXUISNSInviteView>(); }

    KXUISNSInviteView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};

KX_LAYOUT_LOADER(KXUISNSInviteViewLoader, KXUISNSInviteView, engine::LayerLoader)
