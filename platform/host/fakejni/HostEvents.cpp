#include "fakejni/HostEvents.h"

#include <dlfcn.h>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/jni/JniHelper.h"
#include "engine/node/Node.h"
#include "engine/ui/EditBox.h"

namespace fakejni {

namespace {

const char* const kEmberfall = "Java_com_brightmoor_emberfall_Emberfall_";
const char* const kBilling = "Java_com_brightmoor_emberfall_KXBillingCallback_";

using VoidEntry = void(JNIEnv*, jclass);
using IntEntry = void(JNIEnv*, jclass, jint);
using TextEntry = void(JNIEnv*, jclass, jstring);
using TextIntEntry = void(JNIEnv*, jclass, jstring, jint);
using TextPairToTextEntry = jstring(JNIEnv*, jclass, jstring, jstring);
using TouchEntry = void (engine::GLView::*)(int, const int[], const float[], const float[]);

void deliverTouch(TouchEntry entry, int id, const engine::Point& viewPixels) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    const float xs[] = {viewPixels.x};
    const float ys[] = {viewPixels.y};
    (view->*entry)(1, &id, xs, ys);
}

}  // namespace

HostEvents::HostEvents(JNIEnv* env, SymbolResolver resolver) : m_env(env), m_resolver(std::move(resolver)) {
    if (!m_resolver) m_resolver = [](const char* symbol) { return dlsym(RTLD_DEFAULT, symbol); };
}

// The natives are static methods: their class argument is not used by the library, and is null here.
template <typename Function>
Function* HostEvents::entry(const char* prefix, const char* name) const {
    return reinterpret_cast<Function*>(m_resolver((std::string(prefix) + name).c_str()));
}

bool HostEvents::voidEntry(const char* prefix, const char* name) {
    auto* function = entry<VoidEntry>(prefix, name);
    if (function) function(m_env, nullptr);
    return function != nullptr;
}

bool HostEvents::intEntry(const char* prefix, const char* name, int value) {
    auto* function = entry<IntEntry>(prefix, name);
    if (function) function(m_env, nullptr, value);
    return function != nullptr;
}

bool HostEvents::textEntry(const char* prefix, const char* name, const std::string& text) {
    auto* function = entry<TextEntry>(prefix, name);
    if (!function) return false;
    engine::JniLocalRefs refs(m_env);
    function(m_env, nullptr, refs.newString(text));
    return true;
}

bool HostEvents::backButton() {
    return voidEntry(kEmberfall, "backButtonPushed");
}

bool HostEvents::pressBackKey() {
    if (engine::EditBox* editing = engine::EditBox::editingBox()) editing->endEditing();
    return backButton();
}

bool HostEvents::movieEnded() {
    return voidEntry(kEmberfall, "endPlayMovie");
}

bool HostEvents::webViewClosed() {
    return voidEntry(kEmberfall, "closeWebViewCallback");
}

bool HostEvents::linkAccountResult(int code) {
    return intEntry(kEmberfall, "linkAccountResult", code);
}

bool HostEvents::migrateAccountResult(int code) {
    return intEntry(kEmberfall, "migrateAccountResult", code);
}

bool HostEvents::pushKey(const std::string& key) {
    return textEntry(kEmberfall, "logRemoteNotification", key);
}

bool HostEvents::stopNotice() {
    return voidEntry(kEmberfall, "notifyOnStop");
}

std::optional<std::string> HostEvents::apiLog(const std::string& uri, const std::string& body) {
    auto* function = entry<TextPairToTextEntry>(kEmberfall, "apiLog");
    if (!function) return std::nullopt;
    engine::JniLocalRefs refs(m_env);
    jstring signature = refs.adopt(function(m_env, nullptr, refs.newString(uri), refs.newString(body)));
    return engine::JniHelper::jstringToString(m_env, signature);
}

bool HostEvents::billingGetItem(const std::string& item) {
    return textEntry(kBilling, "onResultGetItem", item);
}

bool HostEvents::billingSuccess(const std::string& receipt) {
    return textEntry(kBilling, "onResultSuccess", receipt);
}

bool HostEvents::billingCancel() {
    return voidEntry(kBilling, "onResultCancel");
}

bool HostEvents::billingFailure(const std::string& message, int code) {
    auto* function = entry<TextIntEntry>(kBilling, "onResultFailure");
    if (!function) return false;
    engine::JniLocalRefs refs(m_env);
    function(m_env, nullptr, refs.newString(message), code);
    return true;
}

bool HostEvents::billingRecover() {
    return voidEntry(kBilling, "onResultRecover");
}

void HostEvents::touchDown(int id, const engine::Point& viewPixels) {
    deliverTouch(&engine::GLView::handleTouchesBegin, id, viewPixels);
}

void HostEvents::touchMove(int id, const engine::Point& viewPixels) {
    deliverTouch(&engine::GLView::handleTouchesMove, id, viewPixels);
}

void HostEvents::touchUp(int id, const engine::Point& viewPixels) {
    deliverTouch(&engine::GLView::handleTouchesEnd, id, viewPixels);
}

void HostEvents::tap(int id, const engine::Point& viewPixels) {
    touchDown(id, viewPixels);
    touchUp(id, viewPixels);
}

engine::Point HostEvents::viewPixelsOf(const engine::Node* designRoot, const engine::Point& designPoint) {
    const engine::Point world = designRoot ? designRoot->convertToWorldSpace(designPoint) : designPoint;
    return engine::Director::getInstance()->convertToUI(world);
}

void HostEvents::spendInBackground(double seconds) {
    engine::EngineHostEntries::pause();
    engine::Director::getInstance()->advanceClockOnly(seconds);
    engine::EngineHostEntries::resume();
}

}  // namespace fakejni
