#pragma once

#include "engine/core/FullReset.h"
#include "engine/node/Scene.h"
#include "support/EngineTest.h"

// A running scene to put widgets in; every engine singleton goes at the end so images and seeds stay per test.
class DrawingTest : public testsupport::EngineTest {
protected:
    DrawingTest() {
        m_scene = engine::Scene::create();
        runScene(m_scene);
    }
    ~DrawingTest() override { engine::resetEngineForTesting(); }

    engine::Scene* m_scene = nullptr;
};
