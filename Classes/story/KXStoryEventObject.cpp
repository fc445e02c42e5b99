/*
 * Hands out an autoreleased event, so a listener that wants to keep it must retain it.
 */
#include "story/KXStoryEventObject.h"

KXStoryEventObject* KXStoryEventObject::create(KXStoryLayer* layer, int value, const std::string& name) {
    auto* event = new KXStoryEventObject(layer, value, name);
    event->autorelease();
    return event;
}
