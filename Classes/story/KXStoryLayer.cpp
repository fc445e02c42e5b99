#include "story/KXStoryLayer.h"

// No story script is packaged yet, so every tutorial story is missing and its callers take their no-story path.
KXUILayer* KXStoryLayer::createTutorialStory(int, int, int) {
    return nullptr;
}
