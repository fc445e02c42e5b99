#include "engine/core/FullReset.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/gl/GL.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Node.h"
#include "engine/resource/ServiceReset.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/MessageBox.h"

namespace engine {

void resetEngineForTesting() {
    // Scenes go first: their exit unregisters touch handlers and observers held by the services below.
    Director::destroyInstance();
    TouchDispatcher::destroyInstance();
    NodeLoaderLibrary::destroyInstance();
    LayoutReader::purgeCache();
    destroyServiceSingletons();
    // Settings a test may have changed go back to what a fresh process has.
    DrawLog::setEnabled(true);
    Log::setSink(nullptr);
    Random::unseed();
    Node::resetNodeIdsForTesting();
    gl::resetForTesting();
    MessageBoxRecorder::clear();
    Application::setCurrentLanguageForTesting(kLanguageJapanese);
}

}  // namespace engine
