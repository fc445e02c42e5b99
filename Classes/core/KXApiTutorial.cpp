/*
 * Reports tutorial progress and its end to the server; progress goes out with null target and
 * callback.
 */
#include "core/KXApiTutorial.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

void KXApiTutorial::tutorialUpgrade(int state) {
    kxapi::send(KXApi::kTutorialUpdate, KXJson().pushKV("state", state).getJsonString(), nullptr, nullptr);
}

void KXApiTutorial::tutorialEnd(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kTutorialEnd, std::string(), target, callback);
}
