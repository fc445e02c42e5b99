#pragma once

// The home layer's menu entry point that its side menu and button rows call: the one place that reaches the
// live home layer's operation of the same name.
namespace KXHomeMenuCalls {

// The home layer's sendPushMenu(tag): the same effect as pressing its menu button of that tag.
void sendPushMenu(int tag);

}  // namespace KXHomeMenuCalls
