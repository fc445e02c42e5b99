#pragma once

#include <string>

namespace testsupport {

// A fresh directory under the system's temporary path, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    // path() joined with a relative name.
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

}  // namespace testsupport
