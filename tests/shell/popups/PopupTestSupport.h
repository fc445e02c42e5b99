/*
 * Builds a running scene for popup tests and sends taps into it. The constructor registers texts
 * and images before the scene exists, so whatever a test opens can look them up, and then adds a
 * counting layer that listens at touch priority -100. A tap goes through the shared dispatcher, so
 * a popup that swallows it shows up as an unchanged count on that layer.
 */
#pragma once

#include <string>

#include "../../core/CoreTestSupport.h"
#include "engine/node/Layer.h"
#include "engine/resource/Image.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "shell/KXRootScene.h"
#include "support/CountingLayer.h"
#include "support/EngineTest.h"

namespace popuptest {

using testsupport::CountingLayer;

// A running root scene with the popups' texts and images, and a layer below that counts the touches reaching it.
class PopupTest : public testsupport::EngineTest {
protected:
    PopupTest() {
        m_env.writeTexts(
            "UI_ANSWER_BUTTON_OK,OK\nUI_ANSWER_BUTTON_YES,Yes\nUI_ANSWER_BUTTON_NO,No\n"
            "UI_MAINTENACE_TITLE,Maintenance\nUI_MAINTENACE_CONTENT,We are working on the servers.\n"
            "UI_MAINTENANCE_LABEL_FINISHTIME,Back on <number>/<number> at <number>:<number>\n"
            "UI_MAINTENANCE_LABEL_REMAINING,Back in <number> days <number> hours\n");
        for (const char* image : {"button_green.png", "button_blue.png", "button_blue2.png", "button_red.png"}) {
            engine::Image::registerVirtualImage(image, 240, 90);
        }
        engine::Image::registerVirtualImage("button_close.png", 80, 80);
        engine::Image::registerVirtualImage("popup_frame.png", 900, 560);
        engine::Image::registerVirtualImage("defaultWindow.png", 60, 60);
        m_scene = KXRootScene::create();
        runScene(m_scene);
        m_below = engine::createWithInit<CountingLayer>();
        m_below->setTouchPriority(-100);
        m_below->setTouchEnabled(true);
        m_scene->addChild(m_below);
    }
    ~PopupTest() override {
        // Balances the new that made the touch; the scene and the layer are held by the engine and
        // need no release here.
        m_touch->release();
        engine::Image::clearVirtualImages();
    }

    // Begins and ends one touch at the same point with no move between, so it reads as a press and
    // not as a drag.
    void tap(const engine::Point& at = engine::Point(10, 10)) {
        m_touch->start(1, at, at);
        engine::TouchDispatcher::getInstance()->touchesBegan({m_touch});
        engine::TouchDispatcher::getInstance()->touchesEnded({m_touch});
    }

    coretest::CoreEnvironment m_env;
    KXRootScene* m_scene = nullptr;
    CountingLayer* m_below = nullptr;
    engine::Touch* m_touch = new engine::Touch();
};

}  // namespace popuptest
