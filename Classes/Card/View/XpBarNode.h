#pragma once

#include "engine/base/Color.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class ProgressTimer;
}

// An experience bar read from the layout "XpBarNode": the experience gathered inside the level over what a pending
// gain would add, on a framed back that fills the node.
class XpBarNode : public engine::Node, public engine::LayoutNodeLoadedListener {
public:
    static constexpr float kFrontWidth = 397.0f;
    static constexpr float kFrontHeight = 22.0f;
    // Room between the back's edges and the bars, both directions together.
    static constexpr float kBorder = 12.0f;

    static XpBarNode* create() { return engine::createWithInit<XpBarNode>(); }

    // Builds the bars at the node's size.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // The current bar at current / span, the gain bar at (current + gain) / span; both stay within the bar, and
    // a span of 0 (or a gain of 0 for the gain bar) shows nothing.
    void setValue(int current, int span, int gain);
    void setBarColor(const engine::Color3B& colour);

    engine::ProgressTimer* getCurrentBar() const { return m_currentBar; }
    engine::ProgressTimer* getGainBar() const { return m_gainBar; }

private:
    engine::ProgressTimer* addBar(const engine::Color3B& colour);

    engine::ProgressTimer* m_currentBar = nullptr;
    engine::ProgressTimer* m_gainBar = nullptr;
};

KX_LAYOUT_LOADER(XpBarNodeLoader, XpBarNode, engine::NodeLoader)
