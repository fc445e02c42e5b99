#pragma once

#include <jni.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace fakejni {

// The host's side of the events it delivers to the library, for the runner and the tests: each calls the
// library's exported native entry with the given environment, as the host's Java code would. An entry the
// library does not export is reported as not delivered (false or empty).
class HostEvents {
public:
    // Finds an exported entry by its symbol name; the default looks through every loaded library.
    using SymbolResolver = std::function<void*(const char* symbol)>;

    explicit HostEvents(JNIEnv* env, SymbolResolver resolver = SymbolResolver());

    bool backButton();
    // The phone's back key: like the keyboard it closes, it first ends the editing of the field being edited
    // (its delegate hears "editing ended"), then delivers backButton(). Tests and the runner press this one.
    bool pressBackKey();
    bool movieEnded();
    bool webViewClosed();
    bool linkAccountResult(int code);
    bool migrateAccountResult(int code);
    bool pushKey(const std::string& key);
    bool stopNotice();
    // The request signature the library makes for that URI and body.
    std::optional<std::string> apiLog(const std::string& uri, const std::string& body);

    bool billingGetItem(const std::string& item);
    bool billingSuccess(const std::string& receipt);
    bool billingCancel();
    bool billingFailure(const std::string& message, int code);
    bool billingRecover();

    // One finger as the host's view reports it: view pixels (y down) and the host's pointer id. Several ids may
    // be down at once. Nothing happens before the director has a GL view.
    static void touchDown(int id, const engine::Point& viewPixels);
    static void touchMove(int id, const engine::Point& viewPixels);
    static void touchUp(int id, const engine::Point& viewPixels);
    static void tap(int id, const engine::Point& viewPixels);
    // Where a point of a design space lies in view pixels: the point is in `designRoot`'s own space, so the
    // root's scale and offsets (the game's fit of its design area into the window) are applied.
    static engine::Point viewPixelsOf(const engine::Node* designRoot, const engine::Point& designPoint);

    // The activity goes to the background for that long (time passes, no frame runs) and comes back.
    static void spendInBackground(double seconds);

private:
    template <typename Function>
    Function* entry(const char* prefix, const char* name) const;
    bool voidEntry(const char* prefix, const char* name);
    bool intEntry(const char* prefix, const char* name, int value);
    bool textEntry(const char* prefix, const char* name, const std::string& text);

    JNIEnv* m_env;
    SymbolResolver m_resolver;
};

}  // namespace fakejni
