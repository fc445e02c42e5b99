/*
 * Turns a request type, a path and a body into an HTTP request and hands it to KXNetwork. A sorted
 * table gives each type its method, path and retry rule; buildRequest then encodes the URI, signs
 * it where asked and fills in the server address. The asynchronous senders add target and
 * callback, the synchronous one returns the answer. The rest builds addresses for static pages and
 * the bridge service, and turns failed answers into error codes and alerts. The server addresses
 * can be overridden for the whole program.
 */
#include "core/KXApi.h"

#include <Poco/DigestEngine.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "KXBuildSettings.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"

namespace {

// One row of the request table; method and path are what getHTTPMethodByApiType and
// getUrlByApiType return.
struct ApiTypeInfo {
    int type;
    const char* method;
    const char* path;
    // The default for sending again after a network error; the longer sendAsynchronousRequest lets
    // the caller choose instead.
    bool retry;
    // Answered by isEnableRepeat.
    bool unspaced;
};

// Sorted by type. A path ending in "/" or "=" gets its identifier from the request family; the types without a
// path take the caller's full URL.
constexpr ApiTypeInfo kApiTypes[] = {
    {1, "POST", "/login", false, false},
    {2, "POST", "/register", false, false},
    {3, "POST", "/register_name", false, false},
    {4, "GET", "/user/", false, false},
    {5, "GET", "/user/history", false, false},
    {6, "POST", "/user/birth", false, false},
    {7, "GET", "/gem", false, false},
    {8, "POST", "/migrate_account_with_brmx_bridge", false, false},
    {9, "POST", "/treasure_box/open", false, false},
    {10, "POST", "/build/new", false, true},
    {11, "POST", "/build/move", true, true},
    {12, "POST", "/build/cancel", true, false},
    {13, "POST", "/build/upgrade", true, true},
    {14, "POST", "/build/sell", false, false},
    {15, "POST", "/build/complete", false, true},
    {16, "POST", "/build/buy_resource_and_new", false, false},
    {17, "POST", "/build/buy_resource_and_upgrade", false, false},
    {18, "POST", "/build/charge", false, false},
    {19, "POST", "/build/buy_resource_and_charge", false, false},
    {20, "POST", "/build/replace_type", false, false},
    {21, "POST", "/build/bulk_move", false, false},
    {22, "DELETE", "/weeds/", false, false},
    {30, "POST", "/training/do", true, true},
    {31, "POST", "/training/cancel", true, true},
    {32, "POST", "/training/complete", false, true},
    {33, "POST", "/training/buy_resource_and_do", false, false},
    {35, "GET", "/fortress/units", false, false},
    {36, "POST", "/fortress/send", false, false},
    {37, "GET", "/fortress/log", false, false},
    {40, "POST", "/lab/upgrade", true, false},
    {41, "POST", "/lab/upgrade_using_gem", false, false},
    {42, "POST", "/lab/complete", false, false},
    {50, "GET", "/battle/match", false, false},
    {51, "POST", "/battle/result", false, false},
    {52, "POST", "/battle/start", false, false},
    {53, "POST", "/battle/replay", false, false},
    {54, "POST", "/battle/revenge", false, false},
    {55, "POST", "/battle/spy", false, false},
    {60, "POST", "/plant/get", true, true},
    {70, "GET", "/guild/", false, false},
    {71, "POST", "/guild", false, false},
    {72, "DELETE", "/guild/", false, false},
    {73, "PUT", "/guild/", false, false},
    {74, "GET", "/guild/%s/member", false, false},
    {75, "POST", "/guild/%s/member", false, false},
    {76, "DELETE", "/guild/%s/member/", false, false},
    {77, "PUT", "/guild/%s/member/", false, false},
    {78, "PUT", "/guild/%s/member/", false, false},
    {79, "PUT", "/guild/%s/member/", false, false},
    {80, "GET", "/guild/search?q=", false, false},
    {81, "GET", "/guild/recommend/active", false, false},
    {82, "GET", "/guild/recommend/fresh", false, false},
    {83, "GET", "/guild/%s/bbs", false, false},
    {84, "POST", "/guild/%s/bbs", false, false},
    {85, "POST", "/guild/%s/request_donate", false, false},
    {100, "GET", "/ranking/guild/global", false, false},
    {101, "GET", "/ranking/guild/local", false, false},
    {102, "GET", "/ranking/user/global", false, false},
    {103, "GET", "/ranking/user/local", false, false},
    {110, "POST", "/shield/buy", false, false},
    {111, "POST", "/constructor/buy", false, false},
    {112, "POST", "/shop/buy", false, true},
    {120, "POST", "/tutorial/update", true, false},
    {121, "POST", "/tutorial/end", false, false},
    {130, "GET", "/coupon/list", false, false},
    {131, "GET", "/coupon/use?couponId=", false, false},
    {140, "GET", "/sns", false, false},
    {141, "POST", "/sns/twitter", false, false},
    {142, "POST", "/sns/facebook", false, false},
    {143, "POST", "/sns/twitter/update_post_count", false, false},
    {144, "POST", "/sns/facebook/update_post_count", false, false},
    {145, "POST", "/friend_invitation/publish", false, false},
    {146, "GET", "/friend_invitation/status", false, false},
    {150, "POST", "/card/enhance", false, false},
    {151, "POST", "/card/update_deck", false, false},
    {152, "POST", "/card/sell", false, false},
    {153, "POST", "/card/buy_capacity", false, false},
    {160, "POST", "/gacha/", false, false},
    {161, "POST", "/gacha/", false, false},
    {162, "POST", "/gacha/", false, false},
    {163, "GET", "/gacha/recommend", false, false},
    {170, "POST", "/raidboss/start", false, false},
    {171, "POST", "/raidboss/result", false, false},
    {172, "POST", "/raidboss/help", false, false},
    {173, "GET", "/ranking/raidboss/user/local", false, false},
    {174, "GET", "/ranking/raidboss/user/global", false, false},
    {175, "GET", "/ranking/raidboss/guild/local", false, false},
    {176, "GET", "/ranking/raidboss/guild/global", false, false},
    {177, "GET", "/ranking/raidboss/guild_in", false, false},
    {178, "GET", "/raidboss/info", false, false},
    {179, "GET", "/raidboss/log", false, false},
    {180, "POST", "/raidboss/call_for_help", false, false},
    {200, "GET", "/story", false, false},
    {201, "GET", "/story/battle/%d", false, false},
    {203, "POST", "/story/battle/%d/result", false, false},
    {210, "GET", "/deco", false, false},
    {211, "POST", "/deco/push", false, false},
    {212, "POST", "/deco/pop", false, false},
    {220, "GET", "/mission", false, false},
    {221, "POST", "/tasks/get", false, false},
    {222, "DELETE", "/mission/", false, false},
    {230, "GET", "/current_event", false, false},
    {240, "POST", "/hero/put", false, false},
    {241, "POST", "/hero/remove", false, false},
    {242, "POST", "/hero/heal", false, false},
    {243, "POST", "/hero/boost", false, false},
    {244, "POST", "/hero/upgrade_camp", false, false},
    {245, "POST", "/hero/buy_resource_and_upgrade_hero_camp", false, false},
    {246, "POST", "/hero/gacha/draw/", false, false},
    {247, "POST", "/hero/gacha/draw/", false, false},
    {248, "POST", "/hero/gacha/draw/", false, false},
    {249, "GET", "/hero/gacha", false, false},
    {250, "POST", "/hero/change", false, false},
    {251, "POST", "/hero/gacha/draw/", false, false},
    {260, "GET", "/banner", false, false},
    {261, "HEAD", "", false, false},
    {262, "POST", "/serial_code/use", false, false},
    {263, "GET", "/serial_code_campaign/get", false, false},
    {264, "GET", "/collabo_campaign/get", false, false},
    {265, "GET", "/asset?lastUpdatedAt=", false, false},
    {266, "GET", "", false, false},
    {267, "GET", "", false, false},
};

// A binary search, so a row added out of order could make types unfindable. It stops at the first
// type not below the wanted one, which is why equality is checked: 23 lands on the row of 30 and
// gives null.
const ApiTypeInfo* findApiType(int type) {
    auto it = std::lower_bound(std::begin(kApiTypes), std::end(kApiTypes), type,
                               [](const ApiTypeInfo& info, int wanted) { return info.type < wanted; });
    return it != std::end(kApiTypes) && it->type == type ? it : nullptr;
}

// Indexed by kind minus 1, so the order must match the page kinds in the header.
const char* const kStaticResourcePaths[] = {
    "/index.html",      "/raidboss/raidboss.html",  "/raidboss/reward.png", "/img/gvg_event.png",
    "/settlement.html", "/others/constructor.html", "/gacha.html",          "/others/invitation_present.html",
    "/hero_gacha.html",
};

// The bridge service knows this game by number and our registration pages by type.
constexpr int kBridgeServiceNumber = 23;
constexpr int kBridgePageType = 2;

// Types whose failure alert only closes: reads and edits of the fortress and the guild, which the player can
// simply try again.
constexpr int kAlertWithoutRestart[] = {35, 37, 70, 73, 74, 76, 80, 84};

// Empty means that the build setting applies. Being local to the function, the string is created
// on first use, whatever the order in which globals are initialised.
std::string& apiBaseOverride() {
    static std::string url;
    return url;
}

std::string& staticBaseOverride() {
    static std::string url;
    return url;
}

// Removes every slash at the end, so that a path beginning with "/" can be appended without
// doubling it.
std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Writes the high half of the byte, then the low half: 0x2F becomes "%2F".
void appendPercentEncoded(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

// No method may carry a control byte into the request line, where a line break would start a header of the
// sender's choosing.
std::string encodeControlBytes(const std::string& uri) {
    std::string out;
    out.reserve(uri.size());
    for (char ch : uri) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for a control byte
        // without this cast.
        unsigned char c = static_cast<unsigned char>(ch);
        // A line feed becomes "%0A"; other bytes, spaces included, pass unchanged.
        if (c < 0x20 || c == 0x7F) {
            appendPercentEncoded(out, c);
        } else {
            out += ch;
        }
    }
    return out;
}

// The letter stands in the error code shown to the player; a method not listed gives "Z".
const char* methodLetter(const std::string& method) {
    if (method == "GET") return "A";
    if (method == "POST") return "B";
    if (method == "PUT") return "C";
    if (method == "DELETE") return "D";
    if (method == "HEAD") return "E";
    return "Z";
}

// Statuses without a code of their own, such as 404, share "00".
const char* statusClass(int status) {
    switch (status) {
        case 200:
            return "01";
        case 403:
            return "02";
        case 500:
            return "03";
        case 503:
            return "04";
        case 418:
            return "05";
        default:
            return "00";
    }
}

// The pattern must take a number, a string and a number, in that order, because both snprintf
// calls pass the service number, the encoded id and the page type.
std::string bridgeUrl(const char* pattern, const std::string& uuid) {
    const std::string encoded = KXApi::encodePathValue(uuid);
    // Sized for the id it is given: a cut-off address would lose the page type.
    std::string tail(std::snprintf(nullptr, 0, pattern, kBridgeServiceNumber, encoded.c_str(), kBridgePageType), '\0');
    // The first call returned the length without the closing null. The size plus one lets snprintf
    // write that null onto the string's own terminator; without it the last character would be cut
    // off.
    std::snprintf(tail.data(), tail.size() + 1, pattern, kBridgeServiceNumber, encoded.c_str(), kBridgePageType);
    return withoutTrailingSlash(KXBuildSettings::kBridgeBaseUrl) + tail;
}

}  // namespace

