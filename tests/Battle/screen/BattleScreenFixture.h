// The battle screens against the loopback game server: a 1280 x 720 window over an empty root scene, every layout
// class registered, a logged-in session and the master data of the given fixtures. Each test sets the server's
// handler for the routes it plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/KXApi.h"
#include "core/KXGameParameter.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/Scene.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"
#include "support/LoopbackRoad.h"
#include "support/MasterDataScope.h"

namespace battlescreen {

class BattleScreenFixture : public testsupport::LoopbackRoadFixture {
protected:
    BattleScreenFixture(std::vector<std::string> masterFixtures, std::string session)
        : m_masterFixtures(std::move(masterFixtures)), m_session(std::move(session)) {}

    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        m_master = std::make_unique<testsupport::MasterDataScope>(m_masterFixtures);
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        director()->runWithScene(KXRootScene::create());
        stepFrame();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        KXApi::ResponseData login;
        login.cookies.emplace_back("session", m_session);
        KXNetwork::sharedNetrork()->setSessionkey(login);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::TearDown();
        KXUserStatus::purgeSharedStatus();
        m_master.reset();
        KXGameParameter::destroy();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::Scene* running() { return director()->getRunningScene(); }
    // The running scene's first child of that class.
    template <class T>
    static T* layerOf() {
        if (running() == nullptr) return nullptr;
        for (engine::Node* child : running()->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        }
        return nullptr;
    }
    void stepSeconds(float seconds, float dt) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) stepFrame(dt);
    }

private:
    std::vector<std::string> m_masterFixtures;
    std::string m_session;
    std::unique_ptr<testsupport::MasterDataScope> m_master;
};

}  // namespace battlescreen
