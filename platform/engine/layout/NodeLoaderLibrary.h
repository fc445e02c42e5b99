#pragma once

#include <map>
#include <string>

namespace engine {

class NodeLoader;

// The process-wide map from a layout class name to its loader. Registering a name again replaces its loader.
// The engine's own classes are registered from the start (and again after a purge).
class NodeLoaderLibrary {
public:
    static NodeLoaderLibrary* getInstance();
    static void destroyInstance();

    // Retains the loader.
    void registerLoader(const std::string& className, NodeLoader* loader);
    void unregisterLoader(const std::string& className);
    NodeLoader* getLoader(const std::string& className) const;
    // Drops every loader, then registers the engine's own again.
    void purge();
    std::size_t count() const { return m_loaders.size(); }

private:
    NodeLoaderLibrary();
    ~NodeLoaderLibrary();
    void clear();
    void registerEngineLoaders();

    std::map<std::string, NodeLoader*> m_loaders;
};

}  // namespace engine
