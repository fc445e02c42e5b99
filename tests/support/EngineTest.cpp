#include "support/EngineTest.h"

#include "engine/core/GLView.h"
#include "engine/node/Scene.h"

namespace testsupport {

EngineTest::EngineTest() {
    engine::Director::destroyInstance();
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    director()->setOpenGLView(view);
}

EngineTest::~EngineTest() {
    engine::Director::destroyInstance();
}

void EngineTest::runScene(engine::Scene* scene) {
    director()->runWithScene(scene);
    director()->step();
}

}  // namespace testsupport
