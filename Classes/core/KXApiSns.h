#pragma once

#include <cstdint>
#include <string>

#include "core/KXApi.h"

namespace engine {
class Array;
}

// Social-network connections, their post counts and friend invitations.
class KXApiSns {
public:
    static void getSnsStatus(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void connectTwitter(engine::Ref* target, KXApi::SEL_ApiResponse callback, int64_t twitterId);
    // friends: the social plugin's friend objects (social::FacebookUser), in the plugin's order.
    static void connectFacebook(engine::Ref* target, KXApi::SEL_ApiResponse callback, const std::string& facebookId,
                                engine::Array* friends);
    static void tweet(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void postToWall(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void inviteCodePublish(const std::string& code, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getInvitationStatus(engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
