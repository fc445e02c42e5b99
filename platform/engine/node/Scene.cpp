/*
 * Sizes a scene from the director's window size, read once in init(), so that size must be known
 * before a scene is created.
 */
#include "engine/node/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    return createWithInit<Scene>();
}

Scene::Scene() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
