#pragma once

#include <string>
#include <vector>

namespace runner {

// A tap at a game time (seconds since the first frame), at a window position in pixels from the top left;
// a negative position is the window's centre.
struct ScriptedTap {
    double seconds = 0.0;
    float x = -1.0f;
    float y = -1.0f;
    bool backKey = false;  // the phone's back key instead of a tap
    int homeButton = 0;    // the tag of the home button to tap instead of a place; 0: none
};

// What the host application would decide: the window, where the packaged assets are, where the game may
// write, and how long and how fast frames run.
struct RunnerOptions {
    int width = 1280;
    int height = 720;
    std::string resources;
    std::string writable;  // default: ~/.emberfall
    double seconds = 5.0;
    bool fast = false;  // frames back to back on a manual clock instead of 60 a second in real time
    bool help = false;
    bool checkOnly = false;  // check the options and end
    // Game server and static-content host; empty: the build's addresses.
    std::string server;
    std::string staticHost;
    // What the phone tells the game about itself.
    std::string deviceName = "Emberfall Runner";
    std::string osVersion = "13";
    // Scripted input: taps and back-key presses at game times, and one tap as soon as the title takes touches.
    std::vector<ScriptedTap> taps;
    bool tapWhenReady = false;
    // What the phone's keyboard types into each text field that opens, before it presses return; empty: nothing.
    std::string typed;
    // In the new-player tutorial, taps where each arrow points and reads its texts through.
    bool followArrows = false;
    // A PNG of the last frame; with --battle one of the battle under way, and the result card's beside it.
    std::string picture;
    // In-game tutorials the save file marks as seen once the home screen shows, as on a device that played them.
    std::vector<int> seenTutorials;
    // Plays a matched battle from the home screen to its result card; the run lasts at least kBattleSeconds.
    bool battle = false;
    static constexpr double kBattleSeconds = 240.0;
    static constexpr int kBattleLogTutorial = 2;
    static constexpr double kMaxSeconds = 86400.0;
};

// Fills options from the command line; false with a message on a bad argument.
bool parseOptions(int argc, char** argv, RunnerOptions& options, std::string& error);
std::string usage();
// The host's cache directory, below the writable one, with a trailing "/".
std::string cachePathOf(const RunnerOptions& options);

}  // namespace runner
