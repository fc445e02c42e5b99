/*
 * Holds one global factory pointer without ever deleting it; getFactory returns null until
 * install.
 */
#include "Battle/Sim/KXBattleViewSwitch.h"

namespace {
KXBattleViewFactoryProtocol* g_factory = nullptr;
}

void KXBattleViewSwitch::install(KXBattleViewFactoryProtocol* factory) {
    g_factory = factory;
}

KXBattleViewFactoryProtocol* KXBattleViewSwitch::getFactory() {
    return g_factory;
}
