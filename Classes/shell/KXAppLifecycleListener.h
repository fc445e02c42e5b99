#pragma once

// A screen that wants to hear of the application going to the background and coming back. Only the listener on
// top of the running root scene's stack is told; a screen pushes itself while it is in the scene.
class KXAppLifecycleListener {
public:
    virtual ~KXAppLifecycleListener() {}

    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;

    // On the running root scene's stack; nothing when no root scene runs.
    void pushToRootScene();
    void popFromRootScene();
};
