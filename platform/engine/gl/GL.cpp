/*
 * Keeps a small software copy of GL state and turns calls into text lines for the draw log. Buffer
 * uploads, bindings, attribute pointers and enabled flags are stored in one shared State, and
 * drawArrays reads vertex values back through them. State and draw counts are updated before the
 * recording check, so they stay right while the log is off. Text is built after that check, so a
 * call made with the log off costs no formatting. Attributes must be enabled and pointed at their
 * data before the draw that should show them.
 */
#include "engine/gl/GL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "engine/gl/GLNames.h"
#include "engine/node/DrawLog.h"

namespace engine {
namespace gl {

namespace {

// Where one attribute's data lies: caller memory or bytes inside a stored buffer. The memory is
// not owned and must still be valid when drawArrays reads it.
struct AttribPointer {
    int size = 0;
    unsigned int type = kFloat;
    int stride = 0;
    const void* pointer = nullptr;
};

// Indexed by attribute slot; slot n is enabled by bit 1 << n, so flags 5 select a_position and
// a_texCoord.
const char* const kAttribNames[] = {"a_position", "a_color", "a_texCoord"};

struct State {
    unsigned int enabledAttribs = 0;
    AttribPointer pointers[3];
    Color4F clearColor{0, 0, 0, 0};
    unsigned int drawCalls = 0;
    unsigned int formattedCalls = 0;
    // What each buffer holds, so attributes read from a bound array buffer record the uploaded values.
    std::map<unsigned int, std::vector<unsigned char>> buffers;
    unsigned int boundArrayBuffer = 0;
};

State& state() {
    static State s;
    return s;
}

std::string number(float value) {
    char buffer[32];
    // "%g" drops trailing zeros, so 1.0 is written as "1" and 0.5 as "0.5", with six significant
    // digits at most.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

const char* modeName(unsigned int mode) {
    static const char* const names[] = {"POINTS",    "LINES",          "LINE_LOOP",   "LINE_STRIP",
                                        "TRIANGLES", "TRIANGLE_STRIP", "TRIANGLE_FAN"};
    // A mode past the table gives "?" instead of reading outside it.
    return mode < sizeof names / sizeof names[0] ? names[mode] : "?";
}

// One attribute's values for the vertices drawn, "(x,y),(x,y),...".
std::string attribValues(const AttribPointer& p, int first, int count) {
    int componentBytes = p.type == kUnsignedByte ? 1 : 4;
    // Stride 0 means tightly packed, as in GL: two floats per vertex give a stride of 8 bytes.
    int stride = p.stride > 0 ? p.stride : p.size * componentBytes;
    const auto* base = static_cast<const unsigned char*>(p.pointer);
    std::string out;
    for (int v = first; v < first + count; ++v) {
        out += v == first ? "(" : ",(";
        for (int c = 0; c < p.size; ++c) {
            // With stride 20, component 1 of vertex 1 in float data is at byte 20 + 4 = 24.
            const unsigned char* at = base + static_cast<std::ptrdiff_t>(v) * stride + c * componentBytes;
            float value;
            if (p.type == kUnsignedByte) {
                // Bytes are recorded as 0 to 255, without scaling to 0..1 even if the pointer was
                // set as normalized.
                value = *at;
            } else {
                // Copied rather than dereferenced, because an offset into raw bytes need not be
                // aligned for a float.
                std::memcpy(&value, at, sizeof value);
            }
            out += (c ? "," : "") + number(value);
        }
        out += ")";
    }
    return out;
}

}  // namespace

bool recording() {
    return DrawLog::isEnabled();
}

void record(const std::string& call) {
    // Counted before the check, so a caller that builds a line while the log is off still shows up
    // in the count.
    ++state().formattedCalls;
    if (recording()) DrawLog::current().addCall(call);
}

unsigned int formattedCallCount() {
    return state().formattedCalls;
}

void enableVertexAttribs(unsigned int flags) {
    state().enabledAttribs = flags;
    if (!recording()) return;
    record("enableVertexAttribs " + std::to_string(flags));
}

void vertexAttribPointer(unsigned int attrib, int size, unsigned int type, bool, int stride, const void* pointer) {
    // The slot indexes a three-element array, so higher slots are ignored.
    if (attrib >= 3) return;
    auto bound = state().buffers.find(state().boundArrayBuffer);
    if (bound != state().buffers.end()) {
        // With an array buffer bound, the pointer is a byte offset into it.
        std::size_t offset = reinterpret_cast<std::size_t>(pointer);
        // In an 80-byte buffer, offset 12 becomes the address of byte 12, while offset 80 becomes
        // null and drawArrays leaves the attribute out.
        pointer = offset < bound->second.size() ? bound->second.data() + offset : nullptr;
    }
    state().pointers[attrib] = AttribPointer{size, type, stride, pointer};
}

void drawArrays(unsigned int mode, int first, int count) {
    ++state().drawCalls;
    if (!recording()) return;
    std::string call =
        std::string("drawArrays ") + modeName(mode) + " " + std::to_string(first) + " " + std::to_string(count);
    for (unsigned int attrib = 0; attrib < 3; ++attrib) {
        const AttribPointer& p = state().pointers[attrib];
        // An attribute is written when its slot is enabled and has data and the vertex range is
        // usable. Otherwise the line still carries the mode, first and count.
        if ((state().enabledAttribs & (1u << attrib)) && p.pointer && count > 0 && first >= 0) {
            call += std::string(" ") + kAttribNames[attrib] + "=[" + attribValues(p, first, count) + "]";
        }
    }
    record(call);
}

void lineWidth(float width) {
    if (!recording()) return;
    record("lineWidth " + number(width));
}

void useProgram(unsigned int program) {
    if (!recording()) return;
    record("useProgram " + std::to_string(program));
}

void bindTexture2D(unsigned int texture) {
    bindTexture2DN(0, texture);
}

void bindTexture2DN(unsigned int unit, unsigned int texture) {
    if (!recording()) return;
    record("bindTexture unit=" + std::to_string(unit) + " " + std::to_string(texture));
}

void activeTexture(unsigned int unit) {
    if (!recording()) return;
    // Callers pass kTexture0 + n, and the log shows n.
    record("activeTexture " + std::to_string(unit - kTexture0));
}

void blendFunc(unsigned int source, unsigned int destination) {
    if (!recording()) return;
    record("blendFunc " + std::to_string(source) + " " + std::to_string(destination));
}

void setTextureLinearFilter(unsigned int texture, bool linear) {
    if (!recording()) return;
    record("texParameter " + std::to_string(texture) + (linear ? " LINEAR" : " NEAREST"));
}

unsigned int genBuffer() {
    // The name is taken with the log off too, since the caller needs it to bind and upload.
    unsigned int buffer = newBufferName();
    if (recording()) record("genBuffer " + std::to_string(buffer));
    return buffer;
}

void bindBuffer(unsigned int target, unsigned int buffer) {
    // Other targets are logged but not tracked, since attribute pointers resolve through the array
    // buffer alone.
    if (target == kArrayBuffer) state().boundArrayBuffer = buffer;
    if (!recording()) return;
    record("bindBuffer " + std::to_string(target) + " " + std::to_string(buffer));
}

void bufferData(unsigned int target, std::size_t size, const void* data, unsigned int usage) {
    // Buffer 0 means nothing is bound and gets no storage. This keeps vertexAttribPointer treating
    // its argument as a plain address in that state.
    if (target == kArrayBuffer && state().boundArrayBuffer != 0) {
        std::vector<unsigned char>& bytes = state().buffers[state().boundArrayBuffer];
        const auto* from = static_cast<const unsigned char*>(data);
        // The new contents replace the old ones at the new size. A null data pointer reserves the
        // space, and the zeros give later draws defined values to read.
        bytes.assign(size, 0);
        if (from) std::copy(from, from + size, bytes.begin());
    }
    if (!recording()) return;
    record("bufferData " + std::to_string(target) + " " + std::to_string(size) + " " + std::to_string(usage));
}

void deleteBuffer(unsigned int buffer) {
    state().buffers.erase(buffer);
    // Deleting the bound buffer unbinds it, so following attribute pointers are taken as addresses
    // again.
    if (state().boundArrayBuffer == buffer) state().boundArrayBuffer = 0;
    if (!recording()) return;
    record("deleteBuffer " + std::to_string(buffer));
}

void clearColor(float r, float g, float b, float a) {
    state().clearColor = Color4F(r, g, b, a);
    if (!recording()) return;
    record("clearColor " + number(r) + " " + number(g) + " " + number(b) + " " + number(a));
}

const Color4F& currentClearColor() {
    return state().clearColor;
}

void invalidateStateCache() {
    // With the slots disabled and the pointers null, drawArrays records no vertex values until
    // both are set again. Uploaded bytes and the clear colour stay.
    state().enabledAttribs = 0;
    for (auto& p : state().pointers) p = AttribPointer{};
    if (!recording()) return;
    record("invalidateStateCache");
}

void initPrimitives() {
    if (!recording()) return;
    record("initPrimitives");
}

void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color) {
    ++state().drawCalls;
    const AffineTransform& mv = ModelViewStack::top();
    // The log gets transformed corners: under a move by (10,20), a rectangle from (0,0) to (5,5)
    // is written as (10,20)-(15,25).
    Point a = mv.apply(origin), b = mv.apply(destination);
    if (!recording()) return;
    record("drawSolidRect (" + number(a.x) + "," + number(a.y) + ")-(" + number(b.x) + "," + number(b.y) +
           ") color=" + number(color.r) + "," + number(color.g) + "," + number(color.b) + "," + number(color.a));
}

unsigned int drawCallCount() {
    return state().drawCalls;
}

void countDrawCall() {
    ++state().drawCalls;
}

void resetDrawCallCount() {
    state().drawCalls = 0;
}

void resetForTesting() {
    // State and names are reset together: names start over, so bytes kept under an old name could
    // otherwise show up in a new buffer.
    state() = State{};
    resetNamesForTesting();
}

}  // namespace gl
}  // namespace engine
