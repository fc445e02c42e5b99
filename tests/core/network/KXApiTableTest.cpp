/*
 * Pins KXApi's operation tables, error codes and request signature to values written out here, so
 * a client change that departs from the server's table fails a test. The first test runs a range
 * of numbers through the lookup functions and compares the results with kServerTable or, where it
 * has no entry, with fixed defaults. The error code cases use hand-built answers, whose code
 * letter follows from the method of the same number. The signature tests compute SHA-1 separately
 * through OpenSSL to learn which constant the build carries before they compare fixed digests. No
 * request is sent.
 */
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/KXApi.h"

namespace {

// The table entries fill this by position, not by name. Swapping the two bools would still
// compile, and entries such as 10 and 12 would then expect the wrong marks.
struct Row {
    const char* method;
    // Either a whole path, a beginning to which an id is added (/user/ becomes /user/u42), or a
    // pattern with a %s or %d place. It may also be empty, as for 261, 266 and 267; an unlisted
    // number gives an empty path too, so an empty path alone does not show that a number is
    // unknown.
    const char* path;
    // Compared with isNeedRetryInNetworkError, which tells whether an operation that got no answer
    // is sent again.
    bool retry;
    // Compared with isEnableRepeat, which exempts an operation from the minimum spacing between
    // requests. The mark is independent of retry: 12 is retried but spaced, 10 is exempt but not
    // retried, and 11 is both.
    bool unspaced;
};

// The server's operation table as the server team publishes it.
const std::map<int, Row> kServerTable = {
    {1, {"POST", "/login", false, false}},
    {2, {"POST", "/register", false, false}},
    {3, {"POST", "/register_name", false, false}},
    {4, {"GET", "/user/", false, false}},
    {5, {"GET", "/user/history", false, false}},
    {6, {"POST", "/user/birth", false, false}},
    {7, {"GET", "/gem", false, false}},
    {8, {"POST", "/migrate_account_with_brmx_bridge", false, false}},
    {9, {"POST", "/treasure_box/open", false, false}},
    {10, {"POST", "/build/new", false, true}},
    {11, {"POST", "/build/move", true, true}},
    {12, {"POST", "/build/cancel", true, false}},
    {13, {"POST", "/build/upgrade", true, true}},
    {14, {"POST", "/build/sell", false, false}},
    {15, {"POST", "/build/complete", false, true}},
    {16, {"POST", "/build/buy_resource_and_new", false, false}},
    {17, {"POST", "/build/buy_resource_and_upgrade", false, false}},
    {18, {"POST", "/build/charge", false, false}},
    {19, {"POST", "/build/buy_resource_and_charge", false, false}},
    {20, {"POST", "/build/replace_type", false, false}},
    {21, {"POST", "/build/bulk_move", false, false}},
    {22, {"DELETE", "/weeds/", false, false}},
    {30, {"POST", "/training/do", true, true}},
    {31, {"POST", "/training/cancel", true, true}},
    {32, {"POST", "/training/complete", false, true}},
    {33, {"POST", "/training/buy_resource_and_do", false, false}},
    {35, {"GET", "/fortress/units", false, false}},
    {36, {"POST", "/fortress/send", false, false}},
    {37, {"GET", "/fortress/log", false, false}},
    {40, {"POST", "/lab/upgrade", true, false}},
    {41, {"POST", "/lab/upgrade_using_gem", false, false}},
    {42, {"POST", "/lab/complete", false, false}},
    {50, {"GET", "/battle/match", false, false}},
    {51, {"POST", "/battle/result", false, false}},
    {52, {"POST", "/battle/start", false, false}},
    {53, {"POST", "/battle/replay", false, false}},
    {54, {"POST", "/battle/revenge", false, false}},
    {55, {"POST", "/battle/spy", false, false}},
    {60, {"POST", "/plant/get", true, true}},
    {70, {"GET", "/guild/", false, false}},
    {71, {"POST", "/guild", false, false}},
    {72, {"DELETE", "/guild/", false, false}},
    {73, {"PUT", "/guild/", false, false}},
    {74, {"GET", "/guild/%s/member", false, false}},
    {75, {"POST", "/guild/%s/member", false, false}},
    {76, {"DELETE", "/guild/%s/member/", false, false}},
    {77, {"PUT", "/guild/%s/member/", false, false}},
    {78, {"PUT", "/guild/%s/member/", false, false}},
    {79, {"PUT", "/guild/%s/member/", false, false}},
    {80, {"GET", "/guild/search?q=", false, false}},
    {81, {"GET", "/guild/recommend/active", false, false}},
    {82, {"GET", "/guild/recommend/fresh", false, false}},
    {83, {"GET", "/guild/%s/bbs", false, false}},
    {84, {"POST", "/guild/%s/bbs", false, false}},
    {85, {"POST", "/guild/%s/request_donate", false, false}},
    {100, {"GET", "/ranking/guild/global", false, false}},
    {101, {"GET", "/ranking/guild/local", false, false}},
    {102, {"GET", "/ranking/user/global", false, false}},
    {103, {"GET", "/ranking/user/local", false, false}},
    {110, {"POST", "/shield/buy", false, false}},
    {111, {"POST", "/constructor/buy", false, false}},
    {112, {"POST", "/shop/buy", false, true}},
    {120, {"POST", "/tutorial/update", true, false}},
    {121, {"POST", "/tutorial/end", false, false}},
    {130, {"GET", "/coupon/list", false, false}},
    {131, {"GET", "/coupon/use?couponId=", false, false}},
    {140, {"GET", "/sns", false, false}},
    {141, {"POST", "/sns/twitter", false, false}},
    {142, {"POST", "/sns/facebook", false, false}},
    {143, {"POST", "/sns/twitter/update_post_count", false, false}},
    {144, {"POST", "/sns/facebook/update_post_count", false, false}},
    {145, {"POST", "/friend_invitation/publish", false, false}},
    {146, {"GET", "/friend_invitation/status", false, false}},
    {150, {"POST", "/card/enhance", false, false}},
    {151, {"POST", "/card/update_deck", false, false}},
    {152, {"POST", "/card/sell", false, false}},
    {153, {"POST", "/card/buy_capacity", false, false}},
    {160, {"POST", "/gacha/", false, false}},
    {161, {"POST", "/gacha/", false, false}},
    {162, {"POST", "/gacha/", false, false}},
    {163, {"GET", "/gacha/recommend", false, false}},
    {170, {"POST", "/raidboss/start", false, false}},
    {171, {"POST", "/raidboss/result", false, false}},
    {172, {"POST", "/raidboss/help", false, false}},
    {173, {"GET", "/ranking/raidboss/user/local", false, false}},
    {174, {"GET", "/ranking/raidboss/user/global", false, false}},
    {175, {"GET", "/ranking/raidboss/guild/local", false, false}},
    {176, {"GET", "/ranking/raidboss/guild/global", false, false}},
    {177, {"GET", "/ranking/raidboss/guild_in", false, false}},
    {178, {"GET", "/raidboss/info", false, false}},
    {179, {"GET", "/raidboss/log", false, false}},
    {180, {"POST", "/raidboss/call_for_help", false, false}},
    {200, {"GET", "/story", false, false}},
    {201, {"GET", "/story/battle/%d", false, false}},
    {203, {"POST", "/story/battle/%d/result", false, false}},
    {210, {"GET", "/deco", false, false}},
    {211, {"POST", "/deco/push", false, false}},
    {212, {"POST", "/deco/pop", false, false}},
    {220, {"GET", "/mission", false, false}},
    {221, {"POST", "/tasks/get", false, false}},
    {222, {"DELETE", "/mission/", false, false}},
    {230, {"GET", "/current_event", false, false}},
    {240, {"POST", "/hero/put", false, false}},
    {241, {"POST", "/hero/remove", false, false}},
    {242, {"POST", "/hero/heal", false, false}},
    {243, {"POST", "/hero/boost", false, false}},
    {244, {"POST", "/hero/upgrade_camp", false, false}},
    {245, {"POST", "/hero/buy_resource_and_upgrade_hero_camp", false, false}},
    {246, {"POST", "/hero/gacha/draw/", false, false}},
    {247, {"POST", "/hero/gacha/draw/", false, false}},
    {248, {"POST", "/hero/gacha/draw/", false, false}},
    {249, {"GET", "/hero/gacha", false, false}},
    {250, {"POST", "/hero/change", false, false}},
    {251, {"POST", "/hero/gacha/draw/", false, false}},
    {260, {"GET", "/banner", false, false}},
    {261, {"HEAD", "", false, false}},
    {262, {"POST", "/serial_code/use", false, false}},
    {263, {"GET", "/serial_code_campaign/get", false, false}},
    {264, {"GET", "/collabo_campaign/get", false, false}},
    {265, {"GET", "/asset?lastUpdatedAt=", false, false}},
    {266, {"GET", "", false, false}},
    {267, {"GET", "", false, false}},
};

// The range is wider than the table at both ends: the entries run from 1 to 267, the loop from -5
// to 400. Gaps such as 23 to 29 are therefore checked too, and an operation that the client knows
// but the table lacks shows up as a difference from the defaults. A table entry numbered above 400
// would not be reached, so raise the bound when adding one.
TEST(KXApiTable, EveryNumberGivesThePublishedPathMethodAndMarks) {
    for (int type = -5; type <= 400; ++type) {
        // Puts the number into the failure message; without it a failed comparison in this loop
        // would not say which operation it was about.
        SCOPED_TRACE(type);
        auto row = kServerTable.find(type);
        if (row == kServerTable.end()) {
            // A number without an entry, such as 34 or -5, must still get usable results: an empty
            // path, GET, no retry and normal spacing.
            EXPECT_EQ(KXApi::getUrlByApiType(type), "");
            EXPECT_EQ(KXApi::getHTTPMethodByApiType(type), "GET");
            EXPECT_FALSE(KXApi::isNeedRetryInNetworkError(type));
            EXPECT_FALSE(KXApi::isEnableRepeat(type));
        } else {
            EXPECT_EQ(KXApi::getUrlByApiType(type), row->second.path);
            EXPECT_EQ(KXApi::getHTTPMethodByApiType(type), row->second.method);
            EXPECT_EQ(KXApi::isNeedRetryInNetworkError(type), row->second.retry);
            EXPECT_EQ(KXApi::isEnableRepeat(type), row->second.unspaced);
        }
        // Stands outside the branches because the value is the same for listed and unlisted
        // numbers. An operation that needs another time-out would need its own field in Row.
        EXPECT_EQ(KXApi::getTimeoutByApiType(type), 60);
    }
}

// One answer, described by operation number and status, with the code it must produce.
struct ErrorCodeCase {
    int type;
    int status;
    const char* code;
};

class KXApiErrorCode : public ::testing::TestWithParam<ErrorCodeCase> {};

// Sets just the type and the status of the answer. The method letter in the code must therefore
// come from the type, through the same rule that gives GET for unlisted numbers.
TEST_P(KXApiErrorCode, NamesMethodTypeAndStatusClass) {
    KXApi::ResponseData response;
    response.type = GetParam().type;
    response.status = GetParam().status;
    EXPECT_EQ(KXApi::getErrorCode(&response), GetParam().code);
}

// A code is ERR-, a method letter, the type padded to three digits, a dash and a two-digit status
// class. The letters are A for GET, B for POST, C for PUT, D for DELETE and E for HEAD. The
// classes seen here are 200 to 01, 403 to 02, 500 to 03, 503 to 04 and 418 to 05, while 404 and
// 302 fall to 00. So type 73, a PUT, with status 500 gives ERR-C073-03, and the unlisted 999
// counts as GET and gives ERR-A999-00.
INSTANTIATE_TEST_SUITE_P(Codes, KXApiErrorCode,
                         ::testing::Values(ErrorCodeCase{1, 418, "ERR-B001-05"}, ErrorCodeCase{73, 500, "ERR-C073-03"},
                                           ErrorCodeCase{4, 200, "ERR-A004-01"}, ErrorCodeCase{22, 403, "ERR-D022-02"},
                                           ErrorCodeCase{261, 503, "ERR-E261-04"},
                                           ErrorCodeCase{13, 404, "ERR-B013-00"},
                                           ErrorCodeCase{999, 302, "ERR-A999-00"},
                                           ErrorCodeCase{0, 418, "ERR-A000-05"}));

// Hashes without going through KXApi, so the result can serve as a yardstick for createHash. The
// text is taken by its length, so a zero byte inside it would be hashed as well.
std::string sha1Hex(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    // Two hex digits and the terminating zero that snprintf writes.
    char pair[3];
    for (unsigned char byte : digest) {
        // The padding matters: byte 10 must become 0a, not a, or the text would fall short of 40
        // digits and match no signature.
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// The development build's constant; other builds carry their own, which these vectors cannot know.
const std::string kDevelopmentConstant = "0123456789abcdef0123456789abcdef";

// With an empty body and an empty URI nothing but the constant is left to hash, so this comparison
// reveals which constant the build carries without reading it.
bool isDevelopmentBuild() {
    return KXApi::createHash("", "") == sha1Hex(kDevelopmentConstant);
}

TEST(KXApiSignature, KnownInputsGiveKnownDigests) {
    // Checked first because the digests below depend on the constant. A build with another one
    // skips this test instead of failing it; the next test holds for such builds as well.
    if (!isDevelopmentBuild()) GTEST_SKIP() << "signing constant is not the development one";
    EXPECT_EQ(KXApi::createHash("{\"uuid\":\"abc\"}", "/login"), "910a2b02f554f05fd552baac03599f439d281d70");
    EXPECT_EQ(KXApi::createHash("", "/user/u%201"), "cc2f28a96f3faded336b853c49a33a80db438a47");
    EXPECT_EQ(KXApi::createHash("", "/hero/gacha/draw/1"), "c929fdb435e66d3e7b35fac75b3ab9f4c4ccce28");
}

// Compares signatures with each other and not with fixed digests, so it does not depend on the
// constant of the build.
TEST(KXApiSignature, IsFortyLowerHexDigitsOverConstantUriAndBody) {
    std::string signature = KXApi::createHash("{}", "/build/new");
    ASSERT_EQ(signature.size(), 40u);
    EXPECT_EQ(signature.find_first_not_of("0123456789abcdef"), std::string::npos);
    // One space in the body is enough to change the signature, so the text that is signed must be
    // the very text that is sent. Formatting the JSON again after signing would break the match.
    EXPECT_NE(signature, KXApi::createHash("{ }", "/build/new"));
    EXPECT_NE(signature, KXApi::createHash("{}", "/build/move"));
    // Concatenation, not separate fields: moving a character from the path into the body keeps the digest.
    EXPECT_EQ(KXApi::createHash("w{}", "/build/ne"), signature);
}

}  // namespace