// Returns the address without a slash at the end, because the paths in the table begin with one.
std::string KXApi::getServerUrl() {
    return withoutTrailingSlash(apiBaseOverride().empty() ? KXBuildSettings::kApiBaseUrl : apiBaseOverride());
}

// Unlike getServerUrl this ends in exactly one slash, since the localized path appended to it has
// none in front.
std::string KXApi::getStaticServerUrl() {
    return withoutTrailingSlash(staticBaseOverride().empty() ? KXBuildSettings::kStaticBaseUrl : staticBaseOverride()) +
           "/";
}

// Applies to requests built afterwards; an empty string brings the build setting back for that
// address.
void KXApi::setServerUrls(const std::string& apiBaseUrl, const std::string& staticBaseUrl) {
    apiBaseOverride() = apiBaseUrl;
    staticBaseOverride() = staticBaseUrl;
}

// Empty for an unknown type, and also for the types whose caller supplies the full URL, so an
// empty result does not prove that the type is unknown.
std::string KXApi::getUrlByApiType(int type) {
    const ApiTypeInfo* info = findApiType(type);
    return info ? info->path : "";
}

// An unknown type falls back to GET.
std::string KXApi::getHTTPMethodByApiType(int type) {
    const ApiTypeInfo* info = findApiType(type);
    return info ? info->method : "GET";
}

