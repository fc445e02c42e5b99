/*
 * Checks a store of tips that is filled from a server answer and hands the tips out one at a time.
 * load wraps a status and a body into an answer for the store, m_loaded counts the announcements
 * that follow, and draw takes several hints in a row. The store is shared by the whole process, so
 * the fixture purges it before and after each test; otherwise its tips and the state of its random
 * draw would carry over.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/notify/NotificationCounter.h"
#include "shell/KXHintData.h"

namespace {

KXApi::ResponseData answer(int status, const std::string& body) {
    KXApi::ResponseData response;
    response.status = status;
    response.body = body;
    return response;
}

// Each test starts with the store of a fresh process.
class KXHintDataTest : public ::testing::Test {
protected:
    KXHintDataTest() {
        KXHintData::purgeSingleton();
        m_loaded = engine::NotificationCounter::create(KXHintData::kTipsLoaded);
        // The counter has to outlast the autorelease pool's hold on it; the destructor gives this
        // reference back.
        m_loaded->retain();
    }
    ~KXHintDataTest() override {
        m_loaded->release();
        KXHintData::purgeSingleton();
        engine::NotificationCenter::destroyInstance();
    }

    static KXHintData* store() { return KXHintData::getSingleton(); }
    static void load(int status, const std::string& body) {
        // The answer lives until this function returns, so the store must have taken what it needs
        // by then.
        const KXApi::ResponseData response = answer(status, body);
        store()->loadDataFromServer(&response);
    }
    static std::vector<std::string> draw(int count) {
        std::vector<std::string> hints;
        for (int i = 0; i < count; ++i) hints.push_back(store()->getHint());
        return hints;
    }

    // As a member it exists before the constructor's body and until after the destructor's, so
    // both can use autoreleased objects.
    engine::AutoreleasePool m_pool;
    engine::NotificationCounter* m_loaded = nullptr;
};

TEST_F(KXHintDataTest, AStoreThatNeverHeardFromTheServerHasNoHint) {
    EXPECT_TRUE(store()->needServerCheck());
    EXPECT_FALSE(store()->hasHint());
    EXPECT_EQ(store()->getHint(), "");
}

TEST_F(KXHintDataTest, SpecialTipsComeNewestFirstAndThenJoinTheRandomDraw) {
    load(200, R"({"special":["A","B"],"normal":["N"]})");
    EXPECT_FALSE(store()->needServerCheck());
    EXPECT_EQ(m_loaded->count(), 1);
    EXPECT_EQ(store()->getHint(), "B");
    EXPECT_EQ(store()->getHint(), "A");
    // The first two calls used up the special tips' turn, so these draws come from the three tips
    // together.
    const std::vector<std::string> drawn = draw(60);
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()), (std::set<std::string>{"N", "A", "B"}));
}

TEST_F(KXHintDataTest, TipsHaveTheirLineBreakTagsTurnedIntoLineBreaksAndOnlyTextsCount) {
    // The object among the special tips and the string in place of the normal list are skipped,
    // which leaves one tip for any draw.
    load(200, R"({"special":["first<br>second",{"text":"x"}],"normal":"not a list"})");
    EXPECT_EQ(store()->getHint(), "first\nsecond");
    EXPECT_EQ(draw(3), (std::vector<std::string>(3, "first\nsecond")));
}

TEST_F(KXHintDataTest, AnAnswerOtherThanOkIsNotedButKeepsTheTips) {
    load(200, R"({"normal":["N"]})");
    // The body is a valid list, so it is the status alone that keeps it out of the store.
    load(418, R"({"normal":["other"]})");
    EXPECT_FALSE(store()->needServerCheck());
    EXPECT_EQ(m_loaded->count(), 1) << "nothing posted for the failed answer";
    EXPECT_EQ(store()->getHint(), "N");
}

TEST_F(KXHintDataTest, AnOkAnswerThatIsNoObjectEmptiesTheStoreAndIsAnnounced) {
    load(200, R"({"normal":["N"]})");
    // The body does not parse, yet the status 200 is enough to replace the old tips with none.
    load(200, "[not json");
    EXPECT_EQ(m_loaded->count(), 2);
    EXPECT_FALSE(store()->hasHint());
    EXPECT_EQ(store()->getHint(), "");
}

TEST_F(KXHintDataTest, NoAnswerAtAllCountsAsReceived) {
    store()->loadDataFromServer(nullptr);
    EXPECT_FALSE(store()->needServerCheck());
    EXPECT_EQ(m_loaded->count(), 0);
}

TEST_F(KXHintDataTest, AFreshStoreDrawsTheSameTipsInTheSameOrder) {
    const std::string tips = R"({"normal":["X","Y","Z"]})";
    load(200, tips);
    // The first outputs of the standard-seeded Mersenne twister, each divided by a third of 2^32 - 1.
    const std::vector<std::string> expected{"Z", "X", "Z", "Z", "X", "Z", "Z", "X", "Y", "X"};
    EXPECT_EQ(draw(10), expected);

    // The purge also resets the generator, so the sequence starts again from its first value.
    KXHintData::purgeSingleton();
    load(200, tips);
    EXPECT_EQ(draw(10), expected);
}

}  // namespace
