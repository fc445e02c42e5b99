#pragma once

class KXUILayer;

// The story scenes played between stages and in the in-game tutorials.
class KXStoryLayer {
public:
    // A story layer at that touch priority, autoreleased; null when the tutorial's script is missing. The caller
    // adds it and learns through its finish callback when the story ends.
    static KXUILayer* createTutorialStory(int tutorial, int step, int touchPriority);
};
