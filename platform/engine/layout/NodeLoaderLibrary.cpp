/*
 * Holds one retained loader per class name for the layout readers to look up. The constructor and
 * purge() both fill the map from the engine's factories, while clear() gives back the references
 * taken by registerLoader().
 */
#include "engine/layout/NodeLoaderLibrary.h"

#include "engine/layout/EngineLoaders.h"
#include "engine/layout/NodeLoader.h"

namespace engine {

namespace {
NodeLoaderLibrary* s_instance = nullptr;
}

NodeLoaderLibrary* NodeLoaderLibrary::getInstance() {
    // Created on first use, without a lock. After destroyInstance() the next call builds a fresh
    // library with only the engine's loaders.
    if (!s_instance) s_instance = new NodeLoaderLibrary();
    return s_instance;
}

void NodeLoaderLibrary::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

NodeLoaderLibrary::NodeLoaderLibrary() {
    registerEngineLoaders();
}

NodeLoaderLibrary::~NodeLoaderLibrary() {
    clear();
}

void NodeLoaderLibrary::registerLoader(const std::string& className, NodeLoader* loader) {
    if (!loader) return;
    // Retained before the old entry is released, so registering the same loader again under its
    // name cannot destroy it.
    loader->retain();
    auto [entry, inserted] = m_loaders.emplace(className, loader);
    if (!inserted) {
        entry->second->release();
        entry->second = loader;
    }
}

void NodeLoaderLibrary::unregisterLoader(const std::string& className) {
    auto found = m_loaders.find(className);
    if (found == m_loaders.end()) return;
    found->second->release();
    m_loaders.erase(found);
}

NodeLoader* NodeLoaderLibrary::getLoader(const std::string& className) const {
    auto found = m_loaders.find(className);
    // The caller gets no reference of its own.
    return found == m_loaders.end() ? nullptr : found->second;
}

void NodeLoaderLibrary::purge() {
    clear();
    registerEngineLoaders();
}

void NodeLoaderLibrary::clear() {
    for (auto& [name, loader] : m_loaders) loader->release();
    m_loaders.clear();
}

void NodeLoaderLibrary::registerEngineLoaders() {
    for (const auto& [name, make] : engineLoaderFactories()) registerLoader(name, make());
}

}  // namespace engine
