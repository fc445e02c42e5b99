/*
 * Exercises the action classes on nodes by stepping the director in frames of known length.
 * Running an action hands it to the action manager, which captures start values at once and holds
 * the node while it has actions; later frames then change the node's state. Two table-driven
 * suites check node state at a chosen time and ease curves at a chosen progress, and the remaining
 * tests cover timing, pausing, clean-up and object lifetime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ActionTest : public testsupport::EngineTest {
protected:
    ActionTest() {
        scene = Scene::create();
        runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Steps frames of exactly dt (a quarter of a second unless said otherwise).
    void advance(float seconds, float dt = 0.25f) {
        // The small margin keeps rounding in t from adding a frame. A time that is no multiple of
        // dt is rounded up: 0.6 s at 0.25 s steps three frames.
        for (float t = 0; t + 1e-4f < seconds; t += dt) director()->step(dt);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// --- Results at chosen times ---

struct Observed {
    Point position;
    float scaleX, scaleY, rotation;
    int opacity;
    Color3B color;
    bool visible;
};

Observed observe(const Node* n) {
    return {n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(),
            n->getOpacity(),  n->getColor(),  n->isVisible()};
}

struct ResultCase {
    const char* name;
    // Runs before the action starts, because start values are captured then.
    std::function<void(Node*)> prepare;
    // Builds the action inside the test; the table itself is filled before any fixture exists.
    std::function<Action*()> make;
    float at;  // seconds after the run, in frames of 0.25 s
    std::function<void(const Observed&)> check;
};

class ActionResultTest : public ActionTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ActionResultTest, NodeStateAtTheChosenTime) {
    const ResultCase& c = GetParam();
    if (c.prepare) c.prepare(node);
    node->runAction(c.make());
    advance(c.at);
    c.check(observe(node));
}

void none(Node*) {}
void atOpacity100(Node* n) {
    n->setOpacity(100);
}
void atPosition(Node* n) {
    n->setPosition(Point(100, 100));
}

// Commas inside the assertion's parentheses pass through the macro; braces do not protect them, so
// a braced colour needs parentheses of its own.
#define CHECK(body) [](const Observed& o) { body; }

// Linear actions give start + change x progress: half of (40, -20) from (100, 100) is (120, 90).
// Opacity and colour are truncated, so 255 x 0.25 = 63.75 gives 63 and 255 x 0.75 = 191.25 gives
// 191. RotateTo from 350 to 10 turns +20 degrees, reaching 360 at half, and EaseIn with rate 2
// maps 0.5 to 0.25. Repeat moves 10 every 0.5 s, so 1.25 s is 2.5 runs, or 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionResultTest,
    ::testing::Values(
        ResultCase{"MoveByHalfway", atPosition, [] { return MoveBy::create(1.0f, Point(40, -20)); }, 0.5f,
                   CHECK(EXPECT_EQ(o.position, Point(120, 90)))},
        ResultCase{"MoveByReverseGoesBack", atPosition,
                   [] {
                       // The first move ends at (140, 80); half of the reverse then leads back to
                       // (120, 90), the same point as at 0.5 s.
                       return Sequence::create(
                           {MoveBy::create(1.0f, Point(40, -20)), MoveBy::create(1.0f, Point(40, -20))->reverse()});
                   },
                   1.5f, CHECK(EXPECT_EQ(o.position, Point(120, 90)))},
        ResultCase{"MoveToEnds", atPosition, [] { return MoveTo::create(0.5f, Point(0, 0)); }, 2.0f,
                   CHECK(EXPECT_EQ(o.position, Point(0, 0)))},
        ResultCase{"FadeInStartsFromZeroWhateverTheOpacity", atOpacity100, [] { return FadeIn::create(1.0f); }, 0.25f,
                   CHECK(EXPECT_EQ(o.opacity, 63))},
        ResultCase{"FadeOutStartsFrom255WhateverTheOpacity", atOpacity100, [] { return FadeOut::create(1.0f); }, 0.25f,
                   CHECK(EXPECT_EQ(o.opacity, 191))},
        ResultCase{"FadeInReverseIsFadeOut", none, [] { return FadeIn::create(1.0f)->reverse(); }, 0.75f,
                   CHECK(EXPECT_EQ(o.opacity, 63))},
        ResultCase{"FadeToFromTheCurrentOpacity", atOpacity100, [] { return FadeTo::create(1.0f, 0); }, 0.5f,
                   CHECK(EXPECT_EQ(o.opacity, 50))},
        ResultCase {
            "ScaleToPerAxis", none, [] { return ScaleTo::create(1.0f, 3.0f, 0.0f); }, 0.5f,
                CHECK(EXPECT_FLOAT_EQ(o.scaleX, 2.0f); EXPECT_FLOAT_EQ(o.scaleY, 0.5f))
        },
        ResultCase{"ScaleByReverseRestores", none,
                   [] {
                       return Sequence::create({ScaleBy::create(0.5f, 4.0f), ScaleBy::create(0.5f, 4.0f)->reverse()});
                   },
                   1.0f, CHECK(EXPECT_FLOAT_EQ(o.scaleX, 1.0f))},
        ResultCase{"RotateToTakesTheShortWay", [](Node* n) { n->setRotation(350.0f); },
                   [] { return RotateTo::create(1.0f, 10.0f); }, 0.5f, CHECK(EXPECT_FLOAT_EQ(o.rotation, 360.0f))},
        ResultCase{"RotateByReverse", none,
                   [] {
                       return Sequence::create({RotateBy::create(1.0f, 90), RotateBy::create(1.0f, 90)->reverse()});
                   },
                   1.5f, CHECK(EXPECT_FLOAT_EQ(o.rotation, 45.0f))},
        ResultCase{"TintToTruncatesPerChannel",
                   [](Node* n) {
                       n->setColor(Color3B{255, 0, 0});
                   },
                   [] { return TintTo::create(1.0f, 255, 255, 255); }, 0.25f,
                   CHECK(EXPECT_EQ(o.color, (Color3B{255, 63, 63})))},
        ResultCase{"BlinkRestoresTheVisibility", none, [] { return Blink::create(1.0f, 3); }, 1.0f,
                   CHECK(EXPECT_TRUE(o.visible))},
        ResultCase{"JumpIsAtThePeakHalfwayThroughOneHop", none,
                   [] { return JumpBy::create(1.0f, Point(100, 0), 50.0f, 1); }, 0.5f,
                   CHECK(EXPECT_EQ(o.position, Point(50, 50)))},
        ResultCase {
            "SpawnRunsTogetherForTheLongest", none,
                [] {
                    // The fade ends at 0.5 s and its opacity 0 holds while the longer move reaches
                    // 75.
                    return Spawn::create({FadeOut::create(0.5f), MoveBy::create(1.0f, Point(100, 0))});
                },
                0.75f, CHECK(EXPECT_EQ(o.opacity, 0); EXPECT_EQ(o.position, Point(75, 0)))
        },
        ResultCase{"RepeatRestartsFromTheNewState", none,
                   [] { return Repeat::create(MoveBy::create(0.5f, Point(10, 0)), 3); }, 1.25f,
                   CHECK(EXPECT_NEAR(o.position.x, 25.0f, 1e-3f))},
        ResultCase{"HideThenShowInASequence", none,
                   [] {
                       return Sequence::create({Hide::create(), DelayTime::create(0.5f), Show::create()});
                   },
                   0.25f, CHECK(EXPECT_FALSE(o.visible))},
        ResultCase{"EaseInShapesTheInnerProgress", none,
                   [] { return EaseIn::create(MoveBy::create(1.0f, Point(100, 0)), 2.0f); }, 0.5f,
                   CHECK(EXPECT_FLOAT_EQ(o.position.x, 25.0f))},
        ResultCase{"EaseReverseIsTheSameEaseOverTheInnerReverse", atPosition,
                   [] { return EaseOut::create(MoveBy::create(1.0f, Point(100, 0)), 2.0f)->reverse(); }, 0.25f,
                   CHECK(EXPECT_FLOAT_EQ(o.position.x, 50.0f))}),
    [](const auto& info) { return std::string(info.param.name); });

struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    float t;
    float expected;
};

class EaseCurveTest : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseCurveTest, FormulaAtAPoint) {
    // The wrapped delay only fills the place of the inner action; ease() is called directly,
    // without a target or a run.
    ActionEase* ease = GetParam().make(DelayTime::create(1.0f));
    EXPECT_NEAR(ease->ease(GetParam().t), GetParam().expected, 1e-5f);
}

// Rates are exponents: EaseIn gives 0.25^0.5 = 0.5, EaseOut 0.25^(1/2) = 0.5, and EaseInOut at
// 0.75 gives 1 - 0.5 x 0.5^2 = 0.875. The exponential curve 1 - 2^(-10t) is 0.5 at 0.1 but only
// about 0.999 at 1, so its end needs an exact 1. EaseBackOut at 0.5 gives about 1.088, past the
// target. A plain EaseBounce leaves progress as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, EaseCurveTest,
    ::testing::Values(
        EaseCase{"InRate", [](ActionInterval* a) { return EaseIn::create(a, 0.5f); }, 0.25f, 0.5f},
        EaseCase{"OutRate", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, 0.25f, 0.5f},
        EaseCase{"InOutFirstHalf", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); }, 0.25f, 0.125f},
        EaseCase{"InOutSecondHalf", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); }, 0.75f, 0.875f},
        EaseCase{"ExponentialOutEndsAtOne", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 1.0f,
                 1.0f},
        EaseCase{"ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.1f, 0.5f},
        EaseCase{"BackOutOvershoots", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.5f,
                 0.25f * (2.70158f * -0.5f + 1.70158f) + 1.0f},
        EaseCase{"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 1.0f / 3.0f,
                 1.0f - std::cos(3.14159265f / 6.0f)},
        EaseCase{"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 1.0f / 3.0f, 0.5f},
        EaseCase{"PlainBounceIsLinear", [](ActionInterval* a) { return EaseBounce::create(a); }, 0.3f, 0.3f},
        EaseCase{"BounceOutFirstArc", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.2f,
                 7.5625f * 0.04f},
        EaseCase{"BounceOutLands", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 1.0f, 1.0f},
        EaseCase{"BounceInOutMiddle", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.5f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Timing rules ---

TEST_F(ActionTest, SequenceCarriesTheCompletingStepIntoTheNextAction) {
    std::vector<float> calls;
    node->runAction(Sequence::create({MoveBy::create(0.3f, Point(30, 0)),
                                      CallFunc::create([&] { calls.push_back(node->getPositionX()); }),
                                      MoveBy::create(1.0f, Point(0, 100))}));
    // One step of 0.5 s: 0.3 s finish the first move, the callback sees x = 30, and the other 0.2
    // s carry the second move to y = 20. Dropping the rest would leave y at 0 until the next
    // frame.
    director()->step(0.5f);
    EXPECT_EQ(calls, std::vector<float>{30.0f});
    EXPECT_NEAR(node->getPositionY(), 20.0f, 1e-4f);
}

TEST_F(ActionTest, RepeatForeverCarriesOverflowSoLongLoopsDoNotDrift) {
    // A 0.3 s run takes 18 frames of 16667 us, which overshoot by 6 us. Dropping that overflow
    // would leave x at 200 after 3600 frames, outside the tolerance around 200.004.
    node->runAction(RepeatForever::create(MoveBy::create(0.3f, Point(1, 0))));
    director()->stepFrames(60 * 60);  // one minute of frames
    // 60.0012 s of clock (frames of 16667 us) = 200 runs and 0.0012 s into the next
    EXPECT_NEAR(node->getPositionX(), 200.0f + 0.0012f / 0.3f, 1e-3f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, StartValuesAreCapturedAtRunAndSteppingStartsNextFrame) {
    node->setPosition(Point(10, 0));
    node->runAction(MoveTo::create(1.0f, Point(110, 0)));
    node->setPosition(Point(500, 0));  // too late: the start was captured
    director()->step(0.5f);
    // Halfway from 10 to 110 is 60; the 500 is overwritten, since the action sets an absolute
    // position from its captured start.
    EXPECT_EQ(node->getPosition(), Point(60, 0));
}

TEST_F(ActionTest, ZeroDurationCompletesOnItsFirstStepAndLeaves) {
    node->runAction(MoveTo::create(0.0f, Point(5, 5)));
    // Running applies nothing yet, even with zero duration; the first step sets the end value and
    // removes the action.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    director()->step();
    EXPECT_EQ(node->getPosition(), Point(5, 5));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionRunDuringTheStepWaitsForTheNextFrame) {
    // The new action is added while the manager is stepping; had it joined that same step, x would
    // be 50 after the first frame.
    node->runAction(CallFunc::create([this] { node->runAction(MoveBy::create(1.0f, Point(100, 0))); }));
    director()->step(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    director()->step(0.5f);
    EXPECT_EQ(node->getPositionX(), 50.0f);
}

TEST_F(ActionTest, TagsFindAndStopActionsAndCountsFollow) {
    Action* pulse = RepeatForever::create(Sequence::create({ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f)}));
    pulse->setTag(863367);
    node->runAction(pulse);
    node->runAction(DelayTime::create(1.0f));
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(863367), pulse);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    node->stopActionByTag(863367);
    EXPECT_EQ(node->getActionByTag(863367), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    advance(1.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitForItsEnterAndCleanupEndsThem) {
    Node* label = Node::create();
    // The action is held paused until the node enters the running scene, so the 0.5 s step below
    // does not count toward its progress.
    label->runAction(MoveBy::create(1.0f, Point(100, 0)));
    director()->step(0.5f);
    EXPECT_EQ(label->getPositionX(), 0.0f);
    scene->addChild(label);
    director()->step(0.5f);
    EXPECT_EQ(label->getPositionX(), 50.0f);

    label->retain();
    label->removeFromParentAndCleanup(false);  // paused, not lost
    director()->step(0.25f);
    scene->addChild(label);
    director()->step(0.25f);
    // 0.5 s before the removal and 0.25 s after the return make 75; the time outside is not
    // counted.
    EXPECT_EQ(label->getPositionX(), 75.0f);

    // Unlike the removal without clean-up, this ends the actions although the node is still in the
    // scene.
    label->cleanup();
    director()->step(0.25f);
    EXPECT_EQ(label->getPositionX(), 75.0f);
    EXPECT_EQ(label->numberOfRunningActions(), 0u);
    label->release();
}

class Messenger : public Ref {
public:
    void deleteMessage(Node* node) { node->removeFromParentAndCleanup(true); }
    void done() { ++doneCalls; }
    int doneCalls = 0;
};

TEST_F(ActionTest, RemovingTheNodeFromItsOwnSequenceIsSafeAndEndsTheSequence) {
    auto* messenger = static_cast<Messenger*>((new Messenger())->autorelease());
    messenger->retain();
    Node* message = Node::create();
    scene->addChild(message);
    // deleteMessage removes the node that is running this very sequence, while the sequence is
    // being stepped. Clean-up stops the sequence, so done() must not follow; message is not used
    // again after this, as the test holds no reference to it.
    message->runAction(Sequence::create({DelayTime::create(0.25f),
                                         CallFuncN::create(messenger, callfuncN_selector(Messenger::deleteMessage)),
                                         CallFunc::create(messenger, callfunc_selector(Messenger::done))}));
    advance(1.0f);
    EXPECT_EQ(messenger->doneCalls, 0);        // clean-up stopped the rest
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node is left
    messenger->release();
}

TEST_F(ActionTest, RemoveSelfDetachesWithCleanup) {
    Node* bullet = Node::create();
    scene->addChild(bullet);
    bullet->runAction(Sequence::create({MoveBy::create(0.25f, Point(10, 0)), RemoveSelf::create()}));
    // A second, endless action shows that removal with clean-up ends everything on the node, not
    // just the sequence that asked for it.
    bullet->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    bullet->retain();
    advance(0.5f);
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_EQ(bullet->numberOfRunningActions(), 0u);
    bullet->release();
}

TEST_F(ActionTest, NodeWhoseDestructorStopsAnotherNodesActionsSurvivesRemoveAllActions) {
    int destroyed = 0;
    struct Chained : Node {
        Node* partner = nullptr;
        int* destroyed = nullptr;
        ~Chained() override {
            ++*destroyed;
            if (partner) partner->stopAllActions();
        }
    };
    auto* first = new Chained();
    auto* second = new Chained();
    first->partner = second;
    first->destroyed = second->destroyed = &destroyed;
    first->runAction(DelayTime::create(1.0f));
    second->runAction(DelayTime::create(1.0f));
    // A node starts with one reference from new and gains one from the manager. After these
    // releases, removing the action of first destroys it, and its destructor then stops the action
    // of second, which can drop the last reference to second while removeAllActions() is still at
    // work. The count of 2 shows that both destructors ran, once each.
    first->release();  // only the action manager holds them now
    second->release();
    director()->getActionManager()->removeAllActions();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(director()->getActionManager()->runningActionCount(), 0u);
}

// A game action: shakes its node around the start position.
class Shake : public ActionInterval {
public:
    static Shake* create(float duration, float amplitude) {
        auto* shake = createWithInit<Shake>(duration);
        if (shake) shake->m_amplitude = amplitude;
        return shake;
    }
    bool init(float duration) { return initWithDuration(duration); }
    void startWithTarget(Node* target) override {
        // The base call comes first because it sets m_target, which update() uses.
        ActionInterval::startWithTarget(target);
        m_origin = target->getPosition();
    }
    void update(float t) override {
        // The offset is taken from the stored origin, not the current position, so it does not add
        // up; at t = 1 it is zero and the node is back where it began.
        m_target->setPosition(m_origin + Point(t < 1.0f ? m_amplitude : 0.0f, 0));
        updates.push_back(t);
    }
    std::vector<float> updates;

private:
    Point m_origin;
    float m_amplitude = 0;
};

TEST_F(ActionTest, SubclassedIntervalActionGetsProgressAndEndsAtOne) {
    Shake* shake = Shake::create(0.5f, 4.0f);
    node->runAction(shake);
    shake->retain();
    advance(0.75f);
    // A 0.5 s action gets t = 0.5 and 1.0 from two frames; the third frame of the 0.75 s no longer
    // reaches it.
    EXPECT_EQ(shake->updates, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(node->getPosition(), Point(0, 0));
    EXPECT_TRUE(shake->isDone());
    EXPECT_EQ(shake->getTarget(), nullptr);
    shake->release();
}

TEST_F(ActionTest, ManagerRetainsTheTargetWhileItHasActions) {
    Node* orphan = Node::create();
    orphan->runAction(DelayTime::create(1.0f));
    orphan->retain();
    director()->step();  // the pool lets go; the manager still holds it
    // One reference is the test's own and one the manager's; stopping the actions gives back the
    // latter.
    EXPECT_EQ(orphan->retainCount(), 2u);
    orphan->stopAllActions();
    EXPECT_EQ(orphan->retainCount(), 1u);
    orphan->release();
}

}  // namespace
