// The rows a ranking tab makes of a list answer: the top entries, an invisible separator and the entries around
// the player, with each entry's change since the previous ranking.
#include <gtest/gtest.h>

#include <string>

#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXUIUserRankingLayer.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "engine/file/FileUtils.h"
#include "engine/ui/Label.h"
#include "support/EngineTest.h"

namespace {

class RankingRowsTest : public testsupport::EngineTest {
protected:
    RankingRowsTest() { engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR}); }
    // The ranking tab works with the shared network object, which would otherwise carry over into
    // the next test.
    ~RankingRowsTest() override { KXNetwork::purgeSharedNetwork(); }

    // Hands a finished answer straight to the tab's handler, so no request has to be sent. The
    // response lives on this stack frame, so it is valid just for the duration of the call.
    static void answer(KXUIRankingLayer* tab, int type, const std::string& body) {
        KXApi::ResponseData response;
        response.type = type;
        response.status = 200;
        response.body = body;
        tab->receiveSResponseForGetRankList(nullptr, &response);
    }
};

// The change is olderRank minus rank, so a climb is positive: 5 - 2 = 3 for One and 3 - 3 = 0 for
// Two. Three's -1 means there is no previous rank and must not be used in the subtraction.
const char* const kAnswer = R"({"top": [
    {"user": {"id": "r1", "name": "One", "level": 9}, "score": 900, "rank": 2, "olderRank": 5},
    {"user": {"id": "r2", "name": "Two", "level": 8}, "score": 800, "rank": 3, "olderRank": 3}],
  "near": [{"user": {"id": "r3", "name": "Three", "level": 2}, "score": 50, "rank": 70, "olderRank": -1}]})";

TEST_F(RankingRowsTest, TopThenAnInvisibleSeparatorThenTheEntriesNearThePlayer) {
    KXUIUserRankingLayer* tab = KXUIUserRankingLayer::create();
    ASSERT_NE(tab, nullptr);
    answer(tab, KXApi::kRankingUserGlobal, kAnswer);
    // Two top entries, one separator and one near entry make four rows.
    ASSERT_EQ(tab->getRowCount(), 4u);
    const struct {
        unsigned int row;
        bool visible;
        const char* name;
        // Empty both for an unchanged rank and for a missing one; the icon check after the loop
        // tells them apart.
        const char* change;
    } rows[] = {{0, true, "One", "3"}, {1, true, "Two", ""}, {2, false, "", ""}, {3, true, "Three", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        // The separator is an ordinary cell that is hidden, so the cast has to succeed for row 2
        // as well.
        auto* cell = dynamic_cast<KXUserCell*>(tab->getTable()->cellAtIndex(r.row));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->isVisible(), r.visible);
        if (!r.visible) continue;
        EXPECT_EQ(cell->getNameLabel()->getString(), r.name);
        EXPECT_EQ(cell->getRankChangeLabel()->getString(), r.change);
    }
    auto* unranked = dynamic_cast<KXUserCell*>(tab->getTable()->cellAtIndex(3));
    EXPECT_FALSE(unranked->getRankChangeIcon()->isVisible()) << "no previous rank: the largest int, nothing shown";

    // With no entries there is no separator either, so the count falls to 0 and not to 1.
    answer(tab, KXApi::kRankingUserGlobal, R"({"top": []})");
    EXPECT_EQ(tab->getRowCount(), 0u) << "a later answer replaces the list";
}

TEST_F(RankingRowsTest, AnEventListIsTakenOnceWithItsCloseEntriesAfterTheSeparator) {
    KXUIUserRankingLayer* tab = KXUIUserRankingLayer::create();
    // The close entries alone do not fill the tab, and this failed attempt must not count as the
    // one list it takes, or the next call would be ignored.
    tab->setDataSource(KXJson::parseJsonToDictionary(R"({"close": [{"user": {"id": "a"}}]})"));
    EXPECT_EQ(tab->getRowCount(), 0u) << "without a top list there is nothing to take";
    // One top entry, the separator and two close ones make four. The empty objects still count as
    // rows.
    tab->setDataSource(KXJson::parseJsonToDictionary(R"({"top": [{"user": {"id": "a"}}], "close": [{}, {}]})"));
    EXPECT_EQ(tab->getRowCount(), 4u);
    // Taken as a replacement, this list would leave a single row. That is the difference from a
    // network answer, which does replace what is there.
    tab->setDataSource(KXJson::parseJsonToDictionary(R"({"top": [{"user": {"id": "b"}}]})"));
    EXPECT_EQ(tab->getRowCount(), 4u) << "a tab that holds a list keeps it";
}

}  // namespace
