/*
 * Offers static senders that hold no state; answers come back through the callback on the target.
 */
#pragma once

#include <string>

#include "core/KXApi.h"

// Campaign codes and the campaigns they belong to.
class KXAPISerialCode {
public:
    // The one sender here that takes data from the caller.
    static void use(const std::string& campaign, const std::string& code, engine::Ref* target,
                    KXApi::SEL_ApiResponse callback);
    static void getInfo(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getCollaboCampaign(engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
