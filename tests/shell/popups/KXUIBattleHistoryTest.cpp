// The attack report: which attacks it lists and in what order, the time-ago texts, the total and the list's
// scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "shell/KXUIBattleHistory.h"

namespace {

using popuptest::PopupTest;

constexpr int64_t kNow = 3000000000;  // after 2038: every stamp needs 64 bits

// Builds a report with its values stored as strings. Times rise by one second per entry, so a
// higher index means a later attack; by default p0 is 600 seconds old and p1 is 599.
engine::Array* attacks(int count, int64_t firstTime = kNow - 600) {
    engine::Array* list = engine::Array::create();
    for (int i = 0; i < count; ++i) {
        engine::Dictionary* attack = engine::Dictionary::create();
        attack->setObject(engine::String::create("p" + std::to_string(i)), "name");
        attack->setObject(engine::String::create("4"), "level");
        attack->setObject(engine::String::create("-3"), "cup");
        attack->setObject(engine::String::create(std::to_string(firstTime + i)), "time");
        list->addObject(attack);
    }
    return list;
}

class KXUIBattleHistoryTest : public PopupTest {
protected:
    KXUIBattleHistoryTest() {
        // Short markers stand in for the unit words, so an expected text shows exactly which units
        // were used and in what order.
        m_env.writeTexts(
            "UI_TIME_CONTENT_DAY,<D>\nUI_TIME_CONTENT_HOUR,<H>\nUI_TIME_CONTENT_MINUTES,<M>\n"
            "UI_TIME_CONTENT_SECOND,<S>\nUI_GLOBAL_CONTENT_TIMESTATE,<T>\n");
        // Gives the popup's background a size without needing an image file in the test directory.
        engine::Image::registerVirtualImage("info_base.png", 1100, 640);
    }
    static std::vector<std::string> labelsOf(const engine::Node* node) {
        std::vector<std::string> texts;
        collect(node, texts);
        return texts;
    }
    // Walks the tree depth first, parent before children, and gathers bitmap font labels. Names
    // use another label class and are therefore not in the result.
    static void collect(const engine::Node* node, std::vector<std::string>& texts) {
        if (const auto* label = dynamic_cast<const engine::LabelBMFont*>(node)) texts.push_back(label->getString());
        for (const engine::Node* child : node->getChildren()) collect(child, texts);
    }
    // Returns the first bitmap font label whose whole text matches, searching depth first, or null
    // if there is none.
    static const engine::LabelBMFont* findCounter(const engine::Node* node, const std::string& text) {
        if (const auto* label = dynamic_cast<const engine::LabelBMFont*>(node); label && label->getString() == text) {
            return label;
        }
        for (const engine::Node* child : node->getChildren()) {
            if (const engine::LabelBMFont* found = findCounter(child, text)) return found;
        }
        return nullptr;
    }
};

TEST_F(KXUIBattleHistoryTest, OnlyTheFirst32AttacksAreListedNewestFirst) {
    // The limit is applied before the ordering: entries p0 to p31 are read and then listed from
    // the latest back. Ordering all 40 first would put p39 at the top.
    const std::vector<KXUIBattleHistory::CellInfo> rows = KXUIBattleHistory::parse(attacks(40), kNow);
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(rows.front().name, "p31") << "the 33rd to 40th entries (later still) are never read";
    EXPECT_EQ(rows.back().name, "p0");
    EXPECT_EQ(rows.front().time, kNow - 600 + 31);
}

// Units above the largest one in use are left out, but those below it stay even at zero: 25 hours
// gives 1 day, 1 hour, 0 minutes and 0 seconds. An attack stamped 40 seconds in the future counts
// as 0 seconds ago.
TEST_F(KXUIBattleHistoryTest, TheTimeAgoUsesTheLargestUnitAndNeverGoesNegative) {
    struct Case {
        int64_t elapsed;
        const char* text;
    } const cases[] = {{90, "1<M> 30<S><T>"},
                       {25 * 3600, "1<D> 1<H> 0<M> 0<S><T>"},
                       {3 * 3600 + 5, "3<H> 0<M> 5<S><T>"},
                       {59, "59<S><T>"},
                       {-40, "0<S><T>"}};
    for (const Case& c : cases) {
        engine::Array* list = attacks(1, kNow - c.elapsed);
        EXPECT_EQ(KXUIBattleHistory::parse(list, kNow).front().timeAgo, c.text) << c.elapsed;
    }
}

TEST_F(KXUIBattleHistoryTest, AnAttackWithoutATimeKeepsAnEmptyText) {
    engine::Array* list = attacks(1);
    // Without the key the time reads as 0. The text must then stay empty instead of showing the
    // age of a stamp at zero.
    static_cast<engine::Dictionary*>(list->items()[0])->removeObjectForKey("time");
    const KXUIBattleHistory::CellInfo row = KXUIBattleHistory::parse(list, kNow).front();
    EXPECT_EQ(row.time, 0);
    EXPECT_EQ(row.timeAgo, "");
}

TEST_F(KXUIBattleHistoryTest, TheTotalShowsItsSignInItsColour) {
    struct Case {
        int count;
        int cup;
        const char* text;
        engine::Color3B colour;
    } const cases[] = {{4, -3, "-12", {250, 34, 49}}, {2, 0, "0", {174, 225, 255}}, {1, 9, "9", {174, 225, 255}}};
    for (const Case& c : cases) {
        engine::Array* list = attacks(c.count);
        for (engine::Ref* entry : list->items()) {
            // Replaces the cup value that attacks() stored under the same key.
            static_cast<engine::Dictionary*>(entry)->setObject(engine::String::create(std::to_string(c.cup)), "cup");
        }
        KXUIBattleHistory* report = KXUIBattleHistory::create(list, kNow);
        ASSERT_NE(report, nullptr);
        // The rows' level is also a bitmap font label, but its text is 4, which none of the
        // expected totals equals, so the search cannot stop at it.
        const engine::LabelBMFont* total = findCounter(report, c.text);
        ASSERT_NE(total, nullptr) << c.text;
        EXPECT_EQ(total->getColor().r, c.colour.r) << c.text;
        EXPECT_EQ(total->getColor().g, c.colour.g) << c.text;
        EXPECT_EQ(total->getColor().b, c.colour.b) << c.text;
    }
}

TEST_F(KXUIBattleHistoryTest, AShortListDoesNotScrollAndEveryRowGetsACell) {
    struct Case {
        int count;
        bool scrolls;
    } const cases[] = {{3, false}, {4, true}, {32, true}};
    for (const Case& c : cases) {
        KXUIBattleHistory* report = KXUIBattleHistory::create(attacks(c.count), kNow);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->getTable()->isTouchEnabled(), c.scrolls) << c.count;
        EXPECT_EQ(report->numberOfCellsInTableView(report->getTable()), static_cast<unsigned>(c.count));
        EXPECT_EQ(report->getTouchPriority(), -256);
    }
}

