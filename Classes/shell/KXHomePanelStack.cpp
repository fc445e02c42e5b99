/*
 * Keeps one global pointer without owning it; set simply overwrites it.
 */
#include "shell/KXHomePanelStack.h"

namespace {
KXUILayerManager* g_stack = nullptr;
}

KXUILayerManager* KXHomePanelStack::current() {
    return g_stack;
}

void KXHomePanelStack::set(KXUILayerManager* stack) {
    g_stack = stack;
}
