/*
 * Makes an autoreleased digit label that first shows "0"; null when its initialisation fails.
 */
#include "shell/KXLabelAtlus.h"

KXLabelAtlus* KXLabelAtlus::create() {
    auto* label = new KXLabelAtlus();
    if (!label->initWithString("0", kAtlas, kCellWidth, kCellHeight, kStartCharacter)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}
