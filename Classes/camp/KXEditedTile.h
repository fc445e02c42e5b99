#pragma once

#include "camp/KXBaseCampTouchResponder.h"
#include "camp/KXMapObject.h"
#include "camp/KXTileMap.h"
#include "core/KXBuildingType.h"
#include "engine/node/Sprite.h"

namespace engine {
class Touch;
}  // namespace engine

class KXPrimitiveNode;
class KXStaticObject;

// The overlay over a building being moved: a copy of its picture on a grid that is green where the building fits
// and red where it does not, with four arrows and the attack range. The building itself stays hidden under it
// until the overlay lets it go.
class KXEditedTile : public KXMapObject, public KXBaseCampTouchResponder {
public:
    enum Flag { kFlagSelected = 1, kFlagDragging = 2, kFlagValid = 4 };
    static constexpr int kFrameTag = 11;
    static constexpr int kArrowTag = 22;
    static constexpr int kIconZOrder = 200;
    static inline const engine::Color3B kValidColor{0, 255, 0};
    static inline const engine::Color3B kInvalidColor{255, 0, 0};

    static KXEditedTile* create(KXBaseCampMap* map) { return createOverlay<KXEditedTile>(map); }
    explicit KXEditedTile(KXBaseCampMap* map);
    ~KXEditedTile() override;

    virtual void updateTileCoord(int x, int y);
    virtual void updateTileCoord(const engine::Point& tile) {
        updateTileCoord(static_cast<int>(tile.x), static_cast<int>(tile.y));
    }
    virtual bool isSelected() const { return hasFlag(kFlagSelected); }
    virtual bool intersectTile(engine::Touch* touch);
    void touchesBegan(engine::Set* touches) override;
    void touchesMoved(engine::Set* touches) override;
    void touchesCancelled(engine::Set* touches) override;
    void touchesEnded(engine::Set* touches) override;
    virtual void setupPossessionFrame();
    virtual void updatePosseionFrame();
    virtual void setMoveArrow();
    virtual void resetTarget();
    virtual void doMove();
    virtual bool tryMove();

    void setTarget(KXStaticObject* building, unsigned int key, int x, int y);
    void setDefaultMode();
    bool changeTarget(engine::Touch* touch);
    void pickUpEffect() override;
    void visit() override;
    void setIconImage(KXBuildingType::Type type, int grade);
    static engine::SpriteFrame* createPossessionSprite(int n);
    void setRadius(float radius);

    KXStaticObject* getTarget() const { return m_target; }
    unsigned int getKey() const { return m_key; }
    int getTileX() const { return m_tileX; }
    int getTileY() const { return m_tileY; }
    bool hasFlag(int flag) const { return (m_flags & flag) != 0; }
    engine::Sprite* getPossessionFrame() const { return m_frame; }
    KXPrimitiveNode* getRangeMarker() const { return m_rangeMarker; }

protected:
    template <typename Overlay>
    static Overlay* createOverlay(KXBaseCampMap* map) {
        auto* overlay = new Overlay(map);
        if (!static_cast<KXEditedTile*>(overlay)->initOverlay()) {
            delete overlay;
            return nullptr;
        }
        overlay->autorelease();
        return overlay;
    }
    virtual bool initOverlay();
    void setFlag(int flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    void clearTile() {
        m_tileX = -1;
        m_tileY = -1;
    }
    void markValid(bool valid);
    void paintFrame(const engine::Color3B& colour);
    void moveToTile(int x, int y);
    void showTarget();
    void hideOverlay();
    void rememberTouchTile(engine::Touch* touch);
    // A drag that picks the building up hides the grass under it and closes the menu on its first step.
    void moveTouch(engine::Set* touches, bool pickUp);
    // Four arrows at the corners of a box of the given size, centred on the point.
    engine::Node* createArrows(const engine::Size& box, const engine::Point& centre,
                               const engine::Point (&corners)[4]) const;
    engine::Node* createArrows(const engine::Size& box, const engine::Point& centre) const;

    int m_flags = 0;
    int16_t m_tileX = -1;
    int16_t m_tileY = -1;
    KXPrimitiveNode* m_rangeMarker = nullptr;  // a child
    engine::Sprite* m_frame = nullptr;         // a child
    unsigned int m_key = 0;
    KXStaticObject* m_target = nullptr;  // retained while selected
};
