/*
 * Tests the functions that the Java host calls in the game library, first as exported symbols and
 * then by calling them directly. Most tests pass in strings made by the fake VM and look for the
 * effect in the network cache, the billing manager or the posted notifications. Awkward moments
 * are covered too: push keys that arrive while the writable path is empty, and entries called with
 * neither environment nor texts. The last test goes through HostEvents to show that its events end
 * in the same entries.
 */
#include <cstdio>
#include <regex>
#include <set>

#include "HostTestSupport.h"
#include "core/KXApi.h"
#include "core/KXBackButton.h"
#include "core/KXHostEntries.h"
#include "core/KXNetwork.h"
#include "fakejni/HostEvents.h"

namespace {

// Apart from JNI_OnLoad, each name is made of Java_, the package, the class and the method.
// Without explicit registration the VM finds a native method by this name alone, so a renamed
// function still compiles and fails only when Java calls it.
const std::vector<std::string> kEntryPoints = {
    "JNI_OnLoad",
    "Java_com_brightmoor_emberfall_Emberfall_linkAccountResult",
    "Java_com_brightmoor_emberfall_Emberfall_migrateAccountResult",
    "Java_com_brightmoor_emberfall_Emberfall_backButtonPushed",
    "Java_com_brightmoor_emberfall_Emberfall_endPlayMovie",
    "Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification",
    "Java_com_brightmoor_emberfall_Emberfall_notifyOnStop",
    "Java_com_brightmoor_emberfall_Emberfall_apiLog",
    "Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback",
    "Java_com_brightmoor_emberfall_KXBillingCallback_onResultGetItem",
    "Java_com_brightmoor_emberfall_KXBillingCallback_onResultSuccess",
    "Java_com_brightmoor_emberfall_KXBillingCallback_onResultCancel",
    "Java_com_brightmoor_emberfall_KXBillingCallback_onResultFailure",
    "Java_com_brightmoor_emberfall_KXBillingCallback_onResultRecover",
};

// The names of the library's exported functions, as the host's VM sees them.
std::set<std::string> exportedFunctions() {
    // The -D option reads the dynamic symbol table, the one the loader searches, and
    // --defined-only leaves out symbols the library merely imports. The quotes keep a path with
    // spaces in one piece.
    const std::string command = std::string(EMBERFALL_NM) + " -D --defined-only '" + EMBERFALL_GAME_LIBRARY + "'";
    std::set<std::string> names;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty set stands for failure. A tool that starts but prints nothing gives the same
    // result, and the caller checks for it.
    if (!pipe) return names;
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe)) {
        char type = 0;
        char name[4000];
        // A line holds address, type letter and name. The address is read but not stored, so a
        // full match counts 2: "00012340 T JNI_OnLoad" gives T and JNI_OnLoad. T marks a global
        // symbol in the code section. The width 3999 leaves room for the terminating null in name.
        if (std::sscanf(line, "%*s %c %3999s", &type, name) == 2 && type == 'T') names.insert(name);
    }
    pclose(pipe);
    return names;
}

TEST(HostEntryPoints, AreExportedUnderTheirExactNames) {
    const std::set<std::string> exported = exportedFunctions();
    // Stops the test here, so that a failed listing is not reported as every entry point missing.
    ASSERT_FALSE(exported.empty()) << "no dynamic symbols read";
    for (const std::string& name : kEntryPoints) EXPECT_EQ(exported.count(name), 1u) << name;
}

class HostEntries : public hosttest::HostTest {
protected:
    // The flag source belongs to the class and not to an object, so without this reset one test's
    // flag would still be in force in the next.
    ~HostEntries() override { KXBackButton::setAppFlagSource(nullptr); }

    jstring string(const char* text) { return env()->NewStringUTF(text); }
    // Takes over the local reference: the text is copied first and the reference then deleted, so
    // the counts of live references in the tests can reach 0.
    std::string takeString(jstring value) {
        const std::string text = engine::JniHelper::jstringToString(env(), value);
        env()->DeleteLocalRef(value);
        return text;
    }
};

TEST_F(HostEntries, LoadingTheLibraryHandsTheVmToTheEngineAndAnswersJni14) {
    // Clearing the VM first makes the last check prove that JNI_OnLoad set it, as the fixture's
    // host could have done so already.
    engine::JniHelper::setJavaVM(nullptr);
    // The upper half of the number is the major version, 1, and the lower half the minor version,
    // 4.
    EXPECT_EQ(JNI_OnLoad(vm().javaVM(), nullptr), 0x00010004);
    EXPECT_EQ(engine::JniHelper::getJavaVM(), vm().javaVM());
}

