/*
 * Checks the stack of back key handlers in the notification manager, of which only the top one
 * hears the key. Tests push and pop three screens, and pressBack() fires the key and returns the
 * names that the screens wrote into a shared log. The manager outlives each test, so the fixture
 * has to empty the stack again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/CoreTestSupport.h"
#include "core/KXBackButton.h"
#include "engine/notify/NotificationCenter.h"
#include "shell/NotificationManager.h"

namespace {

// A screen that notes in a shared log which of its handlers heard the back key.
class Screen : public engine::Ref {
public:
    Screen(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void onBack(engine::Ref*) { m_log.push_back(m_name); }
    void onBackOther(engine::Ref*) { m_log.push_back(m_name + " other"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

const engine::SEL_CallFuncO kOnBack = callfuncO_selector(Screen::onBack);
const engine::SEL_CallFuncO kOnBackOther = callfuncO_selector(Screen::onBackOther);

class BackButtonHandlerTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the screens and the environment
    // are still there while handlers are popped.
    ~BackButtonHandlerTest() override {
        // The stack outlives the test; leave it empty. Only the top handler listens, so pop whoever does.
        bool popped = true;
        // Popping the top lets the one below listen, and that may be a screen this pass has
        // already gone by. With title above wheel, the first pass pops only title and the second
        // pops wheel. The loop ends after a pass that pops nothing.
        while (popped) {
            popped = false;
            for (Screen* screen : {&m_numberWheel, &m_options, &m_title}) {
                if (!engine::NotificationCenter::getInstance()->hasObserver(screen, KXBackButton::kNotification)) {
                    continue;
                }
                manager()->popBackButtonHandler(screen);
                popped = true;
            }
        }
    }

    static Tovin::NotificationManager* manager() { return Tovin::NotificationManager::instance(); }
    // Clears the log first, so the result holds this one press. An empty result means that nobody
    // heard it.
    std::vector<std::string> pressBack() {
        m_log.clear();
        KXBackButton::pushed();
        return m_log;
    }

    coretest::CoreEnvironment m_env;
    // Declared before the screens because they keep a reference to it: members are built in this
    // order and destroyed in reverse.
    std::vector<std::string> m_log;
    Screen m_title{"title", m_log};
    Screen m_options{"options", m_log};
    Screen m_numberWheel{"wheel", m_log};
};

TEST_F(BackButtonHandlerTest, OnlyTheTopHandlerHearsTheBackKey) {
    manager()->pushBackbuttonHandler(&m_title, kOnBack);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"title"});
    manager()->pushBackbuttonHandler(&m_options, kOnBack);
    manager()->pushBackbuttonHandler(&m_numberWheel, kOnBack);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"wheel"});

    manager()->popBackButtonHandler(&m_numberWheel);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"options"});
    manager()->popBackButtonHandler(&m_options);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"title"});
    manager()->popBackButtonHandler(&m_title);
    EXPECT_TRUE(pressBack().empty());
}

// Had the second push added an entry, options would still hear the key after the single pop.
TEST_F(BackButtonHandlerTest, PushingTheSameHandlerTwiceKeepsOneEntry) {
    manager()->pushBackbuttonHandler(&m_title, kOnBack);
    manager()->pushBackbuttonHandler(&m_options, kOnBack);
    manager()->pushBackbuttonHandler(&m_options, kOnBack);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"options"});
    manager()->popBackButtonHandler(&m_options);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"title"}) << "one pop removed the only entry";
}

// The title is already at the bottom. Pushing it again neither adds an entry nor moves the old one
// up, so options keeps the key.
TEST_F(BackButtonHandlerTest, AHandlerLowerInTheStackIsNotPushedAgain) {
    manager()->pushBackbuttonHandler(&m_title, kOnBack);
    manager()->pushBackbuttonHandler(&m_options, kOnBack);
    manager()->pushBackbuttonHandler(&m_title, kOnBack);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"options"});
}

// An entry is the pair of object and selector, but a pop names only the object. It removes the
// upper of the title's two entries and leaves the lower one listening.
TEST_F(BackButtonHandlerTest, TheSameObjectWithAnotherSelectorIsANewEntry) {
    manager()->pushBackbuttonHandler(&m_title, kOnBack);
    manager()->pushBackbuttonHandler(&m_title, kOnBackOther);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"title other"});
    manager()->popBackButtonHandler(&m_title);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"title"});
}

// Screens need not leave in the reverse order they came: a handler never outlives its screen.
TEST_F(BackButtonHandlerTest, AnObjectBelowTheTopLeavesTheStackAndTheTopStillHears) {
    manager()->pushBackbuttonHandler(&m_title, kOnBack);
    manager()->pushBackbuttonHandler(&m_options, kOnBack);
    manager()->pushBackbuttonHandler(&m_numberWheel, kOnBack);
    manager()->popBackButtonHandler(&m_options);
    manager()->popBackButtonHandler(&m_options);  // no longer in the stack: nothing
    EXPECT_EQ(pressBack(), std::vector<std::string>{"wheel"});
    manager()->popBackButtonHandler(&m_numberWheel);
    EXPECT_EQ(pressBack(), std::vector<std::string>{"title"}) << "the options screen is gone from below";
    manager()->popBackButtonHandler(&m_title);
    EXPECT_TRUE(pressBack().empty());
}

// The modal flag only mutes the key; the handler stays in the stack and hears it again once the
// flag is gone.
TEST_F(BackButtonHandlerTest, AModalScreenSilencesTheTopHandler) {
    manager()->pushBackbuttonHandler(&m_title, kOnBack);
    int appFlag = KXBackButton::kModalScreenFlag;
    // Captures the local flag by reference, so changing it below takes effect at once. The source
    // is reset at the end because it would otherwise refer to a dead variable.
    KXBackButton::setAppFlagSource([&] { return appFlag; });
    EXPECT_TRUE(pressBack().empty());
    appFlag = 0;
    EXPECT_EQ(pressBack(), std::vector<std::string>{"title"});
    KXBackButton::setAppFlagSource(nullptr);
}

}  // namespace
