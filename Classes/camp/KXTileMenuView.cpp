#include "camp/KXTileMenuView.h"

KXTileMenuView* KXTileMenuView::create() {
    auto* view = new KXTileMenuView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}