TEST_F(HostEntries, ApiLogAnswersTheSignatureHeaderOfTheRequest) {
    jstring uri = string("/user/?uid=42");
    jstring body = string("{\"name\":\"Ember\"}");

    const std::string header = takeString(Java_com_brightmoor_emberfall_Emberfall_apiLog(env(), nullptr, uri, body));

    EXPECT_TRUE(std::regex_match(header, std::regex("X-VULMO:[0-9a-f]{40}"))) << header;
    // createHash takes the body first and the address second, the reverse of the order in which
    // apiLog receives them.
    EXPECT_EQ(header, "X-VULMO:" + KXApi::createHash("{\"name\":\"Ember\"}", "/user/?uid=42"));
    // The test releases its own two strings before counting, so any reference still alive would
    // come from the entry.
    env()->DeleteLocalRef(uri);
    env()->DeleteLocalRef(body);
    EXPECT_EQ(vm().liveLocalReferences(), 0);
    EXPECT_EQ(vm().heldStringChars(), 0);
}

TEST_F(HostEntries, ApiLogSignsNullTextsAsEmpty) {
    const std::string header =
        takeString(Java_com_brightmoor_emberfall_Emberfall_apiLog(env(), nullptr, nullptr, nullptr));
    EXPECT_EQ(header, "X-VULMO:" + KXApi::createHash("", ""));
}

TEST_F(HostEntries, APushKeyGoesToTheNetworkCacheAndANullOneIsDropped) {
    jstring key = string("1234567890");
    Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(env(), nullptr, key);
    Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(env(), nullptr, nullptr);
    env()->DeleteLocalRef(key);

    EXPECT_EQ(KXNetwork::sharedNetrork()->getNetworkCache()->getPushNeys(), (std::vector<std::string>{"1234567890"}));
}

TEST_F(HostEntries, APushKeyBeforeTheHostGaveItsDirectoriesWaitsForTheNextOne) {
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    // An empty writable path stands for a host that has not yet given its directories. The real
    // path is kept and put back before the second key.
    engine::FileUtils::getInstance()->setWritablePath("");
    jstring early = string("111");
    Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(env(), nullptr, early);
    engine::FileUtils::getInstance()->setWritablePath(writable);
    jstring later = string("222");
    Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(env(), nullptr, later);
    env()->DeleteLocalRef(early);
    env()->DeleteLocalRef(later);

    // The second key also brings the waiting one along, and the earlier key comes first.
    EXPECT_EQ(KXNetwork::sharedNetrork()->getNetworkCache()->getPushNeys(), (std::vector<std::string>{"111", "222"}));
}

TEST_F(HostEntries, APushKeyBeforeTheHostGaveItsDirectoriesIsHandedOverWithoutAnotherKey) {
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath("");
    jstring early = string("333");
    Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(env(), nullptr, early);
    // The reference is gone before the key is handed over, so the waiting list must hold its own
    // copy of the text.
    env()->DeleteLocalRef(early);
    // The path is still empty here, so this call must leave the key waiting and not lose it.
    kxhost::handOverWaitingPushKeys();
    engine::FileUtils::getInstance()->setWritablePath(writable);

    kxhost::handOverWaitingPushKeys();
    // Repeating the call must add nothing: the key has left the waiting list, so 333 appears only
    // once.
    kxhost::handOverWaitingPushKeys();

    EXPECT_EQ(KXNetwork::sharedNetrork()->getNetworkCache()->getPushNeys(), (std::vector<std::string>{"333"}));
}

TEST_F(HostEntries, MovieEndAndStopArePosted) {
    // The recorder has to exist before the entries are called, because it sees only what is posted
    // while it observes.
    hosttest::NotificationRecorder recorder({"EndPlayMovie", "StopApplication"});
    Java_com_brightmoor_emberfall_Emberfall_endPlayMovie(env(), nullptr);
    Java_com_brightmoor_emberfall_Emberfall_notifyOnStop(env(), nullptr);
    EXPECT_EQ(recorder.posts(), (std::vector<std::string>{"EndPlayMovie", "StopApplication"}));
}

