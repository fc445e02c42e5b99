#include "camp/KXHomeMenuCalls.h"

namespace KXHomeMenuCalls {

// Stands in for the home layer's sendPushMenu until the home layer carries its menu dispatch; until then a
// menu tag reaches no screen.
void sendPushMenu(int /*tag*/) {}

}  // namespace KXHomeMenuCalls
