#pragma once

#include "shell/KXUILayer.h"

// The modal flag picker of the guild forms: thirty flags in six columns and five rows. A tap picks one and closes
// the picker; its finish callback then hands the pick to the form.
class KXFlagEditLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kFlagCount = 30;
    static constexpr int kColumns = 6;
    static constexpr int kFrameTag = 1;
    static constexpr int kMenuTag = 2;

    static KXFlagEditLayer* create();

    KXFlagEditLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    bool init() override;

    void pushFlag(engine::Ref* item);
    bool onTouchBegan(engine::Touch* touch) override;

    // The flag a picker closed without a pick hands back: the opener's own.
    void setSelected(int flag) { m_selected = flag; }
    int getSelected() const { return m_selected; }

private:
    int m_selected = 1;
};
