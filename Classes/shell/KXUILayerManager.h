#pragma once

#include <deque>

class KXUILayer;

// The panel stack of a screen's main layer. Panel n (from 1) is a child of the target at z-order 10 n; the
// target is disabled while the stack holds panels pushed on it and enabled again when the stack empties. The
// stack retains its panels; the target is not retained.
class KXUILayerManager {
public:
    KXUILayerManager() = default;
    // Forgets the target first, so that clearing the stack does not enable it.
    ~KXUILayerManager();
    KXUILayerManager(const KXUILayerManager&) = delete;
    KXUILayerManager& operator=(const KXUILayerManager&) = delete;

    // Drops the panels silently, then takes the new target.
    void setTarget(KXUILayer* target);
    KXUILayer* getTarget() const { return m_target; }

    // Only the new top is attached: the previous top leaves the target but stays in the stack.
    void pushUILayer(KXUILayer* panel, bool withSound);
    // The panels below stay attached and visible.
    void pushUILayerRemainParent(KXUILayer* panel, bool withSound);
    void popUILayer(bool withSound);
    void clearUI(bool withSound);

    KXUILayer* getTopUILayer() const;
    std::size_t size() const { return m_stack.size(); }
    bool contains(const KXUILayer* panel) const;

private:
    static constexpr int kZOrderStep = 10;

    // Takes the top off the stack and the target; the sound and re-attaching are the caller's.
    void popTop();
    static void dropPanel(KXUILayer* panel);

    KXUILayer* m_target = nullptr;
    std::deque<KXUILayer*> m_stack;
};
