#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// Where the host's raw touches go: the touch dispatcher installs one.
class TouchInputSink {
public:
    virtual ~TouchInputSink() = default;
    // ids and positions in view pixels (y down), count entries each.
    virtual void touchesBegan(int count, const int ids[], const float xs[], const float ys[]) = 0;
    virtual void touchesMoved(int count, const int ids[], const float xs[], const float ys[]) = 0;
    virtual void touchesEnded(int count, const int ids[], const float xs[], const float ys[]) = 0;
    virtual void touchesCancelled(int count, const int ids[], const float xs[], const float ys[]) = 0;
};

// The window: its size in pixels and the entry for the host's touches. No design-resolution policy: fitting
// the game's design area into the window is the game's business.
class GLView : public Ref {
public:
    static GLView* create();

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    // Touches are handed on synchronously; without a sink they are dropped.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);

    // Not owned; null removes it.
    static void setTouchInputSink(TouchInputSink* sink);
    static TouchInputSink* touchInputSink();

private:
    Size m_frameSize;
};

}  // namespace engine
