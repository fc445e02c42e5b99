#include "support/EngineTest.h"

#include "engine/core/GLView.h"
#include "engine/node/Scene.h"
#include "engine/touch/TouchDispatcher.h"

namespace testsupport {

EngineTest::EngineTest() {
    engine::Director::destroyInstance();
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    director()->setOpenGLView(view);
}

EngineTest::~EngineTest() {
    engine::Director::destroyInstance();
    // A touch a test began and never ended must not reach the next test.
    engine::TouchDispatcher::destroyInstance();
}

void EngineTest::runScene(engine::Scene* scene) {
    director()->runWithScene(scene);
    director()->step();
}

}  // namespace testsupport
