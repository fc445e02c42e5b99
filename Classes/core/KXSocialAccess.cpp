/*
 * Forwards Twitter login, tweets and the plugin switch to the host's kEmberfall class as static
 * JNI calls and keeps no state of its own; both queries turn a call without a result into 0.
 */
#include "core/KXSocialAccess.h"

#include <utility>

#include "core/KXHostClasses.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;
using kxhost::kEmberfall;

namespace {

constexpr std::pair<int, int> kConnectionStates[] = {{100, 1}, {101, 2}, {200, 5}, {201, 6}, {202, 7}};

}  // namespace

void KXSocialAccess::loginTwitter() {
    JniHelper::callStaticVoidMethod(kEmberfall, "startTwitterAuthorize", "()V");
}

int KXSocialAccess::getConnectionState() {
    // The -1 for a call without a result matches no row, so it ends in the same 0 as an unlisted
    // state.
    const int hostState = JniHelper::callStaticIntMethod(kEmberfall, "getConnectionState", "()I").value_or(-1);
    for (const auto& [host, game] : kConnectionStates) {
        if (host == hostState) return game;
    }
    return 0;
}

int64_t KXSocialAccess::getTwitterId() {
    return JniHelper::callStaticLongMethod(kEmberfall, "getTwitterId", "()J").value_or(0);
}

void KXSocialAccess::tweet(const std::string& text) {
    JniHelper::callStaticVoidMethod(kEmberfall, "tweet", kxhost::kTextArgument, text);
}

void KXSocialAccess::setSocialPluginFlag(bool on) {
    JniHelper::callStaticVoidMethod(kEmberfall, "setSocialPluginFlag", "(Z)V", on);
}
