// The home scene against a local game server of the test's own: a 1280 x 720 window on a manual clock, a new
// install that registers and logs in over the signed road, and the server's log of every request it handled.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerGame.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApi.h"
#include "core/KXApiUser.h"
#include "core/KXGameParameter.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"

namespace servertest {

class StatusRecorder : public engine::Ref {
public:
    void onAnswer(KXNetwork*, KXApi::ResponseData* response) {
        statuses.push_back(response->status);
        bodies.push_back(response->body);
    }
    std::vector<int> statuses;
    std::vector<std::string> bodies;
};

class HomeServerFixture : public ::testing::Test {
protected:
    // frame: the seconds one step() advances by default.
    explicit HomeServerFixture(float frame = 0.1f, std::vector<std::string> answerFiles = {})
        : m_answerFiles(std::move(answerFiles)) {
        s_frame = frame;
    }

    void SetUp() override {
        engine::Director::destroyInstance();
        m_game = std::make_unique<ServerGame>(
            [this](const std::string& line) {
                std::lock_guard<std::mutex> lock(m_logMutex);
                m_log.push_back(line);
            },
            m_answerFiles);
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        engine::TouchDispatcher::getInstance();
        director()->runWithScene(KXRootScene::create());
        step();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        m_answers = new StatusRecorder;
        logIn();
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::TouchDispatcher::destroyInstance();
        m_game.reset();
        KXUserStatus::purgeSharedStatus();
        m_answers->release();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static KXRootScene* scene() { return dynamic_cast<KXRootScene*>(director()->getRunningScene()); }
    static KXMainGameLayer* home() { return KXMainGameLayer::sharedMainGameLayer(); }
    static KXUILayer* top() { return home() ? home()->getUIManager()->getTopUILayer() : nullptr; }
    static KXMessageLayer* popup() { return dynamic_cast<KXMessageLayer*>(top()); }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    // The first child of the given kind, or null.
    template <typename T>
    static T* childOf(engine::Node* parent) {
        if (!parent) return nullptr;
        for (engine::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    // The toast's text, cleared for the next step; empty when none shows.
    static std::string takeToast() {
        auto* label =
            scene() ? dynamic_cast<engine::LabelTTF*>(scene()->getChildByTag(KXRootScene::kToastTag)) : nullptr;
        if (!label) return {};
        const std::string shown = label->getString();
        scene()->removeChildByTag(KXRootScene::kToastTag, true);
        return shown;
    }

    // One frame, then a bounded real-time wait for an exchange the frame started.
    static void step(float dt = -1.0f) {
        director()->step(dt < 0.0f ? s_frame : dt);
        KXNetwork* network = KXNetwork::sharedNetrork();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (network->isRequestInFlight() && !network->isResultReady() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    template <typename Done>
    static bool stepUntil(Done done, int frames = 600) {
        for (int frame = 0; frame < frames && !done(); ++frame) step();
        return done();
    }
    // Whether the server's log has a line holding this text ("POST /plant/get 200").
    bool served(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        for (const std::string& entry : m_log) {
            if (entry.find(line) != std::string::npos) return true;
        }
        return false;
    }

    // A new install: told to register, registers, logs in.
    void logIn() {
        KXApiUser::login(m_answers, api_response_selector(StatusRecorder::onAnswer));
        ASSERT_TRUE(stepUntil([&] { return m_answers->statuses.size() == 1; }));
        KXApiUser::userRegister(m_answers, api_response_selector(StatusRecorder::onAnswer));
        ASSERT_TRUE(stepUntil([&] { return m_answers->statuses.size() == 2; }));
        KXApiUser::login(m_answers, api_response_selector(StatusRecorder::onAnswer));
        ASSERT_TRUE(stepUntil([&] { return m_answers->statuses.size() == 3; }));
        ASSERT_EQ(m_answers->statuses[2], 200);
    }
    // The home scene as the title hands over to it, loaded, with the popups of its chain closed.
    void enterHome() {
        director()->replaceScene(KXMainGameLayer::createSceneFromOpening());
        ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }));
        home()->getUIManager()->clearUI(false);
    }

    engine::ScopedManualClock m_clock;
    // Answers files the server of each test reads over its defaults; set before SetUp.
    std::vector<std::string> m_answerFiles;
    std::unique_ptr<ServerGame> m_game;
    StatusRecorder* m_answers = nullptr;

private:
    static inline float s_frame = 0.1f;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

}  // namespace servertest
