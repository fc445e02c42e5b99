#pragma once

#include "shell/KXUILayer.h"

class KXRootScene;

namespace engine {
class Sprite;
}

// The publisher's and the developer's logos, two seconds each, before the title.
class InitialScene : public KXUILayer {
public:
    static constexpr int kTouchPriority = -777;
    static constexpr int kLogoZOrder = 100;
    static constexpr const char* kFirstLogo = "logo_brmx.png";
    static constexpr const char* kSecondLogo = "logo_tovin.png";

    // The first scene of the process.
    static KXRootScene* createScene();
    static InitialScene* create();

    InitialScene();
    bool init() override;

    engine::Sprite* getLogo() const { return m_logo; }

private:
    void showLogo(const char* image, engine::SEL_CallFunc next);
    void showSecondLogo();
    void showTitle();

    engine::Sprite* m_logo = nullptr;
};
