/*
 * Sends the story stage requests. The stage list goes through kxapi::send, while the two battle
 * calls put the stage id into the URL pattern of their request type and call
 * sendAsynchronousRequest with the finished path.
 */
#include "core/KXApiStory.h"

#include "core/KXApiFamily.h"

namespace {

constexpr std::size_t kStoryUrlBuffer = 256;

// The id goes into the path, not the body, so startBattle can send an empty document.
std::string stagePath(int type, int stageId) {
    return kxapi::formatPattern(KXApi::getUrlByApiType(type), std::to_string(stageId), kStoryUrlBuffer);
}

}  // namespace

void KXApiStory::getStageInfo(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kStoryInfo, std::string(), target, callback);
}

void KXApiStory::startBattle(int stageId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kStoryBattle, stagePath(KXApi::kStoryBattle, stageId), std::string(), target,
                                   callback);
}

void KXApiStory::resultBattle(int stageId, engine::Ref* target, KXApi::SEL_ApiResponse callback,
                              const std::string& document) {
    // The same type must be given to both the request and stagePath, or the path would belong to
    // another call.
    KXApi::sendAsynchronousRequest(KXApi::kStoryBattleResult, stagePath(KXApi::kStoryBattleResult, stageId), document,
                                   target, callback);
}
