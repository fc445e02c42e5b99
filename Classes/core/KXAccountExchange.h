#pragma once

#include <string>

#include "engine/base/Ref.h"

// One export of the player's account to the account-bridge service, or one import from it, done by the host.
// The host reports the outcome later as a result code; the exchange hands it to the layer that started it.
// Only the exchange started last hears the host, and only while it exists.
class KXAccountExchange {
public:
    using ResultCode = int;
    // The host did not start the exchange.
    static constexpr ResultCode kNotStarted = 10000;

    // Called on the target with the result code.
    using SEL_ExchangeResult = void (engine::Ref::*)(ResultCode);

    KXAccountExchange() = default;
    virtual ~KXAccountExchange();
    KXAccountExchange(const KXAccountExchange&) = delete;
    KXAccountExchange& operator=(const KXAccountExchange&) = delete;

    // `uuid` is the install's uuid. A host that does not start reports kNotStarted at once.
    void exportAccount(const std::string& uuid, engine::Ref* target, SEL_ExchangeResult callback);
    void importAccount(const std::string& uuid, engine::Ref* target, SEL_ExchangeResult callback);

    void setResultCode(ResultCode code);
    ResultCode getResultCode() const { return m_resultCode; }

    // The exchange the host's result goes to; null when none runs.
    static KXAccountExchange* inProgress();

private:
    void start(const char* hostMethod, const std::string& uuid, engine::Ref* target, SEL_ExchangeResult callback);

    engine::Ref* m_target = nullptr;
    SEL_ExchangeResult m_callback = nullptr;
    ResultCode m_resultCode = kNotStarted;
};
