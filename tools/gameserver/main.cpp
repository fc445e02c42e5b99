// The local game server as a program: scripts/run and the end-to-end tests start it, read the addresses it
// writes once it listens, and stop it with SIGTERM.
#include <Poco/Exception.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "GameServer.h"

namespace {

// What the command line sets: server goes to the GameServer, the rest steers main. An empty
// packaged or readyFile skips that step, and resources matters when packaged is set.
struct ProgramOptions {
    gameserver::GameServerOptions server;
    std::string resources = EMBERFALL_RESOURCES_DIR;
    std::string packaged;
    std::string readyFile;
    bool quiet = false;
};

const char* const kUsage =
    "usage: emberfall_gameserver --work DIR [--fixtures DIR] [--answers FILE]... [--packaged DIR]\n"
    "                            [--resources DIR] [--ready-file FILE] [--api-port N] [--static-port N] [--quiet]\n"
    "  --work DIR         where the server keeps its key and certificate\n"
    "  --fixtures DIR     server.json, assets/ and static/ (default the authored default fixtures)\n"
    "  --answers FILE     further answers replacing the entries they name (may repeat)\n"
    "  --packaged DIR     write a packaged-assets folder: the resources linked in, plus the authority's cacert.pem\n"
    "  --resources DIR    the packaged assets to link in (default the repository's Resources)\n"
    "  --ready-file FILE  once listening, write \"api=URL\" and \"static=URL\" lines there\n"
    "  --api-port N, --static-port N   ports to listen on (default free ones)\n"
    "  --quiet            no line per request\n";

// Accepts a whole decimal number from 0 to 65535 and leaves port alone otherwise. "80x" fails on
// the leftover character and "" on having no digits; a number too big for long is held at its
// limit by strtol and fails the range test.
bool parsePort(const char* text, uint16_t& port) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool parse(int argc, char** argv, ProgramOptions& options) {
    // Set before the loop so that --fixtures can replace it.
    options.server.fixtures = EMBERFALL_GAMESERVER_FIXTURES;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quiet") {
            options.quiet = true;
        } else if (!hasValue) {
            // One test covers every option that takes a value; --quiet is handled above it because
            // it may come last. The next argument is taken whatever it looks like, so "--work
            // --quiet" names a directory "--quiet".
            return false;
        } else if (arg == "--work") {
            options.server.workDirectory = argv[++i];
        } else if (arg == "--fixtures") {
            options.server.fixtures = argv[++i];
        } else if (arg == "--answers") {
            // Repeats are collected in order, while for the other options the last value wins.
            options.server.answerFiles.emplace_back(argv[++i]);
        } else if (arg == "--packaged") {
            options.packaged = argv[++i];
        } else if (arg == "--resources") {
            options.resources = argv[++i];
        } else if (arg == "--ready-file") {
            options.readyFile = argv[++i];
        } else if (arg == "--api-port") {
            if (!parsePort(argv[++i], options.server.apiPort)) return false;
        } else if (arg == "--static-port") {
            if (!parsePort(argv[++i], options.server.staticPort)) return false;
        } else {
            return false;
        }
    }
    // --work has no default, so leaving it out counts as a usage error.
    return !options.server.workDirectory.empty();
}

// Written under a temporary name and renamed, so a reader never sees half of it.
void writeReadyFile(const std::string& file, const gameserver::GameServer& server) {
    const std::string partial = file + ".partial";
    // The temporary stream is closed, and so flushed, at the end of this statement, before the
    // rename. The partial file sits beside the target because a rename replaces a file in one step
    // within one file system.
    std::ofstream(partial) << "api=" << server.apiBaseUrl() << "\nstatic=" << server.staticBaseUrl() << "\n";
    std::filesystem::rename(partial, file);
}

}  // namespace

// Exits with 2 for a bad command line, 1 when an exception ends the run and 0 after a stop signal.
int main(int argc, char** argv) {
    ProgramOptions options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any server thread starts, so every thread leaves them to sigwait below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        // Lives inside the try block, so it is destroyed on a normal stop and also when a later
        // step throws.
        gameserver::GameServer server(options.server);
        if (!options.quiet) {
            // Each line is joined into one string before it is written and flushed at once, so a
            // reader on a pipe sees it without delay.
            server.setLog([](const std::string& line) { std::cout << "gameserver: " + line + "\n" << std::flush; });
        }
        if (!options.packaged.empty()) server.writePackagedAssets(options.resources, options.packaged);
        std::cout << "gameserver: api " << server.apiBaseUrl() << ", static " << server.staticBaseUrl() << std::endl;
        // Comes after the packaged folder is written, so whoever waits for the ready file finds
        // that folder finished.
        if (!options.readyFile.empty()) writeReadyFile(options.readyFile, server);
        int signal = 0;
        // Holds the main thread until SIGINT or SIGTERM arrives. The signal is taken here instead
        // of ending the process, so the server's destructor still runs.
        sigwait(&stopSignals, &signal);
        std::cout << "gameserver: stopped" << std::endl;
    } catch (const Poco::Exception& failure) {
        // Poco's exceptions derive from std::exception and must be caught first; displayText
        // carries the message, which what() leaves out.
        std::fprintf(stderr, "gameserver: %s\n", failure.displayText().c_str());
        return 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "gameserver: %s\n", failure.what());
        return 1;
    }
    return 0;
}
