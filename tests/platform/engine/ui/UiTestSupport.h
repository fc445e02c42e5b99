/*
 * Gives UI tests a running scene and turns touches in GL points into the calls a host makes on the
 * view. SetUp builds the view and scene and steps one frame; down, move, up and tap all end in
 * send, which flips y. TearDown destroys the singletons, so no test inherits the scene of another.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/Scene.h"
#include "engine/touch/TouchDispatcher.h"

// A running 1280 x 720 scene and finger injection in GL points (converted to view pixels, as the host sends).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TouchDispatcher::getInstance();
        auto* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        step();
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::TouchDispatcher::destroyInstance();
        // Drains last, so that whatever the two singletons put into the pool while going down is
        // drained as well.
        engine::AutoreleasePool::drainNow();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    void step(float dt = 1.0f / 60) { director()->step(dt); }
    void down(float x, float y, int id = 1) { send(&engine::GLView::handleTouchesBegin, x, y, id); }
    void move(float x, float y, int id = 1) { send(&engine::GLView::handleTouchesMove, x, y, id); }
    void up(float x, float y, int id = 1) { send(&engine::GLView::handleTouchesEnd, x, y, id); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlasts the
    // director.
    engine::ScopedManualClock clock;
    engine::Scene* scene = nullptr;
    std::vector<std::string> log;

private:
    using Entry = void (engine::GLView::*)(int, const int[], const float[], const float[]);
    void send(Entry entry, float x, float y, int id) {
        const float xs[] = {x};
        // View pixels count y from the top, so y 100 becomes 620. The 720 must match the frame
        // height given in SetUp.
        const float ys[] = {720.0f - y};
        const int ids[] = {id};
        (director()->getOpenGLView()->*entry)(1, ids, xs, ys);
    }
};
