/*
 * Reads the runner's command line into a RunnerOptions, writes its help text and derives the cache
 * path. parseOptions walks the arguments once and passes each structured value to a small parser,
 * which checks the whole text before it stores anything. Timed taps, home button taps and back-key
 * presses all go into the one list options.taps, in the order given on the command line. Checks
 * that depend on two options, such as a tap against the window size, wait until all arguments are
 * read. The caller should start with a default-constructed RunnerOptions, since only the writable
 * directory gets its default here.
 */
#include "RunnerOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "RunnerNames.h"

namespace runner {

namespace {

std::string defaultWritable() {
    // An unset HOME and an empty one are treated alike: both give "./.emberfall", below the
    // current directory, instead of a path at the file system's root.
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.emberfall";
}

bool parseSize(const std::string& text, RunnerOptions& options) {
    int width = 0, height = 0;
    char tail = 0;
    // The extra %c catches text after the height: "1280x720" reads 2 fields and passes,
    // "1280x720p" reads 3 and "1280" reads 1, and both of these fail. The locals are copied to the
    // options after this test, so a refused size leaves the earlier one in place.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0) return false;
    options.width = width;
    options.height = height;
    return true;
}

bool parseSeconds(const std::string& text, RunnerOptions& options) {
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // The first test refuses a text without a number, the second refuses trailing characters as in
    // "5s". Writing !(seconds >= 0.0) instead of seconds < 0.0 also refuses "nan", for which every
    // such comparison is false; the upper limit refuses "inf".
    if (end == text.c_str() || *end != '\0' || !(seconds >= 0.0) || seconds > RunnerOptions::kMaxSeconds) return false;
    options.seconds = seconds;
    return true;
}

// "SECONDS" or "SECONDS@X,Y".
bool parseTap(const std::string& text, RunnerOptions& options) {
    ScriptedTap tap;
    char tail = 0;
    // The @ decides which form must be complete, so "3@640" is an error and not a tap at 3 seconds
    // in the centre.
    const bool placed = text.find('@') != std::string::npos;
    const int read = placed ? std::sscanf(text.c_str(), "%lf@%f,%f%c", &tap.seconds, &tap.x, &tap.y, &tail)
                            : std::sscanf(text.c_str(), "%lf%c", &tap.seconds, &tail);
    // "3@640,360" must read 3 fields and "3" must read 1. Without a place, x and y keep their -1,
    // which stands for the centre; therefore a place the user writes may not be negative.
    if (read != (placed ? 3 : 1) || !(tap.seconds >= 0.0) || (placed && (tap.x < 0.0f || tap.y < 0.0f))) return false;
    options.taps.push_back(tap);
    return true;
}

// "SECONDS@BUTTON", the button a home button's role or tag.
bool parseTapButton(const std::string& text, RunnerOptions& options) {
    // The text is split at the first @: "4@shop" gives the time "4" and the button "shop". The
    // time is checked alone, so that the %c can detect anything left between it and the @.
    const std::size_t at = text.find('@');
    if (at == std::string::npos) return false;
    ScriptedTap tap;
    char tail = 0;
    const std::string seconds = text.substr(0, at);
    if (std::sscanf(seconds.c_str(), "%lf%c", &tap.seconds, &tail) != 1 || !(tap.seconds >= 0.0)) return false;
    tap.homeButton = homeButtonTag(text.substr(at + 1));
    // An unknown role or tag is refused here, because a stored 0 would mean a tap without a
    // button, which lands at the centre.
    if (tap.homeButton == 0) return false;
    options.taps.push_back(tap);
    return true;
}

// A press shares the list with the taps and differs by its flag, so one schedule holds all timed
// input. Its x, y and homeButton keep their defaults.
bool parseBack(const std::string& text, RunnerOptions& options) {
    ScriptedTap press;
    press.backKey = true;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%lf%c", &press.seconds, &tail) != 1 || !(press.seconds >= 0.0)) return false;
    options.taps.push_back(press);
    return true;
}

}  // namespace

// On false, error holds the message and options may already hold the values of earlier arguments,
// so the caller should not run with them. For single values a later option replaces an earlier
// one; taps, presses and seen tutorials add up.
bool parseOptions(int argc, char** argv, RunnerOptions& options, std::string& error) {
    // Set before the loop so that --writable can replace it.
    options.writable = defaultWritable();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. The value may itself begin with dashes: "--type --fast" types
        // "--fast". At the end of the line it returns false and leaves out alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        auto fail = [&](const std::string& message) {
            error = message;
            return false;
        };
        std::string text;
        if (arg == "--check-options") {
            options.checkOnly = true;
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--resources") {
            if (!value(options.resources)) return fail("--resources needs a directory");
        } else if (arg == "--writable") {
            if (!value(options.writable)) return fail("--writable needs a directory");
        } else if (arg == "--seconds") {
            if (!value(text) || !parseSeconds(text, options))
                return fail("--seconds needs a number of seconds from 0 to 86400");
        } else if (arg == "--server") {
            if (!value(options.server)) return fail("--server needs an address");
        } else if (arg == "--static") {
            if (!value(options.staticHost)) return fail("--static needs an address");
        } else if (arg == "--device-name") {
            if (!value(options.deviceName)) return fail("--device-name needs a text");
        } else if (arg == "--os-version") {
            if (!value(options.osVersion)) return fail("--os-version needs a text");
        } else if (arg == "--tap") {
            if (!value(text) || !parseTap(text, options)) return fail("--tap needs SECONDS or SECONDS@X,Y");
        } else if (arg == "--tap-button") {
            if (!value(text) || !parseTapButton(text, options))
                return fail("--tap-button needs SECONDS@BUTTON, BUTTON a home button's role or tag (see --help)");
        } else if (arg == "--back") {
            if (!value(text) || !parseBack(text, options)) return fail("--back needs SECONDS");
        } else if (arg == "--type") {
            // An empty text is refused because an empty typed field already means that nothing is
            // typed.
            if (!value(options.typed) || options.typed.empty()) return fail("--type needs a text");
        } else if (arg == "--tutorial-seen") {
            int step = 0;
            char tail = 0;
            if (!value(text) || std::sscanf(text.c_str(), "%d%c", &step, &tail) != 1 || step < 0 || step > 9)
                return fail("--tutorial-seen needs an in-game tutorial from 0 to 9");
            options.seenTutorials.push_back(step);
        } else if (arg == "--tap-when-ready") {
            options.tapWhenReady = true;
        } else if (arg == "--follow-arrows") {
            options.followArrows = true;
        } else if (arg == "--battle") {
            options.battle = true;
        } else if (arg == "--picture") {
            if (!value(options.picture)) return fail("--picture needs a file name");
        } else if (arg == "--size") {
            if (!value(text) || !parseSize(text, options)) return fail("--size needs WIDTHxHEIGHT");
        } else {
            return fail("unknown argument: " + std::string(arg));
        }
    }
    // Runs after the loop because --size may follow --tap. In a 1280 pixel wide window x = 1279
    // passes and 1280 is refused. Button taps, back presses and centre taps hold -1 in both
    // coordinates and so pass.
    for (const ScriptedTap& tap : options.taps) {
        if (tap.x >= static_cast<float>(options.width) || tap.y >= static_cast<float>(options.height)) {
            char message[128];
            std::snprintf(message, sizeof message, "--tap at %.0f,%.0f lies outside the %dx%d window", tap.x, tap.y,
                          options.width, options.height);
            error = message;
            return false;
        }
    }
    // Raises a shorter run and keeps a longer one: --battle with --seconds 10 runs 240 seconds,
    // with --seconds 300 it runs 300. Done after the loop, it gives the same result for either
    // order of the two options.
    if (options.battle && options.seconds < RunnerOptions::kBattleSeconds)
        options.seconds = RunnerOptions::kBattleSeconds;
    // The battle-log tutorial, which the attack report starts on a fresh device, would hold the attack button.
    if (options.battle) options.seenTutorials.push_back(RunnerOptions::kBattleLogTutorial);
    return true;
}

