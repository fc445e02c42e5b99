#pragma once

#include "shell/KXUILayer.h"

class KXEditBox;

// The player-name entry: a frame with an edit box and a done button (tag 1). Done with a name writes it into the
// player state, tells the opener through the finish callback at once and quits; done with nothing typed keeps
// the entry open with an alert.
class KXNameInputLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kDoneTag = 1;
    static constexpr int kMaxNameLength = 10;

    static KXNameInputLayer* create();

    KXNameInputLayer();
    bool init() override;

    KXEditBox* getEditBox() const { return m_editBox; }
    void onDone(engine::Ref* sender);

private:
    KXEditBox* m_editBox = nullptr;
};
