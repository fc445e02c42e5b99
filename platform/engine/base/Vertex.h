#pragma once

#include <cstddef>

#include "engine/base/Color.h"

namespace engine {

struct Vertex3F {
    float x = 0, y = 0, z = 0;
};

struct Tex2F {
    float u = 0, v = 0;
};

// Position, colour and texture coordinate: the layout sprite quads are uploaded in.
struct V3F_C4B_T2F {
    Vertex3F vertices;
    Color4B colors;
    Tex2F texCoords;
};

struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

// Position and colour, six floats.
struct V2F_C4F {
    float x = 0, y = 0;
    Color4F color;
};

static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex stride is 24 bytes");
static_assert(offsetof(V3F_C4B_T2F, vertices) == 0, "position at 0");
static_assert(offsetof(V3F_C4B_T2F, colors) == 12, "colour at 12");
static_assert(offsetof(V3F_C4B_T2F, texCoords) == 16, "texture coordinate at 16");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "a quad is 96 bytes");
static_assert(sizeof(V2F_C4F) == 24, "six floats");

}  // namespace engine
