#include "support/StorylessResources.h"

#include <unistd.h>

#include <filesystem>

#include "engine/file/FileUtils.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

bool isStoryScript(const std::string& name) {
    return name.compare(0, 3, "st_") == 0 && name.size() > 3 && name.compare(name.size() - 3, 3, ".ls") == 0;
}

std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Removes the links (never what they point to) when the process ends.
struct LinkFolder {
    LinkFolder() : path(fs::temp_directory_path() / ("emberfall-storyless-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
        for (const fs::directory_entry& entry : fs::directory_iterator(EMBERFALL_RESOURCES_DIR)) {
            const std::string name = entry.path().filename().string();
            if (!isStoryScript(name)) fs::create_symlink(fs::absolute(entry.path()), path / name);
        }
    }
    ~LinkFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

}  // namespace

const std::string& ScopedStorylessResources::folder() {
    static const LinkFolder links;
    static const std::string text = links.path.string() + "/";
    return text;
}

ScopedStorylessResources::ScopedStorylessResources() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    m_previous = files->getSearchPaths();
    std::vector<std::string> paths = m_previous;
    for (std::string& path : paths) {
        if (withoutSlash(path) == withoutSlash(EMBERFALL_RESOURCES_DIR)) path = folder();
    }
    files->setSearchPaths(paths);
}

ScopedStorylessResources::~ScopedStorylessResources() {
    engine::FileUtils::getInstance()->setSearchPaths(m_previous);
}

}  // namespace testsupport
