/*
 * Gives layout tests a common fixture and a way to name an object's actual class. The constructor
 * sets the search paths before any layout is read, and the destructor clears global engine state
 * so that tests stay independent.
 */
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/CoreTestSupport.h"
#include "engine/core/FullReset.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "shell/LayoutLoader.h"
#include "support/EngineTest.h"

namespace layouttest {

// Falls back to the raw type name if demangling fails. __cxa_demangle allocates with malloc, so
// the buffer must go to free.
inline std::string dynamicClassName(const void* object, const std::type_info& type) {
    if (!object) return "(null)";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : type.name();
}

template <typename T>
std::string classOf(const T* object) {
    // typeid sees the derived class only when T has virtual functions.
    return object ? dynamicClassName(object, typeid(*object)) : "(null)";
}

// The game's layout classes registered as at launch, a running scene, texts and layouts of the test's own in a
// temporary directory searched before the packaged assets.
class LayoutTest : public testsupport::EngineTest {
protected:
    LayoutTest() {
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        m_scene = engine::Scene::create();
        runScene(m_scene);
    }
    ~LayoutTest() override {
        engine::Image::clearVirtualImages();
        coretest::CoreEnvironment::purge();
        engine::resetEngineForTesting();
    }

    // Takes the name without its extension, which is appended here.
    void writeLayout(const std::string& name, const std::string& json) const {
        m_env.write(name + engine::LayoutReader::kExtension, json);
    }

    coretest::CoreEnvironment m_env;
    engine::Scene* m_scene = nullptr;
};

}  // namespace layouttest
