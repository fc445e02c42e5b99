// The main of every test program: GoogleTest's, with a fresh manual clock installed for each test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Clock.h"

namespace {

class ManualClockPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        m_clock = std::make_unique<engine::ManualClock>();
        engine::Clock::install(m_clock.get());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::Clock::install(nullptr);
        m_clock.reset();
    }

private:
    std::unique_ptr<engine::ManualClock> m_clock;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ManualClockPerTest());
    return RUN_ALL_TESTS();
}
