#pragma once

#include <string>

#include "core/KXApi.h"

// The story stages of the world map and their battles.
class KXApiStory {
public:
    static void getStageInfo(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void startBattle(int stageId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // The result document is sent as it stands.
    static void resultBattle(int stageId, engine::Ref* target, KXApi::SEL_ApiResponse callback,
                             const std::string& document);
};
