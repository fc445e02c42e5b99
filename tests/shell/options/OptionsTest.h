#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../core/CoreTestSupport.h"
#include "VqSoundTest.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "fakejni/FakeHost.h"
#include "fakejni/HostEvents.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayer.h"
#include "shell/KXUILayerManager.h"

namespace optionstest {

// A first install that reads the packaged texts and sounds, a headless host whose device name needs escaping,
// a running root scene, and the title hook counting the title scenes asked for.
class ScreenEnvironment {
public:
    ScreenEnvironment() {
        engine::FileUtils::getInstance()->setSearchPaths({m_core.dir().path(), EMBERFALL_RESOURCES_DIR});
        KXLocalizedString::onChangeLocale();
        // The sound library stand-in keeps its sounds across engines; every screen test starts it afresh.
        VqSoundTest_Reset();
        KXAudioEngine::sharedEngine()->preLoadAllEffects();
        fakejni::HeadlessHostOptions options;
        options.cachePath = m_core.dir().path() + "/cache/";
        options.deviceName = "Pixel 7 a&b=c";
        fakejni::installHeadlessHost(m_host.registry(), options);
        for (const char* image :
             {"button_green.png", "button_blue.png", "button_red.png", "button_BRIDGE.png", "button_serial.png",
              "button_green_small.png", "icon_en.png", "icon_ja.png", "icon_ko.png", "icon_ch.png"}) {
            engine::Image::registerVirtualImage(image, 240, 90);
        }
        engine::Image::registerVirtualImage("button_close.png", 80, 80);
        for (const char* image : {"info_base.png", "message_base.png", "quest_base.png", "description_frame.png"}) {
            engine::Image::registerVirtualImage(image, 1000, 560);
        }
        m_titleHook = KXNetworkScreens::hooks().replaceWithTitleScene;
        KXNetworkScreens::hooks().replaceWithTitleScene = [this] { ++titleScenes; };
    }
    ~ScreenEnvironment() {
        KXNetworkScreens::hooks().replaceWithTitleScene = m_titleHook;
        engine::Image::clearVirtualImages();
    }

    fakejni::HostRegistry& registry() { return m_host.registry(); }
    fakejni::HostEvents events() { return fakejni::HostEvents(m_host.env()); }

    int titleScenes = 0;
    // The real title, for the tests that go all the way to it.
    void useRealTitle() { KXNetworkScreens::hooks().replaceWithTitleScene = m_titleHook; }

private:
    std::function<void()> m_titleHook;
    coretest::CoreEnvironment m_core;
    fakejni::FakeHost m_host;
};

inline void press(const KXUILayer* layer, int tag) {
    auto* item = dynamic_cast<engine::MenuItem*>(layer->getMenuItemByTag(tag));
    ASSERT_NE(item, nullptr) << "no item " << tag;
    item->activate();
}

// The popups among the node's children, in child order.
inline std::vector<KXMessageLayer*> popupsIn(const engine::Node* node) {
    std::vector<KXMessageLayer*> popups;
    for (engine::Node* child : node->getChildren()) {
        if (auto* popup = dynamic_cast<KXMessageLayer*>(child)) popups.push_back(popup);
    }
    return popups;
}

inline std::string textOf(const KXMessageLayer* popup) {
    return popup->getText() ? popup->getText()->getString() : std::string();
}

inline std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

}  // namespace optionstest
