#pragma once

#include <functional>

// The host's back key. Screens hear it as "BackButtonPushed"; while a modal screen is up (the running root
// scene's app flag has the modal bit) the key does nothing. The root scene tells its app flag through the source
// it installs; without one no modal screen is up.
class KXBackButton {
public:
    static constexpr const char* kNotification = "BackButtonPushed";
    static constexpr int kModalScreenFlag = 1;

    // The running root scene's current app flag, 0 when the running scene is no root scene.
    using AppFlagSource = std::function<int()>;
    static void setAppFlagSource(AppFlagSource source);

    static void pushed();
};
