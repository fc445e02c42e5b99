#pragma once

#include "core/KXApi.h"

// The new-player tutorial's progress on the server.
class KXApiTutorial {
public:
    // Nobody waits for this answer.
    static void tutorialUpgrade(int state);
    static void tutorialEnd(engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
