#pragma once

class KXMainGameLayer;

// Lets an in-game tutorial see every home-screen button press before the home layer acts on it.
class KXMainGameLayerMenuProtocol {
public:
    virtual ~KXMainGameLayerMenuProtocol() = default;
    // True when the tutorial took the press; the home layer then does nothing more with it.
    virtual bool onMenuPushed(KXMainGameLayer* homeLayer, int tag) {
        (void)homeLayer;
        (void)tag;
        return false;
    }
};
