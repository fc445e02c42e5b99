#pragma once

namespace engine {

// Tears down every engine singleton (director with its scheduler and action manager, touch dispatcher,
// layout loader library and parse cache, notification centre, key-value store (flushed), caches, file
// utilities, virtual images, forced failures and recorded message boxes) and puts back the draw-log switch,
// the log sink, the random source's default seed, the node ids, the GL state and names, the draw-call count
// and the language, so that the next test starts from a clean process state. The game never calls this.
void resetEngineForTesting();

}  // namespace engine
