/*
 * Passes host events from JNI to the engine. The exported natives at the end unpack Java arguments
 * and forward to the static entries, which share one GL view and one application for the process.
 * The first surface makes both, in that order, and later surfaces only restore GL state. Touches
 * before the view exists, and pause or resume before the application exists, are dropped; a frame
 * goes straight to the director without such a check.
 */
#include "engine/jni/EngineHostEntries.h"

#include <jni.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/gl/GL.h"
#include "engine/gl/ShaderCache.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/TextureCache.h"

namespace engine {

namespace {

// A function-local static is built on first use, so a factory can be registered from another
// file's static initialiser whatever the initialisation order.
EngineHostEntries::ApplicationFactory& applicationFactory() {
    static EngineHostEntries::ApplicationFactory factory;
    return factory;
}

// Both live until the process ends, as on the phone.
GLView* s_glView = nullptr;
Application* s_application = nullptr;

// The view is retained because the pointer outlives this call, and it gets its size before the
// application runs, so launch code sees the real frame size.
void firstSurface(int width, int height) {
    s_glView = GLView::create();
    s_glView->retain();
    s_glView->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (!applicationFactory()) {
        Log::info("renderer: no application factory registered; the surface shows nothing");
        // The view is already set at this point, so the next surface counts as recreated and does
        // not ask for an application again.
        return;
    }
    s_application = applicationFactory()();
    // A factory may answer null; then there is a view but nothing runs, and pause and resume do
    // nothing.
    if (s_application) s_application->run();
}

// The order matters. The state cache describes the lost context and is forgotten first, so the
// reloads do not rely on bindings that are gone. The notification is posted after programs,
// primitives and textures have been reloaded, and the director's defaults are set last.
void surfaceRecreated() {
    gl::invalidateStateCache();
    ShaderCache::getInstance()->reloadDefaultShaders();
    gl::initPrimitives();
    TextureCache::getInstance()->reloadAllTextures();
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    Director::getInstance()->setGLDefaultValues();
}

}  // namespace

void EngineHostEntries::setApplicationFactory(ApplicationFactory factory) {
    // Replaces an earlier factory; an application that was already made is not affected.
    applicationFactory() = std::move(factory);
}

void EngineHostEntries::surfaceCreated(int width, int height) {
    // The view, not the application, tells a first surface from a later one.
    if (!s_glView) {
        firstSurface(width, height);
    } else {
        surfaceRecreated();
    }
}

GLView* EngineHostEntries::glView() {
    return s_glView;
}

void EngineHostEntries::drawFrame() {
    Director::getInstance()->mainLoop();
}

void EngineHostEntries::touchesBegin(int id, float x, float y) {
    // The view takes arrays, so a single touch is passed as arrays of length one through the
    // addresses of the parameters.
    if (s_glView) s_glView->handleTouchesBegin(1, &id, &x, &y);
}

void EngineHostEntries::touchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    if (s_glView) s_glView->handleTouchesMove(count, ids, xs, ys);
}

void EngineHostEntries::touchesEnd(int id, float x, float y) {
    if (s_glView) s_glView->handleTouchesEnd(1, &id, &x, &y);
}

void EngineHostEntries::touchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    if (s_glView) s_glView->handleTouchesCancel(count, ids, xs, ys);
}

void EngineHostEntries::pause() {
    if (s_application) s_application->applicationDidEnterBackground();
}

void EngineHostEntries::resume() {
    if (s_application) s_application->applicationWillEnterForeground();
}

void EngineHostEntries::resetForTesting() {
    // The application goes before the view it ran with. The registered factory stays, so the next
    // first surface can make an application again.
    delete s_application;
    s_application = nullptr;
    safeRelease(s_glView);
}

}  // namespace engine

// --- The natives of org.tinyengine.lib.EngineHost ---

namespace {

// The touches of one host event from its three parallel arrays; empty when the arrays disagree.
struct HostTouches {
    std::vector<jint> ids;
    std::vector<jfloat> xs;
    std::vector<jfloat> ys;
};

// Copies the arrays into vectors, so no Java array stays pinned and nothing has to be released. A
// null array gives the empty result as well.
HostTouches readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    HostTouches touches;
    if (!ids || !xs || !ys) return touches;
    const jsize count = env->GetArrayLength(ids);
    // Compared before copying, since reading a region past an array's end raises a Java exception.
    // With 2 ids and 1 x the whole event is dropped rather than cut to one touch.
    if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count) return touches;
    touches.ids.resize(static_cast<std::size_t>(count));
    touches.xs.resize(static_cast<std::size_t>(count));
    touches.ys.resize(static_cast<std::size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, touches.ids.data());
    env->GetFloatArrayRegion(xs, 0, count, touches.xs.data());
    env->GetFloatArrayRegion(ys, 0, count, touches.ys.data());
    return touches;
}

// Valid for all three vectors, as readTouches fills them to the same length or not at all.
int countOf(const HostTouches& touches) {
    return static_cast<int>(touches.ids.size());
}

}  // namespace

extern "C" {

// The VM finds these natives by exported name, so the C linkage and the exact spelling of package,
// class and method are part of the contract with the Java class. The jclass parameter marks them
// as static natives.
JNIEXPORT void JNICALL Java_org_tinyengine_lib_EngineHost_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    engine::EngineHostEntries::surfaceCreated(width, height);
}

JNIEXPORT void JNICALL Java_org_tinyengine_lib_EngineHost_nativeRender(JNIEnv*, jclass) {
    engine::EngineHostEntries::drawFrame();
}

JNIEXPORT void JNICALL Java_org_tinyengine_lib_EngineHost_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x,
                                                                             jfloat y) {
    engine::EngineHostEntries::touchesBegin(id, x, y);
}

JNIEXPORT void JNICALL Java_org_tinyengine_lib_EngineHost_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                            jfloatArray xs, jfloatArray ys) {
    const HostTouches touches = readTouches(env, ids, xs, ys);
    // Covers both an event without touches and one whose arrays were rejected.
    if (countOf(touches) > 0) {
        engine::EngineHostEntries::touchesMove(countOf(touches), touches.ids.data(), touches.xs.data(),
                                               touches.ys.data());
    }
}

JNIEXPORT void JNICALL Java_org_tinyengine_lib_EngineHost_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                           jfloat y) {
    engine::EngineHostEntries::touchesEnd(id, x, y);
}

JNIEXPORT void JNICALL Java_org_tinyengine_lib_EngineHost_nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids,
                                                                              jfloatArray xs, jfloatArray ys) {
    const HostTouches touches = readTouches(env, ids, xs, ys);
    // Same rule as for moves: a rejected or empty cancel does not reach the view.
    if (countOf(touches) > 0) {
        engine::EngineHostEntries::touchesCancel(countOf(touches), touches.ids.data(), touches.xs.data(),
                                                 touches.ys.data());
    }
}

JNIEXPORT void JNICALL Java_org_tinyengine_lib_EngineHost_nativeOnPause(JNIEnv*, jclass) {
    engine::EngineHostEntries::pause();
}

JNIEXPORT void JNICALL Java_org_tinyengine_lib_EngineHost_nativeOnResume(JNIEnv*, jclass) {
    engine::EngineHostEntries::resume();
}

}  // extern "C"