TEST_F(KXUIBattleHistoryTest, NothingToReportMakesNoPopup) {
    // A null list and an empty one both give null, so a caller has to check the result before
    // showing it.
    EXPECT_EQ(KXUIBattleHistory::create(nullptr, kNow), nullptr);
    EXPECT_EQ(KXUIBattleHistory::create(engine::Array::create(), kNow), nullptr);
}

TEST_F(KXUIBattleHistoryTest, ANameIsShownAsSentAndTheLevelSitsOnTheGear) {
    engine::Array* list = attacks(1);
    // The name holds printf conversion marks, which would be altered or consumed if it were used
    // as a format string. It has to reach the label unchanged.
    static_cast<engine::Dictionary*>(list->items()[0])->setObject(engine::String::create("%s%n%d"), "name");
    KXUIBattleHistory* report = KXUIBattleHistory::create(list, kNow);
    ASSERT_NE(report, nullptr);
    KXUIBattleHistoryCell* cell =
        KXUIBattleHistoryCell::create(report->getRows().front(), KXUIBattleHistory::kCellSize);
    ASSERT_NE(cell, nullptr);
    bool named = false;
    // The name is searched for among the cell's direct children, since it uses a different label
    // class from the counters.
    for (engine::Node* child : cell->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) named |= label->getString() == "%s%n%d";
    }
    EXPECT_TRUE(named);
    // The level is the cell's one bitmap font label, so the list must hold exactly that text.
    EXPECT_EQ(labelsOf(cell), std::vector<std::string>{"4"});
}

}  // namespace
