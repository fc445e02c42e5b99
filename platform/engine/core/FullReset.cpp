#include "engine/core/FullReset.h"

#include "engine/core/Director.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/resource/ServiceReset.h"
#include "engine/touch/TouchDispatcher.h"

namespace engine {

void resetEngineForTesting() {
    // Scenes go first: their exit unregisters touch handlers and observers held by the services below.
    Director::destroyInstance();
    TouchDispatcher::destroyInstance();
    NodeLoaderLibrary::destroyInstance();
    LayoutReader::purgeCache();
    destroyServiceSingletons();
}

}  // namespace engine
