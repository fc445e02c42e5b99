#pragma once

#include "camp/KXStaticObject.h"

class KXFairy;
class KXTileMap;

// A builder hut. While busy its one builder works on one target building, shown as a small figure that flies
// there from the hut (or from beside the building) and flies home when the work ends.
class KXConstructor : public KXStaticObject, public KXCampBuilder {
public:
    static constexpr int kFairyZOrder = 10000;

    static KXConstructor* create(const KXTileData& tile) { return createKind<KXConstructor>(tile); }
    explicit KXConstructor(const KXTileData& tile) : KXStaticObject(tile) {}
    ~KXConstructor() override;

    bool init() override;
    int getMenuFlag() override { return kMenuInfo; }
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;

    // Nothing while busy; otherwise the building becomes the target and the builder goes to work. The camp map
    // only ever hands in its own buildings.
    void submitConstruction(KXCampObject* building, bool fromHut) override;
    void dispatchConstructor() override;
    void fairyMoveTo(int x, int y);
    void fairyBack();
    void freeConstruction() override;
    void fairyInvisible() override;
    KXTimeStamp getConstructionTargetTime() const override;
    // Starts buying the target's end with gems when the player can pay; answers whether it did.
    bool finishByInstanceConstruction();

    bool isBusy() const override { return m_busy; }
    KXStaticObject* getTarget() const override { return m_target; }
    KXFairy* getFairy() const { return m_fairy; }
    // Whether the builder is shown; a hut whose figure could not be made (no sheet) keeps the state alone.
    bool isFairyVisible() const { return m_fairyVisible; }

private:
    KXTileMap* parentMap() const;

    KXStaticObject* m_target = nullptr;  // owned by the camp map
    KXFairy* m_fairy = nullptr;          // retained
    bool m_busy = false;
    bool m_fairyVisible = false;
};
