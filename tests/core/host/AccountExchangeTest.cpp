/*
 * Checks how an account exchange gets its result: the facade asks the scripted host to start, and
 * the host answers later through a native entry that carries only a code. Because no exchange is
 * named in that call, the result goes to the one inProgress() points at.
 */
#include <vector>

#include "FacadeCallCases.h"
#include "HostTestSupport.h"
#include "core/KXAccountExchange.h"
#include "core/KXHostEntries.h"

namespace {

const fakejni::MethodKey kLinkAccount{fakejni::kEmberfallClass, "linkAccount",
                                      "(Ljava/lang/String;Ljava/lang/String;)Z"};
const fakejni::MethodKey kMigrateAccount{fakejni::kEmberfallClass, "migrateAccount",
                                         "(Ljava/lang/String;Ljava/lang/String;)Z"};

class AccountExchange : public hosttest::HostTest {
protected:
    // The cast turns the listener's member pointer into the callback type the exchange takes.
    static constexpr auto kCallback =
        static_cast<KXAccountExchange::SEL_ExchangeResult>(&facadecases::ExchangeListener::onResult);
    facadecases::ExchangeListener m_listener;
};

TEST_F(AccountExchange, TheHostsLaterResultReachesTheLayerThatStartedIt) {
    registry().answer(kLinkAccount, true);
    registry().answer(kMigrateAccount, true);
    KXAccountExchange exchange;

    exchange.exportAccount("uuid-1", &m_listener, kCallback);
    // The host accepted, so nothing is reported until its native entry is called.
    EXPECT_EQ(exchange.getResultCode(), KXAccountExchange::kNotStarted);
    EXPECT_TRUE(m_listener.results.empty());
    Java_com_brightmoor_emberfall_Emberfall_linkAccountResult(env(), nullptr, -1);

    exchange.importAccount("uuid-1", &m_listener, kCallback);
    Java_com_brightmoor_emberfall_Emberfall_migrateAccountResult(env(), nullptr, 10003);

    // One exchange object serves both runs, and each delivers its own code once, in order.
    EXPECT_EQ(m_listener.results, (std::vector<int>{-1, 10003}));
    EXPECT_EQ(exchange.getResultCode(), 10003);
}

TEST_F(AccountExchange, AnExchangeTheHostDoesNotStartReportsNotStartedAtOnce) {
    // A refusal calls the listener inside exportAccount, with no native entry involved.
    registry().answer(kLinkAccount, false);
    KXAccountExchange exchange;
    exchange.exportAccount("uuid-1", &m_listener, kCallback);
    EXPECT_EQ(m_listener.results, (std::vector<int>{10000}));
}

TEST_F(AccountExchange, OnlyTheExchangeStartedLastAndStillAliveHearsTheHost) {
    registry().answer(kMigrateAccount, true);
    facadecases::ExchangeListener first;
    KXAccountExchange older;
    older.importAccount("uuid-1", &first, kCallback);
    {
        KXAccountExchange newer;
        newer.importAccount("uuid-1", &m_listener, kCallback);
        EXPECT_EQ(KXAccountExchange::inProgress(), &newer);
    }
    // Destroying the newer exchange clears the slot and does not hand it back to the older one,
    // though that is still alive. The host's late code therefore reaches nobody.
    EXPECT_EQ(KXAccountExchange::inProgress(), nullptr);

    Java_com_brightmoor_emberfall_Emberfall_migrateAccountResult(env(), nullptr, -1);

    EXPECT_TRUE(first.results.empty());
    EXPECT_TRUE(m_listener.results.empty());
}

}  // namespace
