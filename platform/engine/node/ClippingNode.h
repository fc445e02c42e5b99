#pragma once

#include "engine/node/Node.h"

namespace engine {

// Shows its children only where its stencil node draws (or, inverted, where it does not), counting stencil
// pixels whose alpha is above the threshold. Headless: the clipping node's draw record lists what the stencil
// drew ("stencil <record>") with the threshold and the inversion; then its children draw in child order.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return m_stencil; }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    bool isInverted() const { return m_inverted; }
    void setInverted(bool inverted) { m_inverted = inverted; }

    void onEnter() override;
    void onExit() override;
    void visit() override;

private:
    void recordStencil();

    Node* m_stencil = nullptr;
    float m_alphaThreshold = 1.0f;
    bool m_inverted = false;
};

}  // namespace engine