// The type is ignored: the same timeout holds for all requests.
int KXApi::getTimeoutByApiType(int) {
    return 60;
}

bool KXApi::isNeedRetryInNetworkError(int type) {
    const ApiTypeInfo* info = findApiType(type);
    return info && info->retry;
}

bool KXApi::isEnableRepeat(int type) {
    const ApiTypeInfo* info = findApiType(type);
    return info && info->unspaced;
}

// Gives an empty string both for a body that does not parse and for one without a "status" entry.
std::string KXApi::getServerStatus(const std::string& body) {
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(body);
    const engine::String* status = answer ? answer->valueForKey("status") : nullptr;
    return status ? status->text() : "";
}

std::string KXApi::getLocalizedStaticResourcePath() {
    std::string language = KXLocalizedString::getCurrentLanguage();
    // Chinese has a folder name that differs from its language code; the other languages use the
    // code itself, so "en" gives "release/en".
    return "release/" + (language == "zh" ? std::string("zh-Han") : language);
}

std::string KXApi::getStaticResourceUrl(int kind) {
    std::string url = getStaticServerUrl() + getLocalizedStaticResourcePath();
    // The range check guards the array index. A kind outside it gets the address of the language
    // folder without a page.
    if (kind >= kNoticePage && kind <= kHeroLotteryPage) url += kStaticResourcePaths[kind - 1];
    return url;
}

