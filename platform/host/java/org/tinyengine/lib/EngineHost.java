package org.tinyengine.lib;

/**
 * The engine's class on the host side: the renderer and the activity hand the engine its surface, frames,
 * touches and pauses through its native methods; the engine calls its static methods.
 */
public final class EngineHost {
    private static int preferenceResets;

    private EngineHost() {}

    /** Loads a native library the way the host does, running its JNI_OnLoad. */
    public static void loadLibrary(String path) {
        System.load(path);
    }

    // --- Called by the engine ---

    /** Clears the preference storage behind the engine's key-value store. */
    public static synchronized void resetPreferences() {
        ++preferenceResets;
    }

    public static synchronized int preferenceResetCount() {
        return preferenceResets;
    }

    // --- The engine's native entry points ---

    /** Each time the GL surface is created, with its size in pixels. */
    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    // --- The renderer's side ---

    public static void onSurfaceCreated(int width, int height) {
        nativeInit(width, height);
    }
}
