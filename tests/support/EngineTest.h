#pragma once

#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"

namespace testsupport {

// A fresh director with a 1280 x 720 window under a manual clock; frames are stepped by hand. Objects
// autoreleased by the test go with the next frame or at the end of the test.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    static engine::Director* director() { return engine::Director::getInstance(); }
    // Runs the scene from the next frame on and steps that frame.
    void runScene(engine::Scene* scene);

    engine::ScopedManualClock m_clock;
    engine::AutoreleasePool m_pool;
};

}  // namespace testsupport
