#pragma once

#include "engine/node/Layer.h"

class KXStaticObject;

// The row of buttons under the home screen that belongs to the tapped building. The home layer makes one when
// the user data has arrived and reuses it for every building.
class KXTileMenuView : public engine::Layer {
public:
    static KXTileMenuView* create();
    void closeMenu() { m_building = nullptr; }
    KXStaticObject* getBuilding() const { return m_building; }

private:
    KXStaticObject* m_building = nullptr;  // not retained: the camp map holds it
};
