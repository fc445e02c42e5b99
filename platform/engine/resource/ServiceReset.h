#pragma once

namespace engine {

// Part of a full reset between tests: tears down the notification centre, the key-value store (flushing it),
// the texture, sprite-frame, animation and shader caches and the file utilities, and forgets the virtual
// images and the forced failures, so the next test starts from a clean process state.
void destroyServiceSingletons();

}  // namespace engine
