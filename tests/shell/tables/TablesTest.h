/*
 * Provides a running scene on a fake JNI host and a single Touch, which press, moveTo and release
 * pass straight to the TouchDispatcher. A gesture must start with press, because the other two act
 * on the touch it began. Teardown clears the virtual images and resets the engine, so neither
 * carries over into the next test.
 */
#pragma once

#include "engine/core/FullReset.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "fakejni/FakeHost.h"
#include "support/EngineTest.h"

// A running scene on a headless host (display density 1 unless a test says otherwise) and one finger.
class TablesTest : public testsupport::EngineTest {
protected:
    TablesTest() {
        fakejni::installHeadlessHost(m_host.registry(), {});
        setDensity(1.0f);
        m_scene = engine::Scene::create();
        runScene(m_scene);
    }
    ~TablesTest() override {
        // Drops the reference held since new. This is the Touch's own release, not the fixture's,
        // which sends touchesEnded.
        m_touch->release();
        engine::Image::clearVirtualImages();
        engine::resetEngineForTesting();
    }

    void press(const engine::Point& at) {
        m_touch->start(1, at, at);
        engine::TouchDispatcher::getInstance()->touchesBegan({m_touch});
    }
    void moveTo(const engine::Point& at) {
        m_touch->moveTo(at, at);
        engine::TouchDispatcher::getInstance()->touchesMoved({m_touch});
    }
    void release() { engine::TouchDispatcher::getInstance()->touchesEnded({m_touch}); }

    // Changes what the host answers when the engine asks for the density; tests call it before
    // building a table.
    void setDensity(float scale) {
        m_host.registry().answer({fakejni::kDeviceClass, "getDeviceDIPScale", "()F"}, scale);
    }

    fakejni::FakeHost m_host;
    engine::Scene* m_scene = nullptr;
    engine::Touch* m_touch = new engine::Touch();
};
