#pragma once

#include <functional>
#include <string>

// Where the request road reaches into screens: the home layer's network alert, the loading layer, the
// maintenance page and notice, and the title scene. The screens set these when they come into being; until a
// hook is set, the road goes on without it.
struct KXNetworkScreens {
    // Whether a home layer is live (between its enter and exit).
    std::function<bool()> isHomeLayerLive;
    // Stops the live home layer's connecting indicator and opens its alert; with restart its OK goes to the title.
    std::function<void(const std::string& title, const std::string& message, bool restart)> openHomeNetworkAlert;
    // Slides out the running root scene's loading layer.
    std::function<void()> removeLoadingLayer;
    // Opens the maintenance page in a web view (option off) added to the running scene at z-order 10000, with the
    // letterbox counter reset to 0; onClosed becomes its finish callback. False when the web view could not be
    // made or the host did not open the page.
    std::function<bool(const std::string& url, std::function<void()> onClosed)> openMaintenancePage;
    // The maintenance popup with the server's start and end times (Unix seconds), at z-order 10000.
    std::function<void(int startedAt, int finishedAt)> showMaintenanceNotice;
    // Replaces the running scene with a new title scene.
    std::function<void()> replaceWithTitleScene;

    static KXNetworkScreens& hooks();
};
