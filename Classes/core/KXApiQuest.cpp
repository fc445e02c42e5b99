/*
 * Sends the quest requests: the list has no parameters, a mission reward is named in the body, and
 * a daily reward is named in the path.
 */
#include "core/KXApiQuest.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

void KXApiQuest::getMissions(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kMissions, std::string(), target, callback);
}

void KXApiQuest::claimMissionReward(int taskId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kMissionRewardClaim, KXJson().pushKV("taskId", taskId).getJsonString(), target, callback);
}

void KXApiQuest::claimDailyMissionReward(const std::string& first, const std::string& second, engine::Ref* target,
                                         KXApi::SEL_ApiResponse callback) {
    // Each value is encoded on its own and the slash is added between them, so the values a and b
    // end the path in a/b. Encoding the joined text would also encode that slash.
    const std::string path =
        kxapi::pathWithValue(KXApi::kDailyMissionRewardClaim, first) + "/" + KXApi::encodePathValue(second);
    KXApi::sendAsynchronousRequest(KXApi::kDailyMissionRewardClaim, path, std::string(), target, callback);
}
