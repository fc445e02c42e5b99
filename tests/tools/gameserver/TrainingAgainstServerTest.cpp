// Training and research from the home camp against the local game server: the merged training requests are read
// from what the server received.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HomeServerFixture.h"
#include "ServerGame.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXLab.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXUICharacterInfoLayer.h"
#include "camp/KXUIResearchLayer.h"
#include "camp/KXUITrainingLayer.h"
#include "core/KXApiUser.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/MenuItem.h"
#include "fakejni/FakeHost.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

namespace {

// Both numbers serve as signs in the case tables too, where -kA means a cancel, so they must not
// be 0.
constexpr int kA = 1;
constexpr int kB = 2;
constexpr int kTrainingType = 7;
constexpr int kLabType = 8;

// A unit request as the server read it: "+" for training, "-" for a cancel, then the type and the count.
std::string describe(const gameserver::GameServer::ReceivedRequest& request) {
    // A body that does not parse gives "?", which matches no expected request and so shows up in
    // the comparison.
    engine::Dictionary* body = KXJson::parseJsonToDictionary(request.body);
    if (!body) return "?";
    // Any path but /training/do counts as a cancel, so the caller has to pick the unit requests
    // out first, as unitRequests does. Five units of type 1 read "+1x5" and a cancel of one
    // "-1x1".
    const std::string sign = request.path == "/training/do" ? "+" : "-";
    return sign + body->valueForKey("typeId")->text() + "x" + body->valueForKey("count")->text();
}

// Taps go through the GL view as real touches, so the page, its grids and the merging of requests
// run as in play. The outcome is read at both ends: the queue and the status on the device, and
// the list of requests the server received. Cases remember the length of that list in `from`, act,
// and compare what arrived afterwards.
class TrainingAgainstServerTest : public servertest::HomeServerFixture {
protected:
    // The base gets a step of 0.05 s, the same figure wait() adds up; the two must change together
    // or the waits no longer match the game's time.
    TrainingAgainstServerTest() : HomeServerFixture(0.05f) {}
    void SetUp() override {
        fakejni::installHeadlessHost(m_host.registry(), {});
        HomeServerFixture::SetUp();
        enterHome();
    }

    // The small tolerance absorbs rounding: 0.5 s is ten steps, but the sum of ten times 0.05 may
    // fall just short of 0.5 and would then cost an eleventh.
    static void wait(double seconds) {
        for (double passed = 0.0; passed < seconds - 1e-6; passed += 0.05) step();
    }
    template <typename Kind>
    static Kind* building(int type) {
        // The cast gives null when the camp has no building of that type or it is of another kind.
        return dynamic_cast<Kind*>(home()->getBaseCampMap()->getObjectByBuildingType(type));
    }
    // The unit requests the server has received so far, in order.
    std::vector<std::string> unitRequests() const {
        std::vector<std::string> seen;
        for (const auto& request : m_game->server().receivedRequests()) {
            if (request.path == "/training/do" || request.path == "/training/cancel") seen.push_back(describe(request));
        }
        return seen;
    }
    // What arrived after the first `from` requests, waiting for up to `count` of them.
    std::vector<std::string> arrivedSince(size_t from, size_t count) {
        // Waits for `count` requests but returns everything after `from`, so a surplus request
        // fails the comparison as surely as a missing one.
        stepUntil([&] { return unitRequests().size() >= from + count; }, 100);
        const std::vector<std::string> all = unitRequests();
        // The min keeps the start inside the list when fewer than `from` requests are there.
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }

