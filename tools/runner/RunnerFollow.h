#pragma once

namespace engine {
class Node;
}

namespace runner {

// The finger of a player who does what the new-player tutorial shows: while the tutorial's scene runs, it reads
// the texts and stories through (a tap on the screen), answers the popups (their OK), types a name into the name
// entry, and taps where each arrow points once it appears. It looks twice a second, as a reader would.
class TutorialFollower {
public:
    static constexpr int kFramesBetweenLooks = 30;
    static constexpr const char* kName = "Runner";

    // Call after every frame.
    void afterFrame();

    // Where the arrow points, in the touch entries' coordinates (origin top left): the nearest button ahead of it,
    // else one arrow's length past it along its heading. False when the arrow is off the screen or hidden.
    static bool targetOf(const engine::Node& arrow, float& x, float& y);

private:
    // One action, the first that applies; false when there was nothing to do.
    bool act(const engine::Node& scene);

    unsigned long long m_frames = 0;
};

}  // namespace runner
