#pragma once

#include "engine/ui/MenuItem.h"
#include "shell/KXLayoutClass.h"

// An image menu item that pulses when pressed and shows its normal image greyed when disabled. Layout files
// create it under its own class name.
class KXMenuItemImage : public engine::MenuItemImage {
public:
    static KXMenuItemImage* create();

    void onEnter() override;
    void onExit() override;
    void selected() override;

protected:
    void updateImagesVisibility() override;

private:
    engine::Point m_baseScale;  // x = scale X, y = scale Y, taken when the item enters the scene
};

KX_LAYOUT_LOADER(KXMenuItemImageLoader, KXMenuItemImage, engine::MenuItemImageLoader)
