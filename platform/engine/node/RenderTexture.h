#pragma once

#include "engine/node/DrawLog.h"
#include "engine/node/Node.h"
#include "engine/resource/Texture2D.h"

namespace engine {

class Sprite;

// An off-screen target. It keeps no pixels: what is visited between begin() and end() goes into the render
// texture's own draw log (kept until the next clear), not the screen's. Its sprite shows a texture of the
// target's size whose content is, by the usual convention, upside down; callers flip it.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    static RenderTexture* create(int width, int height, PixelFormat format);
    ~RenderTexture() override;
    // False for a size of zero, and while creation failure is forced.
    bool initWithWidthAndHeight(int width, int height, PixelFormat format);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Empties the content (the log) and records the clear.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return m_drawing; }

    Sprite* getSprite() const { return m_sprite; }
    const DrawLog& getDrawLog() const { return m_log; }

    void visit() override;

    // Test hook: creation fails (as when the device refuses the frame buffer) until switched off.
    static void setCreationFailure(bool failing);

private:
    DrawLog m_log;
    Sprite* m_sprite = nullptr;
    bool m_drawing = false;
};

}  // namespace engine
