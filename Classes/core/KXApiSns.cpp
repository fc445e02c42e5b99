/*
 * Sends the requests for social-network links, post counts and invitations through kxapi::send.
 * Most bodies are empty or a single text value; the Facebook one is assembled by hand from the
 * player's id and the friend list. Nothing is stored here, and target and callback are passed on
 * untouched.
 */
#include "core/KXApiSns.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"
#include "engine/base/Values.h"
#include "social/SocialPlugin.h"

namespace {

// Escapes first and adds the outer quotes afterwards; the other way round, the quotes themselves
// would be escaped.
std::string quoted(const std::string& text) {
    return '"' + KXJson::escape(text) + '"';
}

// Kept byte for byte as the server has always received it, the blank after the array's colon included; the ids
// still get the builder's escaping.
std::string facebookBody(const std::string& facebookId, engine::Array* friends) {
    std::string body = "{\"facebookId\":" + quoted(facebookId) + ",\"friendFacebookIds\": [";
    // A flag instead of the index decides on the comma, because objects that are not FacebookUser
    // are skipped. Id 7 with friends 8, a foreign object and 9 gives
    // {"facebookId":"7","friendFacebookIds": ["8","9"]}.
    bool first = true;
    // A null friend list is allowed and sends an empty array.
    for (std::size_t i = 0; friends && i < friends->count(); ++i) {
        auto* user = dynamic_cast<social::FacebookUser*>(friends->objectAtIndex(i));
        if (!user) continue;
        if (!first) body += ',';
        body += quoted(user->getProfileId());
        first = false;
    }
    return body + "]}";
}

}  // namespace

void KXApiSns::getSnsStatus(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kSnsStatus, std::string(), target, callback);
}

void KXApiSns::connectTwitter(engine::Ref* target, KXApi::SEL_ApiResponse callback, int64_t twitterId) {
    // The id travels as decimal text; as a JSON number, ids above 2^53 would lose digits in
    // readers that use doubles.
    kxapi::send(KXApi::kSnsTwitter, kxapi::textBody("twitterId", std::to_string(twitterId)), target, callback);
}

void KXApiSns::connectFacebook(engine::Ref* target, KXApi::SEL_ApiResponse callback, const std::string& facebookId,
                               engine::Array* friends) {
    kxapi::send(KXApi::kSnsFacebook, facebookBody(facebookId, friends), target, callback);
}

void KXApiSns::tweet(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kSnsTwitterPostCount, "{}", target, callback);
}

void KXApiSns::postToWall(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kSnsFacebookPostCount, "{}", target, callback);
}

void KXApiSns::inviteCodePublish(const std::string& code, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kInvitationPublish, kxapi::textBody("code", code), target, callback);
}

void KXApiSns::getInvitationStatus(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kInvitationStatus, std::string(), target, callback);
}
