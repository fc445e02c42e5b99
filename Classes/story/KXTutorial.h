#pragma once

class KXRootScene;

// The new-player tutorial.
class KXTutorial {
public:
    // The tutorial's root scene, autoreleased; null when it cannot be made.
    static KXRootScene* createScene();
};
