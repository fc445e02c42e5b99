#pragma once

#include "shell/KXUILayer.h"

// Chooses one of the four languages; a choice is stored, the text table is rebuilt and the title comes back in
// the new language.
class KXLocalizeSwitchLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -160;
    static constexpr int kLanguageCount = 4;

    static KXLocalizeSwitchLayer* create();

    KXLocalizeSwitchLayer();
    bool init() override;

    // The button's user data points at its language id.
    void onLanguage(engine::Ref* sender);
};
