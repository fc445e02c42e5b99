#pragma once

#include "engine/ui/Label.h"
#include "shell/KXLayoutClass.h"

// Large digits from "num.png": cells of 24 x 32 from "." on (".", "/", "0" to "9"), so it has no minus sign.
class KXLabelAtlus : public engine::LabelAtlas {
public:
    static constexpr const char* kAtlas = "num.png";
    static constexpr unsigned int kCellWidth = 24;
    static constexpr unsigned int kCellHeight = 32;
    static constexpr char kStartCharacter = '.';

    static KXLabelAtlus* create();
};

KX_LAYOUT_LOADER(KXLabelAtlusLoader, KXLabelAtlus, engine::NodeLoader)
