#pragma once

// The engine's own class on the host side. The host's renderer and activity reach the engine through its
// native methods (the Java_org_tinyengine_lib_EngineHost_* entries, whose names follow from this class path),
// and the engine calls its static methods.
namespace engine::enginehost {

constexpr const char* kClassPath = "org/tinyengine/lib/EngineHost";

// Clears the host's preference storage behind the engine's key-value store.
constexpr const char* kResetPreferences = "resetPreferences";
constexpr const char* kResetPreferencesSignature = "()V";

}  // namespace engine::enginehost
