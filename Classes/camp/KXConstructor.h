#pragma once

#include "camp/KXStaticObject.h"

// A builder hut. While busy its builder works on one target building.
class KXConstructor : public KXStaticObject {
public:
    explicit KXConstructor(const KXTileData& tile) : KXStaticObject(tile) {}

    // Nothing while busy; otherwise the building becomes the target and the builder goes to work.
    void submitConstruction(KXStaticObject* building, bool fromHut);
    void dispatchConstructor();
    void freeConstruction();
    void fairyInvisible();
    // When the target's work ends; now when idle.
    KXTimeStamp getConstructionTargetTime() const;

    bool isBusy() const { return m_busy; }
    KXStaticObject* getTarget() const { return m_target; }
    bool isFairyVisible() const { return m_fairyVisible; }

private:
    KXStaticObject* m_target = nullptr;  // owned by the camp map
    bool m_busy = false;
    bool m_fairyVisible = false;
};
