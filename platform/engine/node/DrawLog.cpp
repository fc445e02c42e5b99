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

std::vector<AffineTransform>& matrixStack() {
    static std::vector<AffineTransform> stack{AffineTransform::IDENTITY};
    return stack;
}

}  // namespace

void DrawLog::addCall(std::string call) {
    if (m_records.empty()) {
        m_loose.push_back(std::move(call));
    } else {
        m_records.back().calls.push_back(std::move(call));
    }
}

void DrawLog::dropRecords(std::size_t first, const std::function<bool(const DrawRecord&)>& drop) {
    if (first >= m_records.size()) return;
    m_records.erase(std::remove_if(m_records.begin() + static_cast<std::ptrdiff_t>(first), m_records.end(), drop),
                    m_records.end());
}

std::vector<std::string> DrawLog::summary() const {
    std::vector<std::string> out;
    out.reserve(m_records.size());
    for (const auto& record : m_records) {
        out.push_back(record.tag == -1 ? record.className : record.className + "#" + std::to_string(record.tag));
    }
    return out;
}

std::vector<const DrawRecord*> DrawLog::withTag(int tag) const {
    std::vector<const DrawRecord*> out;
    for (const auto& record : m_records) {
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
