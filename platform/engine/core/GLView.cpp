/*
 * Holds the window's pixel size and relays the host's touches unchanged to one sink that all views
 * share.
 */
#include "engine/core/GLView.h"

namespace engine {

namespace {
// Plain pointer without a retain: it must be reset to null before the sink is destroyed.
TouchInputSink* g_sink = nullptr;
}  // namespace

GLView* GLView::create() {
    auto* view = new GLView();
    // The caller must retain the view to keep it past the next pool drain, as
    // Director::setOpenGLView does.
    view->autorelease();
    return view;
}

void GLView::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
}

void GLView::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    if (g_sink) g_sink->touchesBegan(count, ids, xs, ys);
}

void GLView::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    if (g_sink) g_sink->touchesMoved(count, ids, xs, ys);
}

void GLView::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    if (g_sink) g_sink->touchesEnded(count, ids, xs, ys);
}

void GLView::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    if (g_sink) g_sink->touchesCancelled(count, ids, xs, ys);
}

void GLView::setTouchInputSink(TouchInputSink* sink) {
    g_sink = sink;
}

TouchInputSink* GLView::touchInputSink() {
    return g_sink;
}

}  // namespace engine