class BackKey : public HostEntries, public testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(BackKey, IsPostedUnlessAModalScreenHoldsTheAppFlag) {
    const auto [appFlag, posted] = GetParam();
    // The value is copied under a new name because C++17 does not let a lambda capture a
    // structured binding directly.
    KXBackButton::setAppFlagSource([flag = appFlag] { return flag; });
    hosttest::NotificationRecorder recorder({"BackButtonPushed"});

    Java_com_brightmoor_emberfall_Emberfall_backButtonPushed(env(), nullptr);

    EXPECT_EQ(recorder.posts().size(), posted ? 1u : 0u);
}

// Being nonzero is not enough to hold the key back: 1 and 3 stop it, but 2 lets it through just as
// 0 does.
INSTANTIATE_TEST_SUITE_P(AppFlags, BackKey,
                         testing::Values(std::pair{0, true}, std::pair{1, false}, std::pair{3, false},
                                         std::pair{2, true}));

// No flag source is set in this test, and the key must then go through as if nothing held it.
TEST_F(HostEntries, BackKeyWithoutARootSceneIsPosted) {
    hosttest::NotificationRecorder recorder({"BackButtonPushed"});
    Java_com_brightmoor_emberfall_Emberfall_backButtonPushed(env(), nullptr);
    EXPECT_EQ(recorder.posts().size(), 1u);
}

// The host may call any entry before the application has started, with null texts and without an environment.
TEST(HostEntriesBeforeStart, EveryEntryIsSafeWithNullTexts) {
    // This is a plain TEST without the HostTest fixture, so no fake host is created and the VM
    // pointer is cleared as well.
    coretest::CoreEnvironment environment;
    engine::JniHelper::setJavaVM(nullptr);

    Java_com_brightmoor_emberfall_Emberfall_linkAccountResult(nullptr, nullptr, -1);
    Java_com_brightmoor_emberfall_Emberfall_migrateAccountResult(nullptr, nullptr, 10003);
    Java_com_brightmoor_emberfall_Emberfall_backButtonPushed(nullptr, nullptr);
    Java_com_brightmoor_emberfall_Emberfall_endPlayMovie(nullptr, nullptr);
    Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(nullptr, nullptr, nullptr);
    Java_com_brightmoor_emberfall_Emberfall_notifyOnStop(nullptr, nullptr);
    // Without an environment no Java string can be made, so the answer is null and not a header.
    EXPECT_EQ(Java_com_brightmoor_emberfall_Emberfall_apiLog(nullptr, nullptr, nullptr, nullptr), nullptr);
    Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback(nullptr, nullptr);
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultGetItem(nullptr, nullptr, nullptr);
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultSuccess(nullptr, nullptr, nullptr);
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultCancel(nullptr, nullptr);
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultFailure(nullptr, nullptr, nullptr, 3);
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultRecover(nullptr, nullptr);

    // Recovery was the last billing call above, so its code must have replaced the one left by the
    // failure before it.
    EXPECT_EQ(KXBillingManager::sharedManager()->getResultCode(), KXBillingManager::kStateRecovered);
    // The fixture's destructor does not run for a plain TEST, so the shared objects are reset by
    // hand to keep their state out of later tests.
    KXNetwork::purgeSharedNetwork();
    KXBillingManager::sharedManager()->resetForTesting();
}

}  // namespace

namespace {

// The runner's host delivers its events through the same exported names.
TEST_F(HostEntries, TheInProcessHostsEventsReachTheEntries) {
    fakejni::HostEvents events(env());
    hosttest::NotificationRecorder recorder({"BackButtonPushed", "EndPlayMovie", "billingResult"});

    EXPECT_TRUE(events.backButton());
    EXPECT_TRUE(events.movieEnded());
    EXPECT_TRUE(events.billingCancel());
    EXPECT_EQ(events.apiLog("/user/", "{}"), "X-VULMO:" + KXApi::createHash("{}", "/user/"));

    // The cancelled purchase shows up as billingResult, and the list also fixes the order of the
    // three events. The apiLog call adds no post of the recorded kinds.
    EXPECT_EQ(recorder.posts(), (std::vector<std::string>{"BackButtonPushed", "EndPlayMovie", "billingResult"}));
    EXPECT_EQ(KXBillingManager::sharedManager()->getResultCode(), KXBillingManager::kStateCancel);
    EXPECT_EQ(vm().liveLocalReferences(), 0);
}

}  // namespace
