// The game pointed at a local game server of its own: the server's packaged assets (its authority's certificate
// among them) as the game's only resources, a scratch writable path, and the server's two addresses. Leaving
// forgets the network, the save file and the addresses again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameServer.h"
#include "core/KXApi.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "engine/file/FileUtils.h"
#include "support/TempDir.h"

namespace servertest {

class ServerGame {
public:
    // answerFiles: further answers files, as the server's "--answers" options give them.
    explicit ServerGame(std::function<void(const std::string&)> log = nullptr,
                        std::vector<std::string> answerFiles = {}) {
        gameserver::GameServerOptions options;
        options.fixtures = EMBERFALL_GAMESERVER_FIXTURES;
        options.answerFiles = std::move(answerFiles);
        options.workDirectory = m_dir.file("work");
        m_server = std::make_unique<gameserver::GameServer>(options);
        if (log) m_server->setLog(std::move(log));
        m_server->writePackagedAssets(EMBERFALL_RESOURCES_DIR, m_dir.file("packaged"));
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(m_dir.file("packaged"));
        files->setSearchPaths({m_dir.file("packaged")});
        files->setWritablePath(m_dir.path());
        files->setCachePath(m_dir.path());
        KXApi::setServerUrls(m_server->apiBaseUrl(), m_server->staticBaseUrl());
    }
    ~ServerGame() {
        KXNetwork::purgeSharedNetwork();
        KXSaveData::purgeSharedData();
        KXApi::setServerUrls("", "");
    }
    ServerGame(const ServerGame&) = delete;
    ServerGame& operator=(const ServerGame&) = delete;

    gameserver::GameServer& server() { return *m_server; }
    const testsupport::TempDir& dir() const { return m_dir; }

private:
    testsupport::TempDir m_dir;
    std::unique_ptr<gameserver::GameServer> m_server;
};

}  // namespace servertest
