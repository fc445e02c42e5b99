#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunnerOptions.h"

namespace {

bool parse(std::vector<std::string> args, runner::RunnerOptions& options, std::string& error) {
    args.insert(args.begin(), "emberfall_runner");
    std::vector<char*> argv;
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
    EXPECT_LT(options.taps[0].x, 0.0f) << "no place: the window's centre";
    EXPECT_DOUBLE_EQ(options.taps[1].seconds, 1.0);
    EXPECT_FLOAT_EQ(options.taps[1].x, 100.0f);
    EXPECT_FLOAT_EQ(options.taps[1].y, 200.0f);
    EXPECT_TRUE(options.tapWhenReady);
    EXPECT_EQ(options.server, "https://127.0.0.1:9");
    EXPECT_EQ(options.staticHost, "http://127.0.0.1:8");
    EXPECT_EQ(options.picture, "frame.png");
}

TEST(RunnerOptionsTest, BadTapsAreRefusedWithAMessage) {
    for (const char* bad : {"", "soon", "-1", "2@", "2@10", "2@10,", "2@-5,3", "2@1,2x", "3x"}) {
        runner::RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parse({"--tap", bad}, options, error)) << bad;
        EXPECT_NE(error.find("--tap"), std::string::npos) << bad;
    }
}

}  // namespace