std::string KXApi::getBrmxBridgeRegisterUrl(const std::string& uuid) {
    return bridgeUrl("/ntv/%d/reg/top?UUID=%s&type=%d", uuid);
}

std::string KXApi::getBrmxBridgeUpfateUrl(const std::string& uuid) {
    return bridgeUrl("/ntv/%d/update/top?UUID=%s&type=%d", uuid);
}

// Encodes a whole path or URL, so separators such as "/", "?" and "&" stay as they are. Escapes
// already present are kept: "a b%20c%zz" becomes "a%20b%20c%25zz".
std::string KXApi::encodeRequestPath(const std::string& path) {
    static const std::string kUnsafe = "<>{}|\\\"^`";
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // A percent sign counts as an escape only with two hex digits after it. The length test
        // comes first, so a "%" near the end is never read past the string and is itself encoded.
        bool encodedAlready = c == '%' && i + 2 < path.size() && isHexDigit(path[i + 1]) && isHexDigit(path[i + 2]);
        // Bytes from 0x7F up are encoded one at a time, so a two-byte UTF-8 letter such as C3 A9
        // becomes "%C3%A9".
        if (c <= 0x20 || c >= 0x7F || (c == '%' && !encodedAlready) ||
            kUnsafe.find(static_cast<char>(c)) != std::string::npos) {
            appendPercentEncoded(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// For a single value placed inside a path or query, so separators are encoded too: "a/b&c" becomes
// "a%2Fb%26c". Pass the raw value, since "%20" would turn into "%2520". The result can go through
// encodeRequestPath afterwards, which keeps valid escapes.
std::string KXApi::encodePathValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            appendPercentEncoded(out, c);
        }
    }
    return out;
}

