/*
 * Builds the base panel, then adds only the quit button.
 */
#include "UILayer/Guild/KXUIDonateRequestLayer.h"

bool KXUIDonateRequestLayer::init() {
    if (!KXUILayer::init()) return false;
    createQuitMenu();
    return true;
}
