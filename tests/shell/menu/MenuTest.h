#pragma once

#include "engine/core/FullReset.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "fakejni/FakeHost.h"
#include "support/EngineTest.h"

// A running scene on a headless host (display density 1 unless a test says otherwise); every engine singleton
// and virtual image goes at the end.
class MenuTest : public testsupport::EngineTest {
protected:
    MenuTest() {
        fakejni::installHeadlessHost(m_host.registry(), {});
        m_scene = engine::Scene::create();
        runScene(m_scene);
    }
    ~MenuTest() override {
        engine::Image::clearVirtualImages();
        engine::resetEngineForTesting();
    }

    fakejni::FakeHost m_host;
    engine::Scene* m_scene = nullptr;
};
