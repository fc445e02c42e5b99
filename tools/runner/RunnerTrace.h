#pragma once

#include <string>
#include <vector>

namespace runner {

// The short account the runner prints: scene changes (the scene and its layers), every request the game sent
// with its family and its answer's status, the posts of the notifications that tell what the application is
// doing (a run of posts of one name folded into one line with its frames and count), and where the run ended.
class RunnerTrace {
public:
    RunnerTrace();
    ~RunnerTrace();
    RunnerTrace(const RunnerTrace&) = delete;
    RunnerTrace& operator=(const RunnerTrace&) = delete;

    // Call after every frame.
    void afterFrame();
    // Call once the last frame has run.
    void printEnd();

    // A notification posted in a frame; posts of one name with no other line between them fold into one.
    void notified(unsigned long long frame, const std::string& name);
    // Prints the folded notifications not printed yet.
    void flushNotifications();

private:
    class Listener;
    struct Folded {
        unsigned long long firstFrame;
        unsigned long long lastFrame;
        std::string name;
        int count;
    };
    // By node id: a new scene may take the freed address of the one before.
    unsigned long m_lastSceneId = 0;
    std::vector<Listener*> m_listeners;  // retained
    std::vector<Folded> m_folded;
};

// Every line of the run's account but the trace's own calls this first, so the account keeps its order: the
// notifications folded so far are printed.
void flushTrace();
// A line of the run's account, printf-style, after the folded notifications.
void traceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "request 265 asset list GET /asset -> 200", with what a refusal's word means where the game acts on it.
std::string describeAnswer(int type, const std::string& method, const std::string& uri, int status,
                           const std::string& body);

}  // namespace runner