// False as soon as one control byte is found; an empty value passes, and so do separators and
// spaces.
bool KXApi::isSafePathValue(const std::string& value) {
    return std::none_of(value.begin(), value.end(), [](char ch) {
        unsigned char c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F;
    });
}

void KXApi::setUpRequest(Poco::Net::HTTPRequest& request, const std::string& method, const std::string& uri,
                         std::size_t contentLength) {
    // Only POST and PUT announce a JSON body.
    if (method == Poco::Net::HTTPRequest::HTTP_POST || method == Poco::Net::HTTPRequest::HTTP_PUT) {
        request.setContentType("application/json;charset=UTF-8");
    }
    request.setMethod(method);
    // GET addresses are encoded in full, while other methods have just their control bytes
    // replaced. The URI stored here may therefore differ from the one passed in, and buildRequest
    // signs the stored one.
    request.setURI(method == Poco::Net::HTTPRequest::HTTP_GET ? encodeRequestPath(uri) : encodeControlBytes(uri));
    // Poco starts a request as HTTP/1.0, so the version has to be set.
    request.setVersion(Poco::Net::HTTPMessage::HTTP_1_1);
    // Must be the length in bytes of the body that is sent, or the receiver would stop early or
    // wait for more.
    request.setContentLength64(static_cast<Poco::Int64>(contentLength));
}

// The server signs with the same constant; one of another length is a broken build setting, not a choice.
static_assert(std::char_traits<char>::length(KXBuildSettings::kApiSigningConstant) == 32,
              "the request signing constant has 32 characters");

namespace {

// Looked up once: finding the digest again for every request costs more than hashing the request.
const EVP_MD* sha1Digest() {
    static const EVP_MD* const digest = [] {
        // Falls back to the built-in SHA-1 when the fetch gives nothing. A fetched digest is kept
        // until the program ends and is not released.
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
        return fetched ? fetched : EVP_sha1();
    }();
    return digest;
}

}  // namespace

// Hashes the constant, the URI and the body in this order with nothing between them; another order
// would give another signature. The result is the SHA-1 as 40 hex digits.
std::string KXApi::createHash(const std::string& body, const std::string& uri) {
    // Each initialisation starts the context afresh, so a thread keeps one rather than making one per request.
    thread_local std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The chain stops at the first step that fails, so a digest is used only when all steps
    // succeeded.
    const bool hashed = context && EVP_DigestInit_ex(context.get(), sha1Digest(), nullptr) == 1 &&
                        EVP_DigestUpdate(context.get(), KXBuildSettings::kApiSigningConstant,
                                         std::char_traits<char>::length(KXBuildSettings::kApiSigningConstant)) == 1 &&
                        EVP_DigestUpdate(context.get(), uri.data(), uri.size()) == 1 &&
                        EVP_DigestUpdate(context.get(), body.data(), body.size()) == 1 &&
                        EVP_DigestFinal_ex(context.get(), digest, &length) == 1;
    // Only a failing allocation gets here; the server refuses a request without a signature.
    if (!hashed) return std::string();
    // The buffer has room for the largest digest, so only the bytes reported in length are taken,
    // 20 for SHA-1.
    return Poco::DigestEngine::digestToHex(Poco::DigestEngine::Digest(digest, digest + length));
}

