// The guild board's entries as its answer gives them: what each entry reads, which are kept, and what each filter
// choice shows with the player's own raid help call pinned first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "core/KXJson.h"
#include "engine/base/Ref.h"

namespace {

using ChatItem = KXUIGuildForumLayer::ChatItem;

// Seven objects and two values that are no objects. The string and the 7 are skipped, and
// boss-over is dropped for its remainTime of -5, so six entries stay, in the board's order. The
// tests below index into that order.
const char* const kBoard = R"([
  {"typeId": 1, "userId": "mate-1", "text": "hello", "createdAt": 1767229200},
  {"typeId": 2, "userId": "mate-2", "receivedUnits": 3, "maxUnits": 20},
  {"typeId": 3, "userId": "mate-3"},
  {"typeId": 2000, "userId": "u1", "eventData": {"bossId": "boss-own", "remainTime": 10, "destroyRate": "12.5"}},
  {"typeId": 2000, "userId": "mate-1", "eventData": {"bossId": "boss-over", "remainTime": -5}},
  {"typeId": 2000, "userId": "u1", "eventData": {"bossId": "boss-own-2", "remainTime": 0}},
  {"typeId": 99, "userId": "mate-4"},
  "not an entry", 7
])";

// Reduces entries to their kinds so that content and order can be compared in one go.
std::vector<int> codesOf(const std::vector<ChatItem>& items) {
    std::vector<int> codes;
    for (const ChatItem& item : items) codes.push_back(item.typeId);
    return codes;
}

class ForumEntriesTest : public ::testing::Test {
protected:
    // This fixture has no engine loop to empty the pool, so the objects parsed during a test are
    // released here instead of piling up into the next one.
    void TearDown() override { engine::AutoreleasePool::drainNow(); }
};

TEST_F(ForumEntriesTest, TheBoardKeepsEveryObjectButRaidCallsAlreadyOverWithTheirFilterBits) {
    const std::vector<ChatItem> entries = KXUIGuildForumLayer::readBoard(KXJson::parseJsonToArray(kBoard));
    // An ASSERT, since the indexed reads below would run past the end of a shorter list.
    ASSERT_EQ(entries.size(), 6u);
    std::vector<int> flags;
    for (const ChatItem& item : entries) flags.push_back(item.filterFlag);
    // Kind 1 gives bit 1, kinds 2 and 3 share bit 2, a raid call (2000) gives bit 4, and the
    // unknown kind 99 is kept with no bit set, so a filter that tests bits cannot match it.
    EXPECT_EQ(flags, (std::vector<int>{1, 2, 2, 4, 4, 0}));
    EXPECT_EQ(entries[0].createdAt, 1767229200);
    EXPECT_EQ(entries[0].text, "hello");
    EXPECT_EQ(entries[1].maxUnits, 20);
    EXPECT_EQ(entries[3].raid.bossId, "boss-own");
    EXPECT_FLOAT_EQ(entries[3].raid.destroyRate, 12.5f);
    // Index 4 is the board's sixth object because boss-over before it fell out. Its remaining time
    // of 0 is kept: a call counts as over below zero, not at zero.
    EXPECT_EQ(entries[4].raid.bossId, "boss-own-2");
    EXPECT_EQ(entries[4].raid.remainTime, 0);
}

TEST_F(ForumEntriesTest, NumbersThatAreNoWholeNumberOrPast32BitsReadZero) {
    const std::vector<ChatItem> entries = KXUIGuildForumLayer::readBoard(KXJson::parseJsonToArray(R"([
      {"typeId": 2000, "createdAt": "soon", "userLevel": 99999999999,
       "eventData": {"remainTime": "long", "bossLevel": -99999999999}},
      {"typeId": 1, "createdAt": 2147483647, "role": 9999999999999, "eventData": {"bossId": "read only for raid calls"}}
    ])"));
    ASSERT_EQ(entries.size(), 2u);
    // A text that is no number reads 0. For remainTime that also keeps the call on the board,
    // because 0 is not yet over.
    EXPECT_EQ(entries[0].createdAt, 0);
    EXPECT_EQ(entries[0].raid.remainTime, 0);
    EXPECT_EQ(entries[0].userLevel, 0);
    // A value too far below the range reads 0 as well; it is not pulled to the smallest int.
    EXPECT_EQ(entries[0].raid.bossLevel, 0);
    // 2147483647 is the largest 32-bit int and still reads as itself, so the cut to zero starts
    // just above it.
    EXPECT_EQ(entries[1].createdAt, 2147483647);
    EXPECT_EQ(entries[1].role, 0);
    // eventData is present in this entry but is left unread for kind 1, so the raid part keeps its
    // empty fields.
    EXPECT_EQ(entries[1].raid.bossId, "");
    EXPECT_TRUE(KXUIGuildForumLayer::readBoard(nullptr).empty());
}

