#pragma once

#include "camp/KXStaticObject.h"

// A builder hut. While busy its builder works on one target building.
class KXConstructor : public KXStaticObject, public KXCampBuilder {
public:
    static KXConstructor* create(const KXTileData& tile) { return createKind<KXConstructor>(tile); }
    explicit KXConstructor(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo; }

    // Nothing while busy; otherwise the building becomes the target and the builder goes to work. The camp map
    // only ever hands in its own buildings.
    void submitConstruction(KXCampObject* building, bool fromHut) override;
    void dispatchConstructor() override;
    void freeConstruction() override;
    void fairyInvisible() override;
    KXTimeStamp getConstructionTargetTime() const override;

    bool isBusy() const override { return m_busy; }
    KXStaticObject* getTarget() const override { return m_target; }
    bool isFairyVisible() const { return m_fairyVisible; }

private:
    KXStaticObject* m_target = nullptr;  // owned by the camp map
    bool m_busy = false;
    bool m_fairyVisible = false;
};
