#pragma once

#include <fstream>
#include <string>

#include "VqSoundTest.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/core/FullReset.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "fakejni/FakeHost.h"
#include "shell/KXUILayer.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

// A running scene on a headless host over a temporary resource directory holding only the two button sounds, so
// a test can count the sounds a panel plays.
class PanelTest : public testsupport::EngineTest {
protected:
    PanelTest() {
        VqSoundTest_Reset();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({m_dir.path()});
        files->setWritablePath(m_dir.path());
        write("audio.csv", "Push_OK\tpush_ok\nPush_Cancel\tpush_cancel\n");
        write("push_ok.akb", "AKB:push_ok");
        write("push_cancel.akb", "AKB:push_cancel");
        fakejni::installHeadlessHost(m_host.registry(), {});
        m_scene = engine::Scene::create();
        runScene(m_scene);
        KXAudioEngine::sharedEngine()->preLoadAllEffects();
        VqSoundTest_ClearLog();
    }
    ~PanelTest() override {
        KXAudioEngine::purgeSharedEngine();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        KXSaveData::purgeSharedData();
        engine::Image::clearVirtualImages();
        engine::resetEngineForTesting();
        VqSoundTest_Reset();
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_dir.file(name), std::ios::binary) << bytes;
    }

    static void step() { director()->step(); }
    static int soundsStarted() { return static_cast<int>(VqSoundTest::callsOf("SoundCtrl_Start").size()); }

    // A panel added to the running scene, as a screen's main layer is.
    KXUILayer* addMainLayer() {
        KXUILayer* layer = KXUILayer::create(-100);
        m_scene->addChild(layer);
        return layer;
    }

    testsupport::TempDir m_dir;
    fakejni::FakeHost m_host;
    engine::Scene* m_scene = nullptr;
};
