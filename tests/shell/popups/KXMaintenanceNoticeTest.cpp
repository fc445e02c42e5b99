/*
 * Checks the maintenance popup's time texts and the path by which a network request shows it. The
 * text tests build a notice from a finish time or a remaining time and read its label. The last
 * test goes through the KXNetworkScreens hooks: one shows the notice on the running scene, and the
 * close button calls another to go to the title.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "PopupTestSupport.h"
#include "core/KXNetworkScreens.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMaintenanceNotice.h"

namespace {

class KXMaintenanceNoticeTest : public popuptest::PopupTest {
protected:
    // The hooks outlive a test, and the title hook set below captures a local counter by
    // reference, so it must not stay installed.
    ~KXMaintenanceNoticeTest() override { KXNetworkScreens::hooks().replaceWithTitleScene = nullptr; }

    KXMaintenanceNotice* noticeOnScene() const {
        for (engine::Node* child : m_scene->getChildren()) {
            if (auto* notice = dynamic_cast<KXMaintenanceNotice*>(child)) return notice;
        }
        return nullptr;
    }
};

TEST_F(KXMaintenanceNoticeTest, FinishTimeFillsMonthDayHourAndMinuteInLocalTime) {
    // The label uses local time, so the zone is fixed to make the result independent of the
    // machine.
    engine::ScopedTimeZone zone("Asia/Tokyo");
    // 3 July 2026, 14:05 in Tokyo is 05:05 UTC.
    std::tm utc{};
    utc.tm_year = 2026 - 1900;
    utc.tm_mon = 6;
    utc.tm_mday = 3;
    utc.tm_hour = 5;
    utc.tm_min = 5;
    const int64_t finishedAt = timegm(&utc);
    KXMaintenanceNotice* notice = KXMaintenanceNotice::createWithTime(finishedAt - 7200, finishedAt);
    // Hour and minute are not padded with zeros, so five past two reads 14:5.
    EXPECT_EQ(notice->getTimeLabel()->getString(), "Back on 7/3 at 14:5");
}

struct RemainCase {
    int64_t seconds;
    const char* text;
};

class KXMaintenanceRemainTest : public KXMaintenanceNoticeTest, public ::testing::WithParamInterface<RemainCase> {};

// Started hours count as whole ones: 90001 seconds is one day plus 3601 seconds, which gives 2
// hours. Zero and negative times read as 1 hour, but an exact day leaves 0 hours.
TEST_P(KXMaintenanceRemainTest, RemainingTimeCountsDaysAndStartedHours) {
    EXPECT_EQ(KXMaintenanceNotice::createWithRemainTime(GetParam().seconds)->getTimeLabel()->getString(),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Remainders, KXMaintenanceRemainTest,
    ::testing::Values(RemainCase{0, "Back in 0 days 1 hours"}, RemainCase{3600, "Back in 0 days 1 hours"},
                      RemainCase{3601, "Back in 0 days 2 hours"}, RemainCase{86400, "Back in 1 days 0 hours"},
                      RemainCase{90001, "Back in 1 days 2 hours"}, RemainCase{-30, "Back in 0 days 1 hours"}));

TEST_F(KXMaintenanceNoticeTest, DateTextIsEmptyForNoTime) {
    engine::ScopedTimeZone zone("UTC");
    EXPECT_EQ(KXMaintenanceNotice::formatMaintenanceDate(0), "");
    EXPECT_EQ(KXMaintenanceNotice::formatMaintenanceDate(-1), "");
    EXPECT_EQ(KXMaintenanceNotice::formatMaintenanceDate(86400), "Fri Jan  2 00:00:00 1970");
}

TEST_F(KXMaintenanceNoticeTest, RequestRoadShowsItModallyAndItsButtonGoesToTheTitle) {
    int titles = 0;
    KXNetworkScreens::hooks().replaceWithTitleScene = [&titles] { ++titles; };
    // Stops the test here if no hook is installed, before the call through it.
    ASSERT_TRUE(KXNetworkScreens::hooks().showMaintenanceNotice);
    KXNetworkScreens::hooks().showMaintenanceNotice(1000, 2000);
    KXMaintenanceNotice* notice = noticeOnScene();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getZOrder(), KXMaintenanceNotice::kSceneZOrder);
    EXPECT_EQ(m_scene->getAppFlag(), KXRootScene::kAppFlagModal);
    tap();
    EXPECT_EQ(m_below->began, 0);

    // The window opens at 0.7 of its size and has grown to full size a quarter of a second later.
    EXPECT_FLOAT_EQ(notice->getWindow()->getScale(), 0.7f);
    director()->advanceSeconds(0.25);
    EXPECT_FLOAT_EQ(notice->getWindow()->getScale(), 1.0f);

    engine::MenuItem* close = notice->getCloseButton();
    ASSERT_NE(close, nullptr);
    close->activate();
    EXPECT_EQ(titles, 1);
}

}  // namespace
