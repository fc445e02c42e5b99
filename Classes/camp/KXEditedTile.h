#pragma once

#include "camp/KXBaseCampTouchResponder.h"
#include "camp/KXMapObject.h"
#include "engine/node/Sprite.h"

class KXStaticObject;

// The overlay over a building being moved: it holds the building (hidden while it is picked up) and its tile.
class KXEditedTile : public KXMapObject, public KXBaseCampTouchResponder {
public:
    static KXEditedTile* create(KXBaseCampMap* map);
    explicit KXEditedTile(KXBaseCampMap* map);
    ~KXEditedTile() override;

    void setTarget(KXStaticObject* building, unsigned int key, int x, int y);
    virtual void resetTarget();
    virtual bool isSelected() const { return m_target != nullptr; }
    void pickUpEffect() override;

    // Until dragging is built, a touch on the overlay scrolls the camp.
    void touchesBegan(engine::Set* touches) override;
    void touchesMoved(engine::Set* touches) override;
    void touchesCancelled(engine::Set* touches) override;
    void touchesEnded(engine::Set* touches) override;

    KXStaticObject* getTarget() const { return m_target; }
    unsigned int getKey() const { return m_key; }
    int getTileX() const { return m_tileX; }
    int getTileY() const { return m_tileY; }

protected:
    template <typename Overlay>
    static Overlay* createOverlay(KXBaseCampMap* map) {
        auto* overlay = new Overlay(map);
        if (!overlay->init(0, 0)) {
            delete overlay;
            return nullptr;
        }
        overlay->getIcon()->setVisible(false);
        overlay->autorelease();
        return overlay;
    }
    void showTarget();
    void placeAt(int x, int y);

    KXStaticObject* m_target = nullptr;  // retained
    unsigned int m_key = 0;
    int m_tileX = -1;
    int m_tileY = -1;
};
