// The hero camp upgrade's answer body as the hero status view reads it.
#include "FuzzSupport.h"
#include "Hero/View/HeroStatusView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::scratchDirectory();
    engine::AutoreleasePool pool;
    HeroStatusView* view = HeroStatusView::create();
    if (view) view->applyUpgrade(fuzzsupport::text(data, size));
    return 0;
}
