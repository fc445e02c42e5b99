#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"

// What every target shares: a scratch directory that is both the writable path and the only search path, so
// that a parser which reads a named file reads the fuzzer's bytes, and nothing outside is ever touched.
namespace fuzzsupport {

inline const std::string& scratchDirectory() {
    static const std::string directory = [] {
        const char* base = std::getenv("EMBERFALL_FUZZ_SCRATCH");
        std::filesystem::path path = base ? base : std::filesystem::temp_directory_path().string();
        path /= "emberfall-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
        std::string text = path.string() + "/";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(text);
        files->setWritablePath(text);
        files->setSearchPaths({text});
        return text;
    }();
    return directory;
}

inline std::string text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void writeScratchFile(const std::string& name, const std::string& bytes) {
    std::ofstream(scratchDirectory() + name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace fuzzsupport
