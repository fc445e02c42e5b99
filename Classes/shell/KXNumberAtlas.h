#pragma once

#include "engine/ui/Label.h"
#include "shell/KXLayoutClass.h"

// Small digits from "cost.png": cells of 17 x 17 from "-" on ("-", ".", "/", "0" to "9").
class KXNumberAtlas : public engine::LabelAtlas {
public:
    static constexpr const char* kAtlas = "cost.png";
    static constexpr unsigned int kCellWidth = 17;
    static constexpr unsigned int kCellHeight = 17;
    static constexpr char kStartCharacter = '-';

    static KXNumberAtlas* create();
};

KX_LAYOUT_LOADER(KXNumberAtlasLoader, KXNumberAtlas, engine::NodeLoader)
