/*
 * Checks the text the runner prints about a run: notifications, folded while the same name
 * repeats, and server answers, each described in one line. The first test captures stdout while
 * posts go through the notification centre and straight into the trace, then compares the whole
 * output. The second calls describeAnswer on a table of answers and needs no engine.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "RunnerTrace.h"
#include "engine/notify/NotificationCenter.h"
#include "support/EngineTest.h"

namespace {

class RunnerTraceTest : public testsupport::EngineTest {
protected:
    // The frame number is read from the director, so the expected text holds whatever frame the
    // fixture has reached.
    static std::string frame() { return std::to_string(director()->getTotalFrames()); }
    // Ends the capture; the flush first brings in what stdio still holds in its buffer.
    static std::string captured() {
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(RunnerTraceTest, PostsOfOneNameFoldIntoOneLineUntilAnotherLineComesBetween) {
    runner::RunnerTrace trace;
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 11; ++i) centre->postNotification("UpdateStatus");
    // This line closes the open fold, so the eleven posts are printed ahead of it and the later
    // UpdateStatus starts a new count.
    runner::traceLine("a line of the run\n");
    centre->postNotification("BackButtonPushed");
    centre->postNotification("UpdateStatus");
    // Together with the post just before, these make four in one fold. Its range runs from the
    // current frame to 45, the last one reported, even though the frames between 41 and 45 had
    // none.
    trace.notified(40, "UpdateStatus");
    trace.notified(41, "UpdateStatus");
    trace.notified(45, "UpdateStatus");
    // The last fold is still waiting for a different line to close it, so it has to be flushed
    // before the output is read.
    trace.flushNotifications();
    const std::string f = frame();
    EXPECT_EQ(captured(), "frame " + f + ": notification UpdateStatus \u00d711\n" +
                              "a line of the run\n"
                              "frame " +
                              f + ": notification BackButtonPushed\n" + "frames " + f +
                              "-45: notification UpdateStatus \u00d74\n");
}

TEST(RunnerTraceAnswerTest, AnswersNameTheirFamilyAndWhatARefusalMeans) {
    const struct {
        int type;
        const char* method;
        const char* uri;
        int status;
        const char* body;
        const char* line;
    } kCases[] = {
        {265, "GET", "/asset", 200, "{}", "request 265 asset list GET /asset -> 200"},
        {1, "POST", "/login", 403, R"({"status":"AuthenticationFailed"})",
         "request 1 login POST /login -> 403 (unknown player: registering)"},
        {1, "POST", "/login", 403, R"({"status":"BannedUser"})", "request 1 login POST /login -> 403 (BannedUser)"},
        {4, "GET", "/user/u1", 418, "", "request 4 user data GET /user/u1 -> 418 (no answer)"},
        {50, "GET", "/battle/match", 500, "not json", "request 50 battle match GET /battle/match -> 500"},
        {999, "GET", "/odd", 200, "{}", "request 999 GET /odd -> 200"},
    };
    // The number 999 has no family name, so the line goes straight on to the method. The remark in
    // brackets depends on the body: an empty one gives "no answer", a status gives its name or its
    // meaning, and one that is not JSON gives no remark.
    for (const auto& c : kCases) EXPECT_EQ(runner::describeAnswer(c.type, c.method, c.uri, c.status, c.body), c.line);
}

}  // namespace
