#include "engine/node/ClippingNode.h"

#include <cstdio>

#include "engine/node/DrawLog.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (node->init(stencil)) return static_cast<ClippingNode*>(node->autorelease());
    delete node;
    return nullptr;
}

ClippingNode::~ClippingNode() {
    safeRelease(m_stencil);
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return Node::init();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    if (m_stencil && isRunning()) m_stencil->onExit();
    assignRetained(m_stencil, stencil);
    if (m_stencil && isRunning()) m_stencil->onEnter();
}

// The stencil is not a child, but it lives and runs its actions with the clipping node.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil) m_stencil->onEnter();
}

void ClippingNode::onExit() {
    if (m_stencil) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit() {
    if (!isVisible()) return;
    ModelViewStack::push();
    transform();
    drawSelf();
    if (m_stencil && DrawLog::isEnabled()) recordStencil();
    // Index loop: a child's visit may change the children; what it adds waits for the next frame.
    const auto& children = getChildren();
    for (std::size_t i = 0, n = children.size(); i < n && i < children.size(); ++i) children[i]->visit();
    ModelViewStack::pop();
}

void ClippingNode::recordStencil() {
    DrawLog stencilLog;
    DrawLog::push(&stencilLog);
    m_stencil->visit();
    DrawLog::pop();
    char mode[64];
    std::snprintf(mode, sizeof mode, "clip alphaThreshold=%g inverted=%d", m_alphaThreshold, m_inverted ? 1 : 0);
    DrawLog::current().addCall(mode);
    for (const std::string& stencil : stencilLog.summary()) DrawLog::current().addCall("stencil " + stencil);
}

}  // namespace engine
