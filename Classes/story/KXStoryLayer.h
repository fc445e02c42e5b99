#pragma once

class KXUILayer;

// The story scenes played between stages and in the in-game tutorials.
class KXStoryLayer {
public:
    enum StoryTiming : int { kBeforeStage = 1, kBattleStart = 2, kBattleEnd = 3, kAfterStage = 4 };

    // A story layer at that touch priority, autoreleased; null when the tutorial's script is missing. The caller
    // adds it and learns through its finish callback when the story ends.
    static KXUILayer* createTutorialStory(int tutorial, int step, int touchPriority);
    // The same for the script of a stage at one of its timings.
    static KXUILayer* createSingleModeStory(int stageId, int timing, int touchPriority);
    // Whether the stage's script of that timing is on the search paths (a downloaded one counts).
    static bool isSingleModeStoryExist(int stageId, int timing);
};
