#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/KXNetworkScreens.h"
#include "engine/base/Clock.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

namespace testsupport {

// For test programs whose code talks to the game server. Register it once per program, before any request:
//     static auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);
// It makes a packaged-assets folder holding the test authority as "cacert.pem" (the real assets stay on the
// search path behind it) and a temporary writable path, so the road trusts exactly the loopback servers. The
// writable path also holds a "cacert.pem" of the untrusted authority, as a download could: it must never count.
class LoopbackRoadEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    // Points the file utilities at this environment's folders again: a suite that resets the engine before a
    // loopback fixture runs in the same program leaves them at a fresh process's defaults.
    static void restorePaths();

private:
    void applyPaths() const;

    std::unique_ptr<TempDir> m_packaged;
    std::unique_ptr<TempDir> m_writable;
};

// A game server (HTTPS, trusted certificate unless told otherwise) and a static host (HTTP) on loopback, with
// the road pointed at them for the fixture's lifetime. A manual clock drives the engine; the network
// singleton is ended afterwards so every test starts with a fresh session.
class LoopbackRoadFixture : public ::testing::Test {
protected:
    explicit LoopbackRoadFixture(
        LoopbackHttpServer::Certificate certificate = LoopbackHttpServer::Certificate::Trusted);
    // With servers the caller keeps running across tests; each test starts with both reset.
    LoopbackRoadFixture(LoopbackHttpServer& sharedGameServer, LoopbackHttpServer& sharedStaticHost);
    void SetUp() override;
    void TearDown() override;

    // One engine frame of dt seconds; if a request is then in flight, waits (real time, bounded) for the worker
    // to finish it, so manual time never runs on while the exchange is out.
    void stepFrame(float dt = 1.0f / 60.0f);
    // Frames until done() holds or maxSeconds of engine time have passed; true when done() held.
    bool stepUntil(const std::function<bool()>& done, double maxSeconds = 10.0, float dt = 1.0f / 60.0f);
    // Engine seconds since the fixture started.
    double elapsedSeconds() const;

private:
    std::unique_ptr<LoopbackHttpServer> m_ownGameServer;
    std::unique_ptr<LoopbackHttpServer> m_ownStaticHost;

protected:
    LoopbackHttpServer& gameServer;
    LoopbackHttpServer& staticHost;

private:
    std::unique_ptr<engine::ScopedManualClock> m_clock;
    KXNetworkScreens m_installedScreens;
    int64_t m_startMicros = 0;
};

}  // namespace testsupport
