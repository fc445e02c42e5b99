/*
 * Holds the draw records of a frame and the matrix stack that gives each record its world
 * transform. Drawing writes to the log on top of a stack of log pointers, or to the screen log
 * when that stack is empty. A log reuses its storage: m_count marks the live records, and those
 * behind it wait to be written over. A call attaches to the record added last, so add() has to
 * come before the addCall() lines that belong to it.
 */
#include "engine/node/DrawLog.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

bool g_enabled = true;

std::vector<DrawLog*>& logStack() {
    static std::vector<DrawLog*> stack;
    return stack;
}

// Namespace scope, not a function's static: every visit pushes and pops, and a guard check each time shows.
// A default transform is the identity (IDENTITY itself may not be initialised yet at load time).
std::vector<AffineTransform> g_matrixStack(1);

std::vector<AffineTransform>& matrixStack() {
    return g_matrixStack;
}

}  // namespace

// Reused records pass through here, so a field added to DrawRecord needs a line here too, or it
// would carry an old frame's value into a new record.
void DrawRecord::reset() {
    nodeId = 0;
    className = {};
    tag = -1;
    worldTransform = AffineTransform{};
    contentSize = Size{};
    visible = true;
    color = Color3B{};
    opacity = 255;
    textureId = 0;
    textureRect = Rect{};
    hasQuad = false;
    quad = V3F_C4B_T2F_Quad{};
    calls.clear();
}

// The reference holds only until the next add(), which may grow the vector and move the records.
DrawRecord& DrawLog::add() {
    if (m_count == m_records.size()) {
        m_records.emplace_back();
    } else {
        m_records[m_count].reset();
    }
    return m_records[m_count++];
}

void DrawLog::addCall(std::string call) {
    if (m_count == 0) {
        m_loose.push_back(std::move(call));
    } else {
        m_records[m_count - 1].calls.push_back(std::move(call));
    }
}

void DrawLog::dropRecords(std::size_t first, const std::function<bool(const DrawRecord&)>& drop) {
    if (first >= m_count) return;
    // Swapping, not erasing: the dropped records end up behind the kept ones, where they wait for reuse.
    std::size_t kept = first;
    for (std::size_t i = first; i < m_count; ++i) {
        if (drop(m_records[i])) continue;
        // With records A B C D, first = 1 and B dropped, C swaps with B, then D swaps with B: A C
        // D B, and m_count becomes 3.
        if (i != kept) std::swap(m_records[kept], m_records[i]);
        ++kept;
    }
    m_count = kept;
}

std::vector<std::string> DrawLog::summary() const {
    std::vector<std::string> out;
    out.reserve(m_count);
    for (const auto& record : records()) {
        std::string name(record.className);
        out.push_back(record.tag == -1 ? name : name + "#" + std::to_string(record.tag));
    }
    return out;
}

std::vector<const DrawRecord*> DrawLog::withTag(int tag) const {
    std::vector<const DrawRecord*> out;
    for (const auto& record : records()) {
        if (record.tag == tag) out.push_back(&record);
    }
    return out;
}

bool DrawLog::isEnabled() {
    return g_enabled;
}
void DrawLog::setEnabled(bool enabled) {
    g_enabled = enabled;
}

DrawLog& DrawLog::screen() {
    static DrawLog log;
    return log;
}

DrawLog& DrawLog::current() {
    auto& stack = logStack();
    return stack.empty() ? screen() : *stack.back();
}

// The stack stores the bare pointer and takes no ownership: the log must stay alive until its
// pop().
void DrawLog::push(DrawLog* log) {
    logStack().push_back(log);
}

void DrawLog::pop() {
    auto& stack = logStack();
    if (!stack.empty()) stack.pop_back();
}

void ModelViewStack::push() {
    matrixStack().push_back(matrixStack().back());
}

void ModelViewStack::pushMultiplied(const AffineTransform& transform) {
    auto& stack = matrixStack();
    stack.push_back(transform.concat(stack.back()));
}

// The bottom matrix stays, since top(), multiply() and push() read back() without a check. With
// asserts compiled out, a surplus pop changes nothing.
void ModelViewStack::pop() {
    auto& stack = matrixStack();
    assert(stack.size() > 1);
    if (stack.size() > 1) stack.pop_back();
}

void ModelViewStack::loadIdentity() {
    matrixStack().back() = AffineTransform::IDENTITY;
}

void ModelViewStack::multiply(const AffineTransform& transform) {
    AffineTransform& top = matrixStack().back();
    top = transform.concat(top);
}

const AffineTransform& ModelViewStack::top() {
    return matrixStack().back();
}

std::size_t ModelViewStack::depth() {
    return matrixStack().size();
}

}  // namespace engine