// Gathers what the senders share. Target, callback and retry are left to the caller, which sets
// them on the returned data.
KXApi::RequestData KXApi::buildRequest(int type, const std::string& method, const std::string& path,
                                       const std::string& body, bool sign) {
    RequestData data;
    data.type = type;
    data.request = std::make_shared<Poco::Net::HTTPRequest>();
    // Has to run before the signing below, which reads the URI back from the request.
    setUpRequest(*data.request, method, path, body.size());
    data.body = body;
    // Set for the login request alone.
    data.front = type == kLogin;
    // Signs the URI as it will be sent, not the path argument: a GET path with a space is hashed
    // with "%20", and hashing the raw path would give a different value.
    if (sign) data.request->set("X-VULMO", createHash(body, data.request->getURI()));
    data.timeout = getTimeoutByApiType(type);
    // Read at this moment, so an override has to be in place before the request is built.
    data.serverUrl = getServerUrl();
    return data;
}

// The short form takes method and retry rule from the table. The path is still the caller's,
// because many table paths lack their identifier.
void KXApi::sendAsynchronousRequest(int type, const std::string& path, const std::string& body, engine::Ref* target,
                                    SEL_ApiResponse callback) {
    sendAsynchronousRequest(type, getHTTPMethodByApiType(type), path, body, target, callback,
                            isNeedRetryInNetworkError(type));
}

void KXApi::sendAsynchronousRequest(int type, const std::string& method, const std::string& path,
                                    const std::string& body, engine::Ref* target, SEL_ApiResponse callback,
                                    bool retry) {
    RequestData data = buildRequest(type, method, path, body, true);
    // Without a target the callback is dropped as well, and the request is sent with nobody to
    // hear the answer.
    if (target) {
        data.target = target;
        data.callback = callback;
    }
    data.retry = retry;
    KXNetwork::sharedNetrork()->sendRequest(data);
}

void KXApi::getStaticResource(const std::string& url, engine::Ref* target, SEL_ApiResponse callback,
                              const std::string& ifModifiedSince) {
    // Static files are requested with the full URL as the path and without a signature.
    RequestData data = buildRequest(kStaticResource, Poco::Net::HTTPRequest::HTTP_GET, url, "", false);
    // With this header a server may answer 304 without a body when the file has not changed since,
    // so callers that pass a date must handle that status. An empty date asks for the file
    // outright.
    if (!ifModifiedSince.empty()) data.request->set("If-Modified-Since", ifModifiedSince);
    if (target) {
        data.target = target;
        data.callback = callback;
    }
    KXNetwork::sharedNetrork()->sendRequest(data);
}

// Takes no target or callback: the answer is the return value.
KXApi::ResponseData KXApi::sendSynchronousRequest(int type, const std::string& method, const std::string& path,
                                                  const std::string& body) {
    return KXNetwork::sharedNetrork()->getResponseWithRequest(buildRequest(type, method, path, body, false));
}

// Joins the method letter, the type padded to three digits and the status class: a DELETE of type
// 22 answered with 403 gives "ERR-D022-02". The response must not be null. The method comes from
// the table, not from the request that was sent.
std::string KXApi::getErrorCode(const ResponseData* response) {
    char code[32];
    std::snprintf(code, sizeof code, "ERR-%s%03d-%s", methodLetter(getHTTPMethodByApiType(response->type)),
                  response->type, statusClass(response->status));
    return code;
}

// True only for status 200 while the home layer is live; a failure there also opens an alert. The
// response is read without a null check, so callers must pass one.
bool KXApi::isValidSyncResponse(ResponseData* response) {
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    // Comes before the status check, so without a live home layer even a 200 counts as invalid,
    // and no alert opens.
    if (!screens.isHomeLayerLive || !screens.isHomeLayerLive()) return false;
    if (response->status == 200) return true;
    // True for types not in the list: a failed type 50 asks for a restart, a failed type 70 does
    // not.
    bool restart = std::find(std::begin(kAlertWithoutRestart), std::end(kAlertWithoutRestart), response->type) ==
                   std::end(kAlertWithoutRestart);
    // The hook may be unset; the failure is then reported by the return value alone.
    if (screens.openHomeNetworkAlert) {
        screens.openHomeNetworkAlert(KXLocalizedString::get("UI_NET_ERROR_TITLE"),
                                     KXLocalizedString::getNetworkErrorMessage(response), restart);
    }
    return false;
}
