/*
 * Carries one story event's layer, number and name to its listeners, with nothing to change after
 * creation.
 */
#pragma once

#include <string>

#include "engine/base/Ref.h"

class KXStoryLayer;

// What a story's `event` tag posts with "StoryEvent".
class KXStoryEventObject : public engine::Ref {
public:
    static KXStoryEventObject* create(KXStoryLayer* layer, int value, const std::string& name);

    KXStoryLayer* getStoryLayer() const { return m_layer; }
    int getValue() const { return m_value; }
    const std::string& getName() const { return m_name; }

private:
    KXStoryEventObject(KXStoryLayer* layer, int value, std::string name)
        : m_layer(layer), m_value(value), m_name(std::move(name)) {}

    // Not retained here, so the event by itself does not keep the layer alive.
    KXStoryLayer* m_layer;
    int m_value;
    std::string m_name;
};
