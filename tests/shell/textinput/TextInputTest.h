#pragma once

#include <string>

#include "../../core/CoreTestSupport.h"
#include "core/KXBackButton.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/EditBox.h"
#include "shell/KXTextEdit.h"
#include "support/CountingLayer.h"
#include "support/EngineTest.h"

namespace textinputtest {

using testsupport::CountingLayer;

// A running scene with the panel's texts and frame image, and a layer below counting the touches that reach it.
class TextInputTest : public testsupport::EngineTest {
protected:
    static constexpr const char* kLimitedText = "Letters, digits and symbols only";

    TextInputTest() {
        m_env.writeTexts(std::string("UI_INPUTTEXT_LABEL_LIMITED,") + kLimitedText + "\n");
        engine::Image::registerVirtualImage("defaultWindow.png", 60, 60);
        m_scene = engine::Scene::create();
        runScene(m_scene);
        m_below = engine::createWithInit<CountingLayer>();
        m_below->setTouchPriority(-100);
        m_below->setTouchEnabled(true);
        m_scene->addChild(m_below);
    }
    ~TextInputTest() override {
        m_touch->release();
        engine::Image::clearVirtualImages();
    }

    void tap(const engine::Point& at) {
        m_touch->start(1, at, at);
        engine::TouchDispatcher::getInstance()->touchesBegan({m_touch});
        engine::TouchDispatcher::getInstance()->touchesEnded({m_touch});
    }

    // The phone's back key: the keyboard goes first, ending the editing, then the key reaches the game.
    static void pressBackKey() {
        if (engine::EditBox* editing = engine::EditBox::editingBox()) editing->endEditing();
        KXBackButton::pushed();
    }

    // The text-entry panel in the scene, if one is open.
    KXTextEdit* openPanel() const {
        for (engine::Node* child : m_scene->getChildren()) {
            if (auto* panel = dynamic_cast<KXTextEdit*>(child)) return panel;
        }
        return nullptr;
    }

    // A panel in the scene whose player types `typed` and finishes.
    KXTextEdit* enter(const std::string& typed, bool limited, const std::string& before = "", int maxLength = -1) {
        KXTextEdit* panel = KXTextEdit::createWithText(before, maxLength);
        panel->setInputLimit(limited);
        m_scene->addChild(panel, 1000);
        panel->getEditBox()->typeText(typed);
        panel->getEditBox()->endEditing();
        return panel;
    }

    coretest::CoreEnvironment m_env;
    engine::Scene* m_scene = nullptr;
    CountingLayer* m_below = nullptr;
    engine::Touch* m_touch = new engine::Touch();
};

}  // namespace textinputtest
