/*
 * Starts an account export or import in the host through JNI and passes the result code back to
 * the caller. A single pointer remembers the exchange started last, so a late result can find it.
 */
#include "core/KXAccountExchange.h"

#include "core/KXApi.h"
#include "core/KXHostClasses.h"
#include "engine/jni/JniHelper.h"

namespace {

// Not owned; the destructor clears it.
KXAccountExchange* s_inProgress = nullptr;

}  // namespace

KXAccountExchange::~KXAccountExchange() {
    // A host result arriving after this exchange went must reach nothing.
    if (s_inProgress == this) s_inProgress = nullptr;
}

void KXAccountExchange::exportAccount(const std::string& uuid, engine::Ref* target, SEL_ExchangeResult callback) {
    start("linkAccount", uuid, target, callback);
}

void KXAccountExchange::importAccount(const std::string& uuid, engine::Ref* target, SEL_ExchangeResult callback) {
    start("migrateAccount", uuid, target, callback);
}

void KXAccountExchange::start(const char* hostMethod, const std::string& uuid, engine::Ref* target,
                              SEL_ExchangeResult callback) {
    // The target is kept as a plain pointer, so it must live until the result has come.
    m_target = target;
    m_callback = callback;
    m_resultCode = kNotStarted;
    // Set before the host is called, so a result reported during the call already finds its
    // exchange.
    s_inProgress = this;
    const bool started =
        engine::JniHelper::callStaticBooleanMethod(
            kxhost::kEmberfall, hostMethod, "(Ljava/lang/String;Ljava/lang/String;)Z", KXApi::getServerUrl(), uuid)
            .value_or(false);
    // An empty JNI result counts as not started too; the callback then runs before this method
    // returns.
    if (!started) setResultCode(kNotStarted);
}

void KXAccountExchange::setResultCode(ResultCode code) {
    m_resultCode = code;
    if (m_target && m_callback) (m_target->*m_callback)(code);
}

KXAccountExchange* KXAccountExchange::inProgress() {
    return s_inProgress;
}
