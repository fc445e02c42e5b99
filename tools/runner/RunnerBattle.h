#pragma once

#include <string>

namespace runner {

// A matched battle played from the home screen: once the camp has loaded, the attack starts as the home screen
// starts it, scripted taps drop the army along the camp's edge, the picture is taken during the battle, and the
// result document the screen sends is printed once the result card shows.
class RunnerBattle {
public:
    RunnerBattle(int width, int height, std::string picture)
        : m_width(width), m_height(height), m_picture(std::move(picture)) {}

    void afterFrame(double seconds);
    bool isDone() const { return m_step == Step::Done; }

private:
    enum class Step { WaitHome, WaitScreen, Dropping, WaitResult, Done };

    void dropNext(double seconds);

    int m_width;
    int m_height;
    std::string m_picture;
    Step m_step = Step::WaitHome;
    int m_taps = 0;
    double m_nextTap = 0.0;
    double m_pictureAt = -1.0;
};

}  // namespace runner
