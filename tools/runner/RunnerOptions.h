#pragma once

#include <string>

namespace runner {

// What the host application would decide: the window, where the packaged assets are, where the game may
// write, and how long and how fast frames run.
struct RunnerOptions {
    int width = 1280;
    int height = 720;
    std::string resources;
    std::string writable;  // default: ~/.emberfall
    double seconds = 5.0;
    bool fast = false;  // frames back to back on a manual clock instead of 60 a second in real time
    bool help = false;
};

// Fills options from the command line; false with a message on a bad argument.
bool parseOptions(int argc, char** argv, RunnerOptions& options, std::string& error);
std::string usage();

}  // namespace runner
