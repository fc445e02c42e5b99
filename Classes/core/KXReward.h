#pragma once

#include <string>

// The ad-conversion service and the offer wall with its banners, both reached through the host.
class KXReward {
public:
    // The page the install came through, reported once at start-up.
    static void reportInstallLandingPage();
    // The tutorial-end conversion event; the text is the other platform's.
    static void endTutorialEvent(const std::string& text);
    // The purchase conversion event with its price; item name and count are the other platform's.
    static void purchaseEvent(const std::string& itemName, int price, int count);

    static void showOfferWall(const std::string& userId);
    static void setOfferWallUserId(const std::string& userId);
    // Only while the server offers the wall (the network cache's flag) and the host can show it.
    static bool isEnableShowOfferWall();
    // The banners follow the server's offer-wall flag too.
    static void openBanner(bool first, bool second);
    static void closeBanner();
};
