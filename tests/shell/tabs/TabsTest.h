/*
 * Sets up and takes down the engine state that tests of the home tabs share. The constructor fakes
 * the host before the scene runs and then makes the panel stack the current one; the destructor
 * first withdraws the stack and then clears the engine. Tests drive it with press, moveTo and
 * release, which pass the same touch object to the dispatcher, so a press has to come first.
 */
#pragma once

#include "core/KXNetwork.h"
#include "engine/core/FullReset.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "fakejni/FakeHost.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXTabView.h"
#include "shell/KXUILayerManager.h"
#include "support/EngineTest.h"

// A chat page that counts what the panel tells it.
class CountingChatTab : public KXUIChatTab {
public:
    static CountingChatTab* create() {
        auto* tab = new CountingChatTab();
        tab->init();
        tab->autorelease();
        return tab;
    }
    void open() override {
        KXUIChatTab::open();
        ++opens;
    }
    void close() override {
        KXUIChatTab::close();
        ++closes;
    }
    // Unlike open and close, this does not call the base class, so a test sees the count but not
    // the base's own reaction.
    void active() override { ++actives; }

    int opens = 0;
    int closes = 0;
    int actives = 0;
};

// A running scene with a home layer whose panel stack is live, on a headless host of density 1, and one finger.
class TabsTest : public testsupport::EngineTest {
protected:
    TabsTest() {
        fakejni::installHeadlessHost(m_host.registry(), {});
        m_host.registry().answer({fakejni::kDeviceClass, "getDeviceDIPScale", "()F"}, 1.0f);
        engine::Image::registerVirtualImage("chat_handle.png", 60, 160);
        m_scene = engine::Scene::create();
        runScene(m_scene);
        m_home = KXUILayer::create(-100);
        m_scene->addChild(m_home);
        m_stack.setTarget(m_home);
        KXHomePanelStack::set(&m_stack);
    }
    ~TabsTest() override {
        // The stack is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is gone.
        KXHomePanelStack::set(nullptr);
        m_stack.setTarget(nullptr);
        m_touch->release();
        KXNetwork::purgeSharedNetwork();
        engine::Image::clearVirtualImages();
        engine::resetEngineForTesting();
    }

    void press(const engine::Point& at) {
        m_touch->start(1, toView(at), at);
        engine::TouchDispatcher::getInstance()->touchesBegan({m_touch});
    }
    void moveTo(const engine::Point& at) {
        m_touch->moveTo(toView(at), at);
        engine::TouchDispatcher::getInstance()->touchesMoved({m_touch});
    }
    // The view counts y downward on a screen 720 high: the engine point (100, 700) becomes (100,
    // 20).
    static engine::Point toView(const engine::Point& gl) { return engine::Point(gl.x, 720.0f - gl.y); }
    void release() { engine::TouchDispatcher::getInstance()->touchesEnded({m_touch}); }
    void tap(const engine::Point& at) {
        press(at);
        release();
    }

    fakejni::FakeHost m_host;
    engine::Scene* m_scene = nullptr;
    KXUILayer* m_home = nullptr;
    KXUILayerManager m_stack;
    engine::Touch* m_touch = new engine::Touch();
};