// The button list is generated from the table that --tap-button searches, so the help and the
// accepted names agree. The defaults and limits above it are plain text and must be changed
// together with RunnerOptions and the parsers.
std::string usage() {
    return "usage: emberfall_runner [OPTION]...   (later options win)\n"
           "  --seconds N          run N seconds of frames at 60 a second, 0 to 86400 (default 5)\n"
           "  --fast               run the frames as fast as possible on a manual clock (default off)\n"
           "  --size WxH           window size in pixels (default 1280x720)\n"
           "  --resources DIR      packaged assets (default the repository's Resources)\n"
           "  --writable DIR       the game's writable directory (default ~/.emberfall)\n"
           "  --server URL         the game server (default the build's address)\n"
           "  --static URL         the static-content host (default the build's address)\n"
           "  --device-name TEXT   the device name the phone reports (default Emberfall Runner)\n"
           "  --os-version TEXT    the OS version the phone reports (default 13)\n"
           "  --tap S[@X,Y]        tap at S seconds of game time, at window pixel X,Y from the top left (default\n"
           "                       the centre); may repeat\n"
           "  --tap-button S@BUTTON  tap a home button at S seconds, BUTTON its role or tag (below); may repeat\n"
           "  --back S             press the phone's back key at S seconds of game time; may repeat\n"
           "  --tap-when-ready     tap the title once as soon as it takes touches (default off)\n"
           "  --type TEXT          type TEXT into each text field that opens, then press return (default: type\n"
           "                       nothing)\n"
           "  --follow-arrows      in the new-player tutorial, tap where each arrow points, read the texts and\n"
           "                       stories through, answer the popups and give a name (default off)\n"
           "  --tutorial-seen N    mark in-game tutorial N (0 to 9) as seen in the save file as the home screen first\n"
           "                       shows, as on a device that played it; may repeat\n"
           "  --picture FILE       write a PNG of the last frame; with --battle a PNG of the battle under way,\n"
           "                       and one of the result card beside it (the trace names both)\n"
           "  --battle             play a matched battle from the home screen through scripted taps (attack button,\n"
           "                       world map, its player-versus-player panel) to the result card and print the\n"
           "                       result document, on a device that played the battle-log tutorial; runs at\n"
           "                       least 240 s\n"
           "  --check-options      check the options and end\n"
           "  --help, -h           this text\n"
           "home buttons (role, tag):\n" +
           homeButtonList();
}

}  // namespace runner

namespace runner {

// The path join adds a separator where one is needed, so "/tmp/w" and "/tmp/w/" both give
// "/tmp/w/cache/". This computes the text and creates no directory.
std::string cachePathOf(const RunnerOptions& options) {
    return (std::filesystem::path(options.writable) / "cache").string() + "/";
}

}  // namespace runner
