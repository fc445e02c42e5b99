/*
 * Builds the paths and body pieces that the request families share and passes finished requests on
 * to KXApi.
 */
#include "core/KXApiFamily.h"

#include "core/KXJson.h"

namespace kxapi {

std::string pathWithValue(int type, const std::string& value) {
    return KXApi::getUrlByApiType(type) + KXApi::encodePathValue(value);
}

std::string formatPattern(const std::string& pattern, const std::string& value, std::size_t limit) {
    std::string out = pattern;
    std::size_t at = out.find("%s");
    // A "%d" counts only when the pattern has no "%s" at all, wherever the two stand.
    if (at == std::string::npos) at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, value);
    // A limit of 80 leaves at most 79 characters, and 0 turns the cut off. The filled-in value
    // counts towards the length.
    if (limit > 0 && out.size() > limit - 1) out.resize(limit - 1);
    return out;
}

std::string textBody(const std::string& key, const std::string& text) {
    return KXJson().pushKV(key, text).getJsonString();
}

std::string idArray(const std::string& name, const std::vector<std::string>& ids) {
    KXJson values;
    for (const std::string& id : ids) {
        if (!id.empty()) values.pushKV("", id);
    }
    return values.getAsArray(name, false);
}

void send(int type, const std::string& body, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(type, KXApi::getUrlByApiType(type), body, target, callback);
}

}  // namespace kxapi
