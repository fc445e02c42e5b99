#pragma once

#include "story/KXLayerColorVC.h"
#include "story/KXStoryTagResponder.h"

// The story's full-screen tint: one colour per corner, or one for all, and timed changes of colour and opacity.
class KXStoryOverlay : public KXStoryTagResponder {
public:
    explicit KXStoryOverlay(KXLayerColorVC* layer);
    ~KXStoryOverlay() override;

    KXLayerColorVC* getLayer() const { return m_layer; }
    const KXLayerColorVC::VertexColors& getColors() const { return m_colors; }

private:
    void setCorner(int corner, const std::string& value);
    void setColor(const std::string& value);
    void change(const std::string& value);

    KXLayerColorVC* m_layer;
    KXLayerColorVC::VertexColors m_colors;
};
