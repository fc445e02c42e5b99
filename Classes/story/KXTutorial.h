#pragma once

class KXRootScene;

// The new-player tutorial.
class KXTutorial {
public:
    // The tutorial's root scene, autoreleased; null when it cannot be made.
    static KXRootScene* createScene();

    // 6: the tutorial battle has ended.
    enum TutorialEvent : int { kEventBattleEnded = 6 };

    // Hands a screen's event to the tutorial's steps.
    static void notify(int event);
    // The last event handed over; 0 before any.
    static int getLastEvent();
};
