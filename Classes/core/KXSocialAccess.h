#pragma once

#include <cstdint>
#include <string>

#include "engine/node/Node.h"

// Twitter through the host, and the switch of the host's social plugin.
class KXSocialAccess : public engine::Node {
public:
    static bool checkSocialFrameworkAvailable() { return true; }

    static void loginTwitter();
    // The host's state (100, 101, 200, 201, 202) as the game's (1, 2, 5, 6, 7); anything else, or no host, 0.
    static int getConnectionState();
    // The full 64-bit id.
    static int64_t getTwitterId();
    static void tweet(const std::string& text);
    static void setSocialPluginFlag(bool on);
};
