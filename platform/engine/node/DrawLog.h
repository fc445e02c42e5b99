#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Vertex.h"

namespace engine {

class Node;

// What one draw() would have put on screen.
struct DrawRecord {
    unsigned long nodeId = 0;
    // Interned once per class (as Node::getClassName answers it), so recording copies no text.
    std::string_view className;
    int tag = -1;
    AffineTransform worldTransform;
    Size contentSize;
    bool visible = true;
    Color3B color;
    uint8_t opacity = 255;
    unsigned int textureId = 0;  // 0: no texture
    Rect textureRect;
    bool hasQuad = false;
    V3F_C4B_T2F_Quad quad;
    // GL calls a custom draw made, in order ("drawArrays TRIANGLES 0 4", ...).
    std::vector<std::string> calls;

    // Back to a new record's content, keeping the storage of the calls.
    void reset();
};

// The records of one log, in draw order.
class DrawRecords {
public:
    DrawRecords(const DrawRecord* first, std::size_t count) : m_first(first), m_count(count) {}
    const DrawRecord* begin() const { return m_first; }
    const DrawRecord* end() const { return m_first + m_count; }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const DrawRecord& operator[](std::size_t index) const { return m_first[index]; }
    const DrawRecord& front() const { return m_first[0]; }
    const DrawRecord& back() const { return m_first[m_count - 1]; }

private:
    const DrawRecord* m_first;
    std::size_t m_count;
};

// The recorder drawing writes to. The director's screen log holds the last frame; a render texture pushes its
// own log between begin() and end(). Switched off, recording costs nothing (benchmarks). Records are kept
// from frame to frame and written over, so a frame like the last one records without allocating.
class DrawLog {
public:
    DrawRecords records() const { return DrawRecords(m_records.data(), m_count); }
    void clear() {
        m_count = 0;
        m_loose.clear();
    }
    // The next record, reset to its defaults, for the caller to fill.
    DrawRecord& add();
    // Drops, from record `first` on, the records `drop` answers true for (what a clip hides).
    void dropRecords(std::size_t first, const std::function<bool(const DrawRecord&)>& drop);
    // Appends to the last record, or to the calls made outside any node's draw.
    void addCall(std::string call);
    const std::vector<std::string>& looseCalls() const { return m_loose; }

    // Class names in draw order, with the tag when set ("Sprite#7"): what most order tests compare.
    std::vector<std::string> summary() const;
    // Records of nodes with that tag, in draw order.
    std::vector<const DrawRecord*> withTag(int tag) const;

    static bool isEnabled();
    static void setEnabled(bool enabled);
    // The log drawing goes to now (the screen's unless a render texture pushed its own).
    static DrawLog& current();
    static void push(DrawLog* log);
    static void pop();
    static DrawLog& screen();

private:
    std::vector<DrawRecord> m_records;  // the first m_count are this frame's; the rest wait for reuse
    std::size_t m_count = 0;
    std::vector<std::string> m_loose;
};

// The model-view stack the visit walks; a record's world transform is its top at draw time.
class ModelViewStack {
public:
    static void push();
    // push() then multiply(transform), in one step (the visit of every node).
    static void pushMultiplied(const AffineTransform& transform);
    static void pop();
    static void loadIdentity();
    static void multiply(const AffineTransform& transform);
    static const AffineTransform& top();
    static std::size_t depth();
};

}  // namespace engine