TEST_F(ForumEntriesTest, ARaidCallsHugeTimeIsClampedAndARateThatIsNoNumberReadsZero) {
    // The two texts are raw JSON fragments, quotes included, so one case can give a field as a
    // number (60) and another as a string ("\"2147483648\"").
    struct Case {
        const char* remainTime;
        const char* destroyRate;
        int64_t remain;
        float rate;
    };
    // 2147483648 is one past INT32_MAX and clamps down to it, unlike the other numeric fields,
    // which read 0 there. For the rate, 1e99 fits a double but not a float, so it reads 0 just as
    // nan and the infinities do.
    const Case cases[] = {
        {"\"9999999999999999\"", "\"nan\"", INT32_MAX, 0.0f},
        {"\"2147483648\"", "\"inf\"", INT32_MAX, 0.0f},
        {"60", "\"-inf\"", 60, 0.0f},
        {"60", "\"1e99\"", 60, 0.0f},
        {"60", "\"99.5\"", 60, 99.5f},
    };
    // Numbers past 32 bits come as text.
    for (const Case& c : cases) {
        // The last case, for example, becomes [{"typeId": 2000, "eventData": {"remainTime": 60,
        // "destroyRate": "99.5"}}].
        const std::string board = std::string(R"([{"typeId": 2000, "eventData": {"remainTime": )") + c.remainTime +
                                  R"(, "destroyRate": )" + c.destroyRate + "}}]";
        const std::vector<ChatItem> entries = KXUIGuildForumLayer::readBoard(KXJson::parseJsonToArray(board));
        ASSERT_EQ(entries.size(), 1u) << board;
        EXPECT_EQ(entries[0].raid.remainTime, c.remain) << board;
        EXPECT_FLOAT_EQ(entries[0].raid.destroyRate, c.rate) << board;
    }
    // The sign has to survive the clamp. If a huge negative time read 0, as other out-of-range
    // fields do, the call would count as running and stay on the board.
    EXPECT_TRUE(KXUIGuildForumLayer::readBoard(
                    KXJson::parseJsonToArray(R"([{"typeId": 2000, "eventData": {"remainTime": "-9999999999999999"}}])"))
                    .empty())
        << "a call far in the past is still over";
}

TEST_F(ForumEntriesTest, EachFilterChoiceShowsItsKindsWithThePlayersFirstRaidCallFirst) {
    const std::vector<ChatItem> entries = KXUIGuildForumLayer::readBoard(KXJson::parseJsonToArray(kBoard));
    struct Case {
        int sortType;
        std::vector<int> codes;
        const char* firstBoss;
    };
    // Choice 0 shows five of the six entries, as kind 99 carries no filter bit. The player's first
    // call moves from fourth place to the front and the rest keep their order, so u1's second
    // call, boss-own-2, stays last. Choice 9 stands for no kind and gives an empty list.
    const Case cases[] = {
        {0, {2000, 1, 2, 3, 2000}, "boss-own"}, {1, {1}, ""}, {2, {2, 3}, ""},
        {3, {2000, 2000}, "boss-own"},          {9, {}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<ChatItem> shown = KXUIGuildForumLayer::filterEntries(entries, c.sortType, "u1");
        EXPECT_EQ(codesOf(shown), c.codes) << c.sortType;
        // Choice 9 gives no entry, so there is no first one to read.
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].raid.bossId, c.firstBoss) << c.sortType;
        }
    }
    // mate-9 has no raid call, so nothing is pinned and the two calls come in board order.
    const std::vector<ChatItem> others = KXUIGuildForumLayer::filterEntries(entries, 3, "mate-9");
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[1].raid.bossId, "boss-own-2") << "without a call of the player's the order stays";
}

}  // namespace
