#pragma once

class KXUILayerManager;

// The panel stack of the live home layer, which tab views push their pages on. The home layer sets it when it
// enters and clears it when it leaves; null while no home layer is live.
class KXHomePanelStack {
public:
    static KXUILayerManager* current();
    static void set(KXUILayerManager* stack);
};
