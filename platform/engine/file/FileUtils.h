#pragma once

#include <set>
#include <string>
#include <vector>

namespace engine {

// Finds and reads files. A relative name is looked up under each search path in order; an entry may be
// absolute or relative to the resource root (the packaged assets). The game puts the writable path first and
// the cache path second, so downloaded files shadow packaged ones.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The packaged assets; also the only search path until the search paths are set.
    void setResourceRoot(const std::string& path);
    const std::string& getResourceRoot() const { return m_resourceRoot; }

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);

    // Both end in "/" (added when missing); set by the host, the runner or a test.
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return m_writablePath; }
    void setCachePath(const std::string& path);
    const std::string& getCachePath() const { return m_cachePath; }

    // An absolute name as it is; otherwise the first search path holding it; when none does, the name unchanged.
    std::string fullPathForFilename(const std::string& name) const;
    static bool isAbsolutePath(const std::string& path);

    // Empty when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    // The whole file through the search path; false when it is missing or cannot be read.
    bool readFile(const std::string& name, std::string& contents) const;

    // A regular file, by absolute name or through the search path. A name in the virtual image registry
    // counts as a file, so code that probes for images finds the images a test registered.
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    // Creates every missing level; true when the directory exists afterwards.
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;

    // Test hook: reads of this name (as given, or its full path) fail as if the file could not be read.
    void setReadFailure(const std::string& name, bool failing);

private:
    std::string searchRoot(const std::string& entry) const;

    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    bool m_searchPathsSet = false;
    std::string m_writablePath;
    std::string m_cachePath;
    std::set<std::string> m_failingReads;
};

}  // namespace engine
