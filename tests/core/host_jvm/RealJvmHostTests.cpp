/*
 * Drives the game's host facades through a real Java VM inside the test process: calls leave
 * through JniHelper, a scripted Java class answers and logs them, and results come back through
 * the game library's native entries. The VM and the loaded library are shared by the whole
 * process, while the fixture wraps that VM in a new CountingEnv for each test so that leaked
 * references show up as a non-zero count. HostScript keeps answers, failures and the call log
 * between calls, so SetUp resets it before a test scripts it. The parameterised suite runs each
 * facade case with an answer, with its Java method hidden and with Java throwing; the later tests
 * follow single flows in one direction or both.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>

#include "../../platform/host/jvm/CountingEnv.h"
#include "../../platform/host/jvm/InProcessJvm.h"
#include "../CoreTestSupport.h"
#include "../host/FacadeCallCases.h"
#include "../host/NotificationRecorder.h"
#include "HiddenMethods.h"
#include "UILayer/KXUISNSInviteView.h"
#include "core/KXAccountExchange.h"
#include "core/KXApi.h"
#include "core/KXBackButton.h"
#include "core/KXBillingManager.h"
#include "core/KXBox.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "engine/core/Director.h"
#include "engine/core/FullReset.h"
#include "engine/jni/EngineHost.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/jni/JniHelper.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "shell/InitialScene.h"
#include "shell/KXWebView.h"

namespace {

using engine::JniHelper;
using facadecases::FacadeCallCase;
using facadecases::kEmberfall;

constexpr const char* kHostScript = "com/brightmoor/emberfall/HostScript";
constexpr const char* kBillingCallback = "com/brightmoor/emberfall/KXBillingCallback";
constexpr const char* kTextPair = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kTextArgument = "(Ljava/lang/String;)V";

// The process's JVM with the game library loaded by Java, as the host loads it; null (with the reason) when
// there is no JDK.
JavaVM* sharedVM(std::string& reason) {
    // Both statics are set on the first call and last for the process, so the VM is created and
    // the library loaded once. A failed first attempt is remembered as well: later calls return
    // null with the same reason and do not try again.
    static std::string why;
    static JavaVM* vm = []() -> JavaVM* {
        JavaVM* created = testsupport::inProcessJvm(why);
        if (!created) return nullptr;
        // The helper needs a VM before it can make the Java call that loads the library. SetUp
        // later replaces this plain VM with the counting one.
        JniHelper::setJavaVM(created);
        if (!JniHelper::callStaticVoidMethod(engine::enginehost::kClassPath, "loadLibrary", kTextArgument,
                                             EMBERFALL_GAME_LIBRARY)) {
            why = "the game library did not load";
            return nullptr;
        }
        return created;
    }();
    // Copied on each call because the lambda runs once; later callers would otherwise get null
    // without the reason.
    reason = why;
    return vm;
}

// std::getline gives no extra entry after a final newline and none for empty text, so "a\nb\n"
// becomes two lines and an empty log becomes an empty vector.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Puts a counting wrapper between JniHelper and the shared VM for the length of one test, and
// keeps the plain VM at hand for checks that must not be counted.
class RealJvm : public testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        JavaVM* vm = sharedVM(reason);
        // Skipping returns from SetUp and the test body is not run, but TearDown still is, so
        // TearDown must work while m_realVM and m_counting are null.
        if (!vm) GTEST_SKIP() << reason;
        m_realVM = vm;
        KXBillingManager::sharedManager()->resetForTesting();
        m_counting = std::make_unique<CountingEnv>(vm);
        JniHelper::setJavaVM(m_counting->javaVM());
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kHostScript, "reset", "()V"));
        // Cleared last, because the script reset above already went through the wrapper and must
        // not be charged to the test.
        m_counting->reset();
    }
    void TearDown() override {
        // Drained while the helper still has its VM, so that objects released here can still reach
        // the host.
        engine::AutoreleasePool::drainNow();
        KXNetwork::purgeSharedNetwork();
        KXBillingManager::sharedManager()->resetForTesting();
        KXBackButton::setAppFlagSource(nullptr);
        // The wrapper dies with the fixture after TearDown, so the helper must let go of its VM
        // pointer first.
        JniHelper::setJavaVM(nullptr);
    }

    // Asks the plain VM, which keeps this look-up out of the count. GetEnv leaves env null on a
    // thread that is not attached to the VM, so callers must be on an attached one.
    JNIEnv* realEnv() {
        JNIEnv* env = nullptr;
        m_realVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        return env;
    }
    bool exceptionPending() { return realEnv()->ExceptionCheck() == JNI_TRUE; }
    // Sets the answer of a host method as text, whatever type the method returns: a boolean answer
    // is passed as "true" or "false".
    void script(const std::string& method, const std::string& value) {
        JniHelper::callStaticVoidMethod(kHostScript, "answer", kTextPair, method, value);
    }
    // Makes the named host method throw when it is called. The host still logs such a call, which
    // the throwing test counts on.
    void fail(const std::string& method) {
        JniHelper::callStaticVoidMethod(kHostScript, "fail", kTextPair, method, "host failure");
    }
    // The Java host's record of the calls it got, oldest first.
    std::vector<std::string> hostCalls() {
        // A failed read turns into an empty list and looks like "no calls". Tests that take back()
        // therefore rely on at least one logged call.
        return lines(JniHelper::callStaticStringMethod(kHostScript, "calls", "()Ljava/lang/String;").value_or(""));
    }
    std::size_t callsTo(const std::string& method) {
        std::size_t count = 0;
        // rfind with position 0 matches at the start of the entry alone. The added "(" keeps a
        // method name from also counting longer names that begin with it, and the comparison adds
        // 1 or 0.
        for (const std::string& call : hostCalls()) count += call.rfind(method + "(", 0) == 0;
        return count;
    }
    // Runs a host-side delivery method, which calls the game's native entry.
    template <typename... Args>
    void deliver(const char* classPath, const char* method, const char* signature, const Args&... args) {
        // The signature must describe exactly the arguments passed. ASSERT_TRUE leaves this helper
        // but not the calling test, so after a failed delivery the test is marked as failed and
        // its body goes on.
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(classPath, method, signature, args...)) << method;
        EXPECT_FALSE(exceptionPending());
    }

    coretest::CoreEnvironment m_environment;
    // Owned by the process, not by the fixture.
    JavaVM* m_realVM = nullptr;
    std::unique_ptr<CountingEnv> m_counting;
};

class RealJvmFacades : public RealJvm, public testing::WithParamInterface<FacadeCallCase> {};

TEST_P(RealJvmFacades, PassTheirArgumentsTakeTheAnswerAndReleaseEveryReference) {
    const FacadeCallCase& c = GetParam();
    // An empty answer means that the case scripts nothing. Scripting is itself a JNI call, hence
    // the count is cleared after it.
    if (!c.answer.empty()) script(c.method, c.answer);
    m_counting->reset();

    EXPECT_EQ(c.call(), c.expectedResult);

    // Checked before hostCalls(), which makes JNI calls of its own through the same wrapper.
    EXPECT_EQ(m_counting->liveReferences(), 0);
    EXPECT_FALSE(exceptionPending());
    const std::vector<std::string> calls = hostCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), c.expectedCall);
}

TEST_P(RealJvmFacades, AnswerTheirDefaultWhenTheClassLacksTheMethod) {
    const FacadeCallCase& c = GetParam();
    if (!c.answer.empty()) script(c.method, c.answer);
    std::string result;
    {
        // Works through the plain env, so its own JNI use stays out of the count. The method is
        // hidden for the life of this object; the log is read after the block has ended.
        HiddenMethods hidden(realEnv(), {c.method});
        m_counting->reset();
        result = c.call();
        EXPECT_EQ(m_counting->liveReferences(), 0);
        EXPECT_FALSE(exceptionPending());
    }
    EXPECT_EQ(result, c.defaultResult);
    // The look-up fails before Java is entered, so nothing is logged; a call that throws is logged
    // once.
    EXPECT_EQ(callsTo(c.method), 0u);
}

TEST_P(RealJvmFacades, AnswerTheirDefaultAndLeaveNoExceptionWhenJavaThrows) {
    const FacadeCallCase& c = GetParam();
    // The answer is scripted as well as the failure, so a default result comes from the throw and
    // not from a missing answer.
    if (!c.answer.empty()) script(c.method, c.answer);
    fail(c.method);
    m_counting->reset();

    EXPECT_EQ(c.call(), c.defaultResult);

    // Comes before callsTo(), because most JNI calls are not allowed while an exception is
    // pending.
    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(m_counting->liveReferences(), 0);
    EXPECT_EQ(callsTo(c.method), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryHostMethod, RealJvmFacades, testing::ValuesIn(facadecases::facadeCallCases()),
                         facadecases::caseName);

TEST_F(RealJvm, DirectoriesAreTestedAndMadeByTheJavaHost) {
    // Several levels in one path, so the parents have to be made along with the last directory.
    const std::string nested = m_environment.file("cache/banners/2026/");
    EXPECT_FALSE(KXOS::isDirectory(nested));
    EXPECT_TRUE(KXOS::makeDirectory(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(KXOS::isDirectory(nested));
    EXPECT_EQ(hostCalls().back(), "isDirectory(\"" + nested + "\")");
    EXPECT_EQ(m_counting->liveReferences(), 0);
}

TEST_F(RealJvm, TheStoreResetReachesTheEnginesHostClass) {
    // The counter may already have moved in this process, so the test compares a difference. If
    // both reads failed, -1 + 1 = 0 would be compared with an empty optional and the test would
    // still fail.
    const int before =
        JniHelper::callStaticIntMethod(engine::enginehost::kClassPath, "preferenceResetCount", "()I").value_or(-1);
    KXOS::resetUserDefault();
    EXPECT_EQ(JniHelper::callStaticIntMethod(engine::enginehost::kClassPath, "preferenceResetCount", "()I"),
              before + 1);
}

TEST_F(RealJvm, TheCustomFontIsRegisteredWithTheJavaHost) {
    coretest::writeFile(m_environment.file("plain.ttf"), std::string(2048, 'f'));
    // Makes the stored font from the plain one. Registering it has to write the original 2048
    // bytes to font.ttf, the path that Java is given.
    ASSERT_TRUE(KXBox::calc(m_environment.file("plain.ttf"), m_environment.file("map_bgm")));
    script("registerCustomFont", "true");

    EXPECT_TRUE(KXOS::registerCustomFont("map_bgm", m_environment.file("font.ttf")));
    EXPECT_EQ(hostCalls().back(),
              "registerCustomFont(\"" + m_environment.file("font.ttf") + "\", \"TBUDGothic-B.ttf\")");
    EXPECT_EQ(coretest::readFile(m_environment.file("font.ttf")), std::string(2048, 'f'));
}

// --- The host calling the game's native entries, found by their exported names ---

TEST_F(RealJvm, TheRenderersFirstSurfaceStartsTheGameAtTheLogoScene) {
    deliver(engine::enginehost::kClassPath, "onSurfaceCreated", "(II)V", 1280, 720);
    deliver(engine::enginehost::kClassPath, "nativeRender", "()V");

    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr) << "no application was made";
    EXPECT_EQ(running->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<InitialScene*>(running->getChildren().at(0)), nullptr) << "the logo scene";
    // Comes last because the running scene and its children belong to the engine that is reset
    // here; without it the started game would carry over into later tests.
    engine::EngineHostEntries::resetForTesting();
    engine::resetEngineForTesting();
}

TEST_F(RealJvm, LoadingTheGameLibraryAnsweredJni14) {
    std::string reason;
    JavaVM* vm = sharedVM(reason);
    using OnLoad = jint (*)(JavaVM*, void*);
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so null would mean
    // that Java had not loaded it. The handle adds a reference, which dlclose gives back.
    void* game = dlopen(EMBERFALL_GAME_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(game, nullptr);
    auto onLoad = reinterpret_cast<OnLoad>(dlsym(game, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr);
    // Calling the entry again also points JniHelper at the plain VM in place of the fixture's
    // wrapper, which the next check confirms.
    EXPECT_EQ(onLoad(vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(JniHelper::getJavaVM(), vm);
    dlclose(game);
}

TEST_F(RealJvm, TheBackKeyIsPostedUnlessAModalScreenHoldsTheAppFlag) {
    // The source reads this local by reference, so setting it to 0 takes effect at the next key
    // press. TearDown removes the source once the test is over.
    int appFlag = 1;
    KXBackButton::setAppFlagSource([&appFlag] { return appFlag; });
    hosttest::NotificationRecorder recorder({"BackButtonPushed"});

    deliver(kEmberfall, "deliverBackButton", "()V");
    EXPECT_TRUE(recorder.posts().empty());
    appFlag = 0;
    deliver(kEmberfall, "deliverBackButton", "()V");
    EXPECT_EQ(recorder.posts().size(), 1u);
}

TEST_F(RealJvm, MovieEndAndStopArePosted) {
    hosttest::NotificationRecorder recorder({"EndPlayMovie", "StopApplication"});
    deliver(kEmberfall, "deliverMovieEnd", "()V");
    deliver(kEmberfall, "deliverStop", "()V");
    EXPECT_EQ(recorder.posts(), (std::vector<std::string>{"EndPlayMovie", "StopApplication"}));
}

TEST_F(RealJvm, APushKeyCrossesWholeAndANullOneIsDropped) {
    // The key ends in a two-byte UTF-8 character, so text cut or re-encoded on its way through a
    // Java string would not compare equal.
    deliver(kEmberfall, "deliverPushKey", kTextArgument, "98765\xC3\xA9");
    deliver(kEmberfall, "deliverPushKey", kTextArgument, static_cast<const char*>(nullptr));
    EXPECT_EQ(KXNetwork::sharedNetrork()->getNetworkCache()->getPushNeys(),
              (std::vector<std::string>{"98765\xC3\xA9"}));
}

TEST_F(RealJvm, TheHostSignsItsRequestsWithTheGamesSignature) {
    const std::string uri = "/purchase/verify?uid=42";
    const std::string body = "{\"receipt\":\"r\xC3\xA9\"}";
    const auto header = JniHelper::callStaticStringMethod(
        kEmberfall, "signRequest", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", uri, body);
    ASSERT_TRUE(header);
    // The form is checked apart from the value, since an empty or shortened hash on both sides
    // would pass the equality check below.
    EXPECT_TRUE(std::regex_match(*header, std::regex("X-VULMO:[0-9a-f]{40}"))) << *header;
    // createHash takes the body first, the reverse of the order in signRequest.
    EXPECT_EQ(*header, "X-VULMO:" + KXApi::createHash(body, uri));

    // Null texts are signed as if they were empty, without a Java exception.
    const auto unsigned_ = JniHelper::callStaticStringMethod(
        kEmberfall, "signRequest", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
        static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
    EXPECT_EQ(unsigned_, "X-VULMO:" + KXApi::createHash("", ""));
    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(m_counting->liveReferences(), 0);
}

TEST_F(RealJvm, TheHostsWebViewCloseRemovesTheViewOpenedLast) {
    script("openURLStatic", "true");
    engine::Node* parent = engine::Node::create();
    // No scene runs this parent, so the test enters it by hand and leaves it again at the end.
    parent->onEnter();
    KXWebView* view = KXWebView::create(false);
    parent->addChild(view);
    ASSERT_TRUE(view->openURL("https://static.test/news"));

    deliver(kEmberfall, "deliverWebViewClosed", "()V");
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_EQ(callsTo("closeURLStatic"), 1u);
    // No view is open any more, so this close must be ignored: the count of closeURLStatic stays
    // at 1.
    deliver(kEmberfall, "deliverWebViewClosed", "()V");
    EXPECT_EQ(callsTo("closeURLStatic"), 1u);
    parent->onExit();
}

TEST_F(RealJvm, AccountResultsReachTheExchangeInProgress) {
    script("linkAccount", "true");
    script("migrateAccount", "true");
    facadecases::ExchangeListener listener;
    // The cast narrows a member of the derived listener to the exchange's callback type. It may be
    // called only on an ExchangeListener, which is what is passed with it.
    const auto callback = static_cast<KXAccountExchange::SEL_ExchangeResult>(&facadecases::ExchangeListener::onResult);
    KXAccountExchange exchange;

    exchange.exportAccount("uuid-1", &listener, callback);
    // A result needs a request in progress, so each delivery follows its own export or import. The
    // codes must arrive unchanged, negative ones too.
    deliver(kEmberfall, "deliverLinkAccountResult", "(I)V", -1);
    exchange.importAccount("uuid-1", &listener, callback);
    deliver(kEmberfall, "deliverMigrateAccountResult", "(I)V", 10003);

    EXPECT_EQ(listener.results, (std::vector<int>{-1, 10003}));
}

TEST_F(RealJvm, TheStoresResultsReachTheBillingManager) {
    KXBillingManager* manager = KXBillingManager::sharedManager();
    hosttest::NotificationRecorder recorder({KXBillingManager::kResultNotification});
    // Pairs a delivery with the result code expected right after it. The steps share one manager,
    // so a new result has to replace the one before. Two rows end in 4; the code alone cannot show
    // that the second arrived, but the number of posts below does.
    const std::pair<std::function<void()>, int> results[] = {
        {[&] { deliver(kBillingCallback, "deliverGetItem", kTextArgument, "gem_600"); }, 1},
        {[&] { deliver(kBillingCallback, "deliverSuccess", kTextArgument, "receipt"); }, 2},
        {[&] { deliver(kBillingCallback, "deliverCancel", "()V"); }, 3},
        {[&] { deliver(kBillingCallback, "deliverFailure", "(Ljava/lang/String;I)V", "declined", 7); }, 4},
        {[&] {
             deliver(kBillingCallback, "deliverFailure", "(Ljava/lang/String;I)V", static_cast<const char*>(nullptr),
                     7);
         },
         4},
        {[&] { deliver(kBillingCallback, "deliverRecover", "()V"); }, 5},
    };
    for (const auto& [result, state] : results) {
        result();
        EXPECT_EQ(manager->getResultCode(), state);
    }
    EXPECT_EQ(recorder.posts().size(), 5u);  // every result but the item report
    EXPECT_EQ(m_counting->liveReferences(), 0);
}

TEST_F(RealJvm, APurchaseAndItsRecoveryCrossToTheHostAndBack) {
    KXBillingManager* manager = KXBillingManager::sharedManager();
    hosttest::NotificationRecorder recorder({KXBillingManager::kResultNotification});

    manager->buyItem("gem_600", "session-3c9d");
    EXPECT_EQ(hostCalls().back(), "beginPurchaseItemStatic(\"gem_600\", \"session-3c9d\")");
    deliver(kBillingCallback, "deliverSuccess", kTextArgument, "receipt");
    EXPECT_EQ(manager->getResultCode(), KXBillingManager::kStateSuccess);

    manager->checkRecover("session-3c9d");
    EXPECT_EQ(hostCalls().back(), "checkConsumeItem(\"session-3c9d\")");
    // Asking for a recovery clears the earlier success before the host has answered. That change
    // posts nothing: the two posts counted at the end are the success and the recovery.
    EXPECT_EQ(manager->getResultCode(), KXBillingManager::kStateNone);
    deliver(kBillingCallback, "deliverRecover", "()V");
    EXPECT_EQ(manager->getResultCode(), KXBillingManager::kStateRecovered);
    EXPECT_EQ(recorder.posts().size(), 2u);
}

// The invite view's LINE and mail invitations reach the Java host as the phone gets them.
TEST_F(RealJvm, TheInviteViewSendsTheCodeByLineAndMailThroughTheJavaHost) {
    // The user ID takes the place of <name>, so the LINE text becomes "Play! code u-42". In an
    // address "!" turns into %21 and a space into %20, while the mail text is passed on unencoded.
    m_environment.writeTexts("UI_INVITATION_MESSAGE_LINE,Play! code <name>\nUI_INVITATION_MESSAGE_MAIL,Mail <name>\n");
    KXNetwork::sharedNetrork()->setUserID("u-42");
    KXUISNSInviteView* view = KXUISNSInviteView::create();
    ASSERT_NE(view, nullptr);

    // The addresses are build settings; the call and the encoded message are what the host must get.
    const std::regex scheme(R"(openUrlScheme\(".+Play%21%20code%20u-42"\))");
    const std::regex browser(R"(openBrowser\(".+Play%21%20code%20u-42"\))");
    // Whether the app is installed decides between its own scheme and the browser for the same
    // invitation.
    script("isAppInstalled", "true");
    view->sendInvite(KXUISNSInviteView::kInviteLine);
    EXPECT_TRUE(std::regex_match(hostCalls().back(), scheme)) << hostCalls().back();
    script("isAppInstalled", "false");
    view->sendInvite(KXUISNSInviteView::kInviteLine);
    EXPECT_TRUE(std::regex_match(hostCalls().back(), browser)) << hostCalls().back();
    view->sendInvite(KXUISNSInviteView::kInviteMail);
    EXPECT_EQ(hostCalls().back(), "startMailUp(\"\", \"\", \"Mail u-42\")");
    EXPECT_EQ(m_counting->liveReferences(), 0);
}

}  // namespace
