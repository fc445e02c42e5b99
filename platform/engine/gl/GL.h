#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
namespace gl {

// The GL calls drawing code makes. Nothing reaches a GPU: each call is written, with its arguments, into the
// draw log drawing goes to now (the screen's, or a render texture's between its begin and end), as one line
// such as "drawArrays TRIANGLE_STRIP 0 4 a_position=[...]". Recording is skipped while the draw log is off.

constexpr unsigned int kPoints = 0x0000;
constexpr unsigned int kLines = 0x0001;
constexpr unsigned int kLineLoop = 0x0002;
constexpr unsigned int kLineStrip = 0x0003;
constexpr unsigned int kTriangles = 0x0004;
constexpr unsigned int kTriangleStrip = 0x0005;
constexpr unsigned int kTriangleFan = 0x0006;

constexpr unsigned int kUnsignedByte = 0x1401;
constexpr unsigned int kFloat = 0x1406;

constexpr unsigned int kArrayBuffer = 0x8892;
constexpr unsigned int kStreamDraw = 0x88e0;
constexpr unsigned int kStaticDraw = 0x88e4;
constexpr unsigned int kDynamicDraw = 0x88e8;

constexpr unsigned int kTexture0 = 0x84c0;

// Vertex attribute slots and the flags that enable them together.
enum VertexAttrib : unsigned int { kVertexAttribPosition = 0, kVertexAttribColor = 1, kVertexAttribTexCoords = 2 };
enum VertexAttribFlag : unsigned int {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1 << 0,
    kVertexAttribFlagColor = 1 << 1,
    kVertexAttribFlagTexCoords = 1 << 2,
    kVertexAttribFlagPosColorTex = kVertexAttribFlagPosition | kVertexAttribFlagColor | kVertexAttribFlagTexCoords,
};

void enableVertexAttribs(unsigned int flags);
// Size = components per vertex; type kFloat or kUnsignedByte. The data is read at the next drawArrays.
void vertexAttribPointer(unsigned int attrib, int size, unsigned int type, bool normalized, int stride,
                         const void* pointer);
// Copies the vertices of every enabled attribute into the record.
void drawArrays(unsigned int mode, int first, int count);
void lineWidth(float width);

void useProgram(unsigned int program);
void bindTexture2D(unsigned int texture);
void bindTexture2DN(unsigned int unit, unsigned int texture);
void activeTexture(unsigned int unit);  // kTexture0 + n
void blendFunc(unsigned int source, unsigned int destination);
void setTextureLinearFilter(unsigned int texture, bool linear);

// Buffers keep what was uploaded; while an array buffer is bound, attribute pointers are byte offsets into it.
unsigned int genBuffer();
void bindBuffer(unsigned int target, unsigned int buffer);
void bufferData(unsigned int target, std::size_t size, const void* data, unsigned int usage);
void deleteBuffer(unsigned int buffer);

void clearColor(float r, float g, float b, float a);
const Color4F& currentClearColor();
// Forgets what the state cache believes is bound (after the GL context came back).
void invalidateStateCache();

// The draw primitives: set up once, and a solid rectangle between two corners in the current model-view.
void initPrimitives();
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);

// Draw calls since the last reset (the frame statistics): drawArrays, solid rects and the quads that sprites
// and batches draw without recording GL lines (their draw records carry the quads).
unsigned int drawCallCount();
void countDrawCall();
void resetDrawCallCount();
// The engine's full reset: the state a fresh process starts with (no buffers, nothing bound or enabled, clear
// colour, draw calls and GL names from zero).
void resetForTesting();

// The recorder itself: a call line into the current draw log (no-op while the log is off).
void record(const std::string& call);
bool recording();
// The call lines made since the engine's reset, kept or not: making a line is the recorder's whole cost, so a
// frame drawn with the log off makes none.
unsigned int formattedCallCount();

}  // namespace gl
}  // namespace engine
