#pragma once

#include <functional>

namespace engine {
class Node;
}

// What shell panels opened on the home screen ask of the home layer, which sits above the shell. The home layer
// sets these when it enters and clears them when it leaves; unset while no home layer is live, and a panel then
// takes the path it takes outside the home screen.
struct KXHomeScreen {
    // Stops the music, drops every request and shows a new title scene.
    std::function<void()> restartGame;
    // Shows the player state's name in the home screen's header.
    std::function<void()> updateUserName;
    // Refreshes the home screen's gift icon after a gift arrived.
    std::function<void()> updateCouponIcon;

    static KXHomeScreen& hooks();

    // The connecting indicator on the root scene the node is in, shown once however often it is asked for.
    static void showConnecting(const engine::Node* from);
    static void hideConnecting(const engine::Node* from);
};
