#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The packaged assets without their story scripts, in place of them on the search paths for the scope's life:
// screens whose flows open a story take their no-story path, as a build without the scripts would.
class ScopedStorylessResources {
public:
    ScopedStorylessResources();
    ~ScopedStorylessResources();
    ScopedStorylessResources(const ScopedStorylessResources&) = delete;
    ScopedStorylessResources& operator=(const ScopedStorylessResources&) = delete;

    // A folder of links to every packaged asset but the scripts, made once per process.
    static const std::string& folder();

private:
    std::vector<std::string> m_previous;
};

}  // namespace testsupport
