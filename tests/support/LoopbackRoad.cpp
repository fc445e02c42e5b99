#include "support/LoopbackRoad.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "core/KXApi.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "engine/core/Director.h"
#include "engine/file/FileUtils.h"
#include "support/TestCertificates.h"

namespace testsupport {
namespace {

constexpr auto kWorkerWait = std::chrono::seconds(20);

void waitForWorker() {
    KXNetwork* network = KXNetwork::sharedNetrork();
    auto deadline = std::chrono::steady_clock::now() + kWorkerWait;
    while (network->isRequestInFlight() && !network->isResultReady() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

namespace {
const LoopbackRoadEnvironment* s_environment = nullptr;
}  // namespace

void LoopbackRoadEnvironment::SetUp() {
    m_packaged = std::make_unique<TempDir>();
    m_writable = std::make_unique<TempDir>();
    std::ofstream(m_packaged->file("cacert.pem")) << "# Emberfall trust bundle\n"
                                                  << TestCertificates::instance().trustedAuthorityPem();
    std::ofstream(m_writable->file("cacert.pem")) << TestCertificates::instance().otherAuthorityPem();
    applyPaths();
    s_environment = this;
}

void LoopbackRoadEnvironment::applyPaths() const {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(m_packaged->path());
    files->setSearchPaths({m_writable->path(), EMBERFALL_RESOURCES_DIR});
    files->setWritablePath(m_writable->path());
    files->setCachePath(m_writable->path());
}

void LoopbackRoadEnvironment::restorePaths() {
    if (s_environment) s_environment->applyPaths();
}

void LoopbackRoadEnvironment::TearDown() {
    s_environment = nullptr;
    KXNetwork::purgeSharedNetwork();
    m_writable.reset();
    m_packaged.reset();
}

LoopbackRoadFixture::LoopbackRoadFixture(LoopbackHttpServer::Certificate certificate)
    : m_ownGameServer(std::make_unique<LoopbackHttpServer>(certificate)),
      m_ownStaticHost(std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::Certificate::None)),
      gameServer(*m_ownGameServer),
      staticHost(*m_ownStaticHost) {}

LoopbackRoadFixture::LoopbackRoadFixture(LoopbackHttpServer& sharedGameServer, LoopbackHttpServer& sharedStaticHost)
    : gameServer(sharedGameServer), staticHost(sharedStaticHost) {
    gameServer.reset();
    staticHost.reset();
}

void LoopbackRoadFixture::SetUp() {
    LoopbackRoadEnvironment::restorePaths();
    m_installedScreens = KXNetworkScreens::hooks();
    m_clock = std::make_unique<engine::ScopedManualClock>();
    m_startMicros = m_clock->nowMicros();
    KXApi::setServerUrls(gameServer.baseUrl(), staticHost.baseUrl());
    KXNetwork::sharedNetrork();
}

void LoopbackRoadFixture::TearDown() {
    KXNetwork::purgeSharedNetwork();
    // The hooks go back to what the library installed, whatever the test put in their place.
    KXNetworkScreens::hooks() = m_installedScreens;
    KXApi::setServerUrls("", "");
    m_clock.reset();
}

void LoopbackRoadFixture::stepFrame(float dt) {
    engine::Director::getInstance()->step(dt);
    waitForWorker();
}

bool LoopbackRoadFixture::stepUntil(const std::function<bool()>& done, double maxSeconds, float dt) {
    const double start = elapsedSeconds();
    while (!done()) {
        if (elapsedSeconds() - start >= maxSeconds) return false;
        stepFrame(dt);
    }
    return true;
}

double LoopbackRoadFixture::elapsedSeconds() const {
    return (m_clock->nowMicros() - m_startMicros) / 1e6;
}

}  // namespace testsupport
