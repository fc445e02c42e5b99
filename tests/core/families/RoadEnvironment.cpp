/*
 * Keeps one pair of loopback servers alive for the whole test program, started and stopped by a
 * global test environment and lent out by reference.
 */
#include <memory>

#include "FamilyTestSupport.h"
#include "support/LoopbackRoad.h"

namespace families {
namespace {

std::unique_ptr<testsupport::LoopbackHttpServer> s_gameServer;
std::unique_ptr<testsupport::LoopbackHttpServer> s_staticHost;

// Environments are set up in registration order and torn down in reverse, so the servers start
// after this one and stop before it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);
auto* const kServers = ::testing::AddGlobalTestEnvironment(new SharedServers);

}  // namespace

void SharedServers::SetUp() {
    s_gameServer = std::make_unique<testsupport::LoopbackHttpServer>();
    s_staticHost =
        std::make_unique<testsupport::LoopbackHttpServer>(testsupport::LoopbackHttpServer::Certificate::None);
}

void SharedServers::TearDown() {
    s_staticHost.reset();
    s_gameServer.reset();
}

// Valid only between SetUp and TearDown; the pointer is empty otherwise.
testsupport::LoopbackHttpServer& SharedServers::gameServer() {
    return *s_gameServer;
}

testsupport::LoopbackHttpServer& SharedServers::staticHost() {
    return *s_staticHost;
}

}  // namespace families