    static void send(void (engine::GLView::*entry)(int, const int[], const float[], const float[]),
                     const engine::Point& at) {
        const float xs[] = {at.x};
        // The view's touches count y from the top and the game's points from the bottom of a 720
        // high screen: a point at y 100 is sent as 620.
        const float ys[] = {720.0f - at.y};
        // Begin and end carry the same touch id, so the view takes them as one finger.
        const int ids[] = {1};
        (director()->getOpenGLView()->*entry)(1, ids, xs, ys);
    }
    // convertToWorldSpace takes a point in the icon's own space, where the centre is half its
    // content size, so the position and scale of its parents are accounted for.
    static engine::Point centreOf(UnitMenuBase* grid, int index) {
        engine::Node* icon = grid->getMenuSprite(index);
        const engine::Size& size = icon->getContentSize();
        return icon->convertToWorldSpace(engine::Point(size.width / 2.0f, size.height / 2.0f));
    }
    static void down(UnitMenuBase* grid, int index) {
        send(&engine::GLView::handleTouchesBegin, centreOf(grid, index));
    }
    static void up(const engine::Point& at) { send(&engine::GLView::handleTouchesEnd, at); }
    // The point is worked out once, before the touch begins, because a tap on the queue can remove
    // the very icon it was taken from.
    static void tap(UnitMenuBase* grid, int index) {
        const engine::Point at = centreOf(grid, index);
        send(&engine::GLView::handleTouchesBegin, at);
        up(at);
    }

    // Opens the page through the building's own menu entry, as a player does, and returns null
    // when the building is missing or another layer is on top.
    KXUITrainingLayer* openTraining() {
        KXMercenaryCenter* centre = building<KXMercenaryCenter>(kTrainingType);
        if (!centre) return nullptr;
        centre->menuEventHandler(KXStaticObject::kMenuOwnFirst);
        auto* switcher = dynamic_cast<KXUITrainingSwitchLayer*>(top());
        return switcher ? switcher->getCurrentPage() : nullptr;
    }
    int queued(int type) { return building<KXMercenaryCenter>(kTrainingType)->canCancelCount(type); }
    // Finds the first queue entry of a type, or -1 if there is none. The position holds only until
    // the queue changes, so it is looked up again for each cancel.
    int queueIndexOf(int type) {
        KXMercenaryCenter* centre = building<KXMercenaryCenter>(kTrainingType);
        for (int i = 0; i < centre->getQueueSize(); ++i) {
            if (centre->getCharacterFromQueue(i).type == type) return i;
        }
        return -1;
    }

    fakejni::FakeHost m_host;
};

TEST_F(TrainingAgainstServerTest, TapsWhileTheQueueRunsReachTheServerMergedPerUnitType) {
    KXUITrainingLayer* page = openTraining();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->getBuilding()->isQueueEmpty()) << "the fixture's camp trains already";
    ASSERT_EQ(page->getUnitTypeByMenuIndex(0), kA);
    ASSERT_EQ(page->getUnitTypeByMenuIndex(1), kB);
    UnitMenu* grid = page->getUnitGrid();

    size_t from = unitRequests().size();
    // The taps spread over 2.5 s and still nothing is sent, which shows that the wait starts again
    // with each tap and is longer than 0.5 s.
    for (int i = 0; i < 5; ++i) {
        tap(grid, 0);
        wait(0.5);
    }
    EXPECT_EQ(unitRequests().size(), from) << "0.5 s after the last tap nothing has gone";
    EXPECT_EQ(arrivedSince(from, 1), std::vector<std::string>{"+1x5"});

