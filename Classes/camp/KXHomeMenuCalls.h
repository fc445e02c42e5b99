#pragma once

namespace engine {
class Ref;
}

// The home layer's menu entry points that its side menu and button rows call. Each is the one place that
// reaches the live home layer's operation of the same name, and does nothing while no home layer is live.
namespace KXHomeMenuCalls {

// The home layer's sendPushMenu(tag): the same effect as pressing its menu button of that tag.
void sendPushMenu(int tag);
// The home layer's pushMenu(sender): the action of a button tagged with its menu tag.
void pushMenu(engine::Ref* sender);

}  // namespace KXHomeMenuCalls
