#pragma once

class KXStoryLayer;

// Lets the opener of a story follow its pages.
class KXStoryProtocol {
public:
    virtual ~KXStoryProtocol() = default;
    // After each page turn.
    virtual void onNextSequence(KXStoryLayer* storyLayer) = 0;
};
