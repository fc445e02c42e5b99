/*
 * Feeds command lines to the runner's option parser and checks the options it fills in, or the
 * message it leaves when it refuses. Every test but the last goes through parse, which builds an
 * argv from plain strings, and uses new options and a new error string for each command line, so
 * nothing carries over from one case to the next. The last test reads the usage text instead and
 * looks for the option and button names in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunnerNames.h"
#include "RunnerOptions.h"

namespace {

// The arguments come by value because parseOptions takes writable char pointers: they point into
// this copy, which lives until the call returns. The program name goes in front, as in main's
// argv.
bool parse(std::vector<std::string> args, runner::RunnerOptions& options, std::string& error) {
    args.insert(args.begin(), "emberfall_runner");
    std::vector<char*> argv;
    // The pointers are taken only after the insert, which can move the strings and would leave
    // earlier pointers dangling.
    for (std::string& arg : args) argv.push_back(arg.data());
    return runner::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RunnerOptionsTest, ScriptedTapsTakeAGameTimeAndAnOptionalPlace) {
    runner::RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--tap", "4.5", "--tap", "1@100,200", "--tap-when-ready", "--server", "https://127.0.0.1:9",
                       "--static", "http://127.0.0.1:8", "--picture", "frame.png"},
                      options, error))
        << error;
    ASSERT_EQ(options.taps.size(), 2u);
    EXPECT_DOUBLE_EQ(options.taps[0].seconds, 4.5);
    // A negative x marks a tap without a place, so zero stays usable as a real coordinate.
    EXPECT_LT(options.taps[0].x, 0.0f) << "no place: the window's centre";
    EXPECT_DOUBLE_EQ(options.taps[1].seconds, 1.0);
    EXPECT_FLOAT_EQ(options.taps[1].x, 100.0f);
    EXPECT_FLOAT_EQ(options.taps[1].y, 200.0f);
    EXPECT_TRUE(options.tapWhenReady);
    EXPECT_EQ(options.server, "https://127.0.0.1:9");
    EXPECT_EQ(options.staticHost, "http://127.0.0.1:8");
    EXPECT_EQ(options.picture, "frame.png");
}

TEST(RunnerOptionsTest, SeenTutorialsAreKeptInTheirOrder) {
    runner::RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--tutorial-seen", "4", "--tutorial-seen", "3"}, options, error)) << error;
    // The order given counts: 4 stays before 3, neither sorted nor reversed.
    EXPECT_EQ(options.seenTutorials, (std::vector<int>{4, 3}));
}

TEST(RunnerOptionsTest, BadTapsAreRefusedWithAMessage) {
    // These cover an empty value, a word, a negative time, a place that is missing or half given,
    // a negative coordinate, and letters left over after a number, as in "2@1,2x" and "3x".
    for (const char* bad : {"", "soon", "-1", "2@", "2@10", "2@10,", "2@-5,3", "2@1,2x", "3x"}) {
        runner::RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parse({"--tap", bad}, options, error)) << bad;
        EXPECT_NE(error.find("--tap"), std::string::npos) << bad;
    }
}

TEST(RunnerOptionsTest, HomeButtonsAreTappedByRoleOrTag) {
    runner::RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--tap-button", "3@shop", "--tap-button", "4.5@7778"}, options, error)) << error;
    ASSERT_EQ(options.taps.size(), 2u);
    EXPECT_DOUBLE_EQ(options.taps[0].seconds, 3.0);
    // The role "shop" is turned into its tag 7777, while a tag given as a number is kept, so both
    // spellings end in the same field.
    EXPECT_EQ(options.taps[0].homeButton, 7777);
    EXPECT_EQ(options.taps[1].homeButton, 7778);
    EXPECT_EQ(runner::homeButtonRole(7778), "quest");
}

// Each bad use ends with one message that names what is wrong.
TEST(RunnerOptionsTest, BadUsesAreRefusedWithAMessageNamingTheirFault) {
    // The window cases sit on the edge: x 1280 is refused in a window 1280 wide, since its columns
    // run from 0 to 1279, and x 700 would fit the default window but not the 640 set by --size.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {{"--seconds", "100000"}, "--seconds needs a number of seconds from 0 to 86400"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds from 0 to 86400"},
        {{"--tap", "1@1280,10"}, "--tap at 1280,10 lies outside the 1280x720 window"},
        {{"--size", "640x480", "--tap", "1@700,10"}, "--tap at 700,10 lies outside the 640x480 window"},
        {{"--tap-button", "3@castle"}, "--tap-button needs SECONDS@BUTTON"},
        {{"--tap-button", "shop"}, "--tap-button needs SECONDS@BUTTON"},
        {{"--tap-button", "3@1234"}, "--tap-button needs SECONDS@BUTTON"},
        {{"--picture"}, "--picture needs a file name"},
        {{"--tutorial-seen", "10"}, "--tutorial-seen needs an in-game tutorial from 0 to 9"},
        {{"--tutorial-seen", "4x"}, "--tutorial-seen needs an in-game tutorial from 0 to 9"},
        {{"--tutorial-seen"}, "--tutorial-seen needs an in-game tutorial from 0 to 9"},
        {{"--frobnicate"}, "unknown argument: --frobnicate"},
    };
    for (const auto& bad : kCases) {
        runner::RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parse(bad.args, options, error)) << bad.message;
        // Searching backwards from position 0 can match only at the start, so the error must begin
        // with the message but may go on after it.
        EXPECT_EQ(error.rfind(bad.message, 0), 0u) << error;
    }
}

TEST(RunnerOptionsTest, TheHelpListsEveryOptionAndHomeButton) {
    const std::string help = runner::usage();
    // The blank after "--tap " matters: without it "--tap-button" or "--tap-when-ready" would
    // satisfy the search.
    for (const char* option : {"--seconds", "--fast", "--size", "--resources", "--writable", "--server", "--static",
                               "--device-name", "--os-version", "--tap ", "--tap-button", "--back", "--tap-when-ready",
                               "--tutorial-seen", "--picture", "--battle", "--check-options", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    for (const char* button : {"attack", "shop", "quest", "battle-log", "tips"}) {
        EXPECT_NE(help.find(button), std::string::npos) << button;
    }
}

}  // namespace
