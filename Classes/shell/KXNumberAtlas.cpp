/*
 * Creates an autoreleased digit label that starts at "0", or returns null when its setup fails.
 */
#include "shell/KXNumberAtlas.h"

KXNumberAtlas* KXNumberAtlas::create() {
    auto* label = new KXNumberAtlas();
    if (!label->initWithString("0", kAtlas, kCellWidth, kCellHeight, kStartCharacter)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}