    // A cancel is set off against a waiting tap of its type: +1, -1, +1 leaves "+1x1". Merging
    // joins neighbours only, so A, B, A stays three requests in tap order and does not become
    // "+1x2" and "+2x1". The four cancels draw on the units queued by the taps before them.
    const struct {
        const char* name;
        std::vector<int> taps;  // a unit type, or minus it for a cancel on the queue
        std::vector<std::string> expected;
    } cases[] = {
        {"a tap, a cancel and a tap", {kA, -kA, kA}, {"+1x1"}},
        {"alternating types", {kA, kB, kA}, {"+1x1", "+2x1", "+1x1"}},
        {"four cancels", {-kA, -kA, -kA, -kA}, {"-1x4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        from = unitRequests().size();
        for (int t : c.taps) {
            if (t > 0) {
                // Grid positions count from 0 and the two types from 1, which the checks at the
                // start of the case confirm: type 2 is at position 1.
                tap(grid, t - 1);
            } else {
                tap(page->getQueueGrid(), queueIndexOf(-t));
            }
            wait(0.2);
        }
        // One second without a tap is longer than the merging wait, so what is left over goes out
        // before the next case starts.
        wait(1.0);
        EXPECT_EQ(arrivedSince(from, c.expected.size()), c.expected);
    }
}

TEST_F(TrainingAgainstServerTest, UnitsAreTrainedCancelledAndFinishedWithGemsIntoTheArmyCamps) {
    KXUITrainingLayer* page = openTraining();
    ASSERT_NE(page, nullptr);
    KXMercenaryCenter* centre = page->getBuilding();
    UnitMenu* grid = page->getUnitGrid();
    const int before = queued(kB);
    size_t from = unitRequests().size();

    tap(grid, 1);
    down(grid, 1);  // held: repetitions at 0.3 and 0.6 s
    wait(0.65);
    // After 0.65 s the repetitions at 0.3 and 0.6 s have run and a third has not. With the tap
    // before it that makes 1 + 2 = 3 units, so the release itself adds none.
    up(centreOf(grid, 1));
    EXPECT_EQ(page->getLongTouchCount(), 2);
    EXPECT_EQ(queued(kB), before + 3);
    tap(page->getQueueGrid(), queueIndexOf(kB));
    EXPECT_EQ(queued(kB), before + 2);
    wait(1.0);
    // Three units added and one cancelled before anything was sent merge into one request for two.
    EXPECT_EQ(arrivedSince(from, 1), std::vector<std::string>{"+2x2"});

    const int soldiers = status()->getTotalCharacterCount();
    // Read before the finish, which empties the queue and would leave nothing to compare the camps
    // with.
    const int units = centre->getHousingSize();
    auto* finish = dynamic_cast<engine::MenuItem*>(page->getFinishItem());
    ASSERT_NE(finish, nullptr);
    finish->activate();
    ASSERT_TRUE(stepUntil([&] { return centre->isQueueEmpty(); }));
    EXPECT_EQ(status()->getTotalCharacterCount(), soldiers + units) << "every queued unit is in the camps";
    EXPECT_EQ(status()->getGem(), 200) << "the server's total";
    EXPECT_EQ(page->getQueueGrid(), nullptr) << "the idle form";
    EXPECT_EQ(m_game->server().receivedBodies("POST", "/training/complete").size(), 1u);

    // The idle building: the first tap goes at once, so does the cancel of its only unit.
    from = unitRequests().size();
    tap(grid, 0);
    EXPECT_EQ(arrivedSince(from, 1), std::vector<std::string>{"+1x1"});
    tap(page->getQueueGrid(), 0);
    // `from` is still the value from before the tap, so both requests are expected, the training
    // first.
    EXPECT_EQ(arrivedSince(from, 2), (std::vector<std::string>{"+1x1", "-1x1"}));

    // Short of ether: the missing part is bought with gems and the unit trained by the server's answer.
    status()->setPan(10);
    tap(grid, 0);
    auto* buy = dynamic_cast<KXMessageLayer*>(top());
    ASSERT_NE(buy, nullptr);
    buy->onOK(nullptr);
    ASSERT_TRUE(stepUntil([&] { return queued(kA) == 1; }));
    EXPECT_EQ(status()->getGem(), 220) << "the server's totals";
    EXPECT_EQ(status()->getPan(), 0);
    EXPECT_EQ(m_game->server().receivedBodies("POST", "/training/buy_resource_and_do").size(), 1u);
    EXPECT_NE(dynamic_cast<KXUITrainingSwitchLayer*>(top()), nullptr) << "the training page stays open";
    from = unitRequests().size();
    tap(page->getQueueGrid(), 0);
    EXPECT_EQ(arrivedSince(from, 1), std::vector<std::string>{"-1x1"});
    // The purchase left no ether, so some is set again; otherwise the next taps would open the
    // purchase message instead of training.
    status()->setPan(1000);

    // Quitting sends what waits.
    tap(grid, 0);
    // The building is idle again, so the first tap goes at once and the step below lets it arrive.
    // The second has to wait behind it and is the one unit that quitting sends.
    tap(grid, 0);
    step();
    from = unitRequests().size();
    page->quitLayer();
    EXPECT_EQ(arrivedSince(from, 1), std::vector<std::string>{"+1x1"});
    step();

    // So does a page cleared away with the whole panel stack.
    page = openTraining();
    ASSERT_NE(page, nullptr);
    // Units are in training now, so this single tap waits and is still unsent when the stack is
    // cleared.
    tap(page->getUnitGrid(), 0);
    step();
    from = unitRequests().size();
    home()->getUIManager()->clearUI(false);
    EXPECT_EQ(arrivedSince(from, 1), std::vector<std::string>{"+1x1"});
}

TEST_F(TrainingAgainstServerTest, AResearchIsFinishedWithGemsAndAnotherStartedAndFinished) {
    KXLab* lab = building<KXLab>(kLabType);
    ASSERT_NE(lab, nullptr);
    ASSERT_EQ(lab->getResearchType(), kA) << "the fixture's camp researches already";
    lab->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    auto* panel = dynamic_cast<KXUIResearchLayer*>(top());
    ASSERT_NE(panel, nullptr);
    const int grade = status()->getCharacterGrade(kA);
    // Captures the panel by reference, because the variable is set to a newly fetched panel before
    // the second use. Its ASSERTs leave the lambda and not the test, so the callers check the
    // grade afterwards.
    const auto finishWithGems = [&] {
        auto* finish = dynamic_cast<engine::MenuItem*>(panel->getFinishItem());
        ASSERT_NE(finish, nullptr);
        finish->activate();
        auto* confirm = dynamic_cast<KXMessageLayer*>(top());
        ASSERT_NE(confirm, nullptr);
        confirm->onOK(nullptr);
        ASSERT_TRUE(stepUntil([&] { return !lab->hasFlag(KXStaticObject::kFlagTraining); }));
    };
    finishWithGems();
    EXPECT_EQ(status()->getCharacterGrade(kA), grade + 1);
    EXPECT_EQ(panel->getFinishItem(), nullptr);

    // The limit is raised before the amount, so that 150000 fits under it.
    status()->setPanLimit(200000);
    status()->setPan(150000);
    const std::vector<int>& types = panel->getUnitTypes();
    // A unit's place in the grid is its place in getUnitTypes, so the position is searched for and
    // not assumed.
    panel->pushCharacter(panel->getGrid(), static_cast<int>(std::find(types.begin(), types.end(), kB) - types.begin()));
    auto* research = dynamic_cast<KXUICharaGradeUpLayer*>(top());
    ASSERT_NE(research, nullptr);
    research->pushUpGrade(nullptr);
    EXPECT_EQ(lab->getResearchType(), kB);
    // The 100000 is taken on the device as soon as the button is pushed; nothing has been stepped
    // yet.
    EXPECT_EQ(status()->getPan(), 50000);
    panel = dynamic_cast<KXUIResearchLayer*>(top());
    ASSERT_NE(panel, nullptr) << "the laboratory's panel again";
    // The start of the research has to reach the server before its completion is asked for.
    ASSERT_TRUE(stepUntil([&] { return m_game->server().receivedBodies("POST", "/lab/upgrade").size() == 1; }));
    status()->setGem(5000);  // a day of research
    // Worked out right before the finish, with no step between, since the price follows the time
    // left and that shrinks as the game runs.
    const int price = KXUtil::calcGemForConstructionTime(lab->calcResearchTime() - KXTimeStamp());
    finishWithGems();
    EXPECT_EQ(status()->getGem(), 5000 - price) << "paid on the device for the time left";
    EXPECT_EQ(status()->getCharacterGrade(kB), 2);
    // One completion for each of the two researches.
    EXPECT_EQ(m_game->server().receivedBodies("POST", "/lab/complete").size(), 2u);
}

}  // namespace
