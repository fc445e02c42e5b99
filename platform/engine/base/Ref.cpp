/*
 * Counts references, deletes an object on its last release, and links live objects into one list
 * for leak counts. Pools form a stack: autorelease records the object in the top pool, and a drain
 * gives up one reference per record. The list, the stack and the handler are plain globals with no
 * locking, so objects have to be created, counted and freed on one thread.
 */
#include "engine/base/Ref.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/notify/NotificationCenter.h"

namespace engine {

namespace {

// Head of the live list. A plain pointer, never destroyed: objects may outlive static teardown.
Ref* g_firstLive = nullptr;
Ref::DestructionHandler g_destructionHandler = nullptr;

// The vector is never freed, so pools still in use during static teardown can reach it.
std::vector<AutoreleasePool*>& poolStack() {
    static auto* stack = new std::vector<AutoreleasePool*>();
    return *stack;
}

std::string demangle(const char* name) {
    int status = 0;
    // The demangled text is malloc memory, hence std::free as the deleter. If demangling fails,
    // the raw name is used.
    std::unique_ptr<char, void (*)(void*)> result(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && result ? std::string(result.get()) : std::string(name);
}

}  // namespace

// The newest object becomes the head with a null m_previousLive, which is how the destructor knows
// to move g_firstLive.
Ref::Ref() : m_nextLive(g_firstLive) {
    if (g_firstLive) g_firstLive->m_previousLive = this;
    g_firstLive = this;
}

Ref::~Ref() {
    if (m_previousLive) {
        m_previousLive->m_nextLive = m_nextLive;
    } else {
        g_firstLive = m_nextLive;
    }
    if (m_nextLive) m_nextLive->m_previousLive = m_previousLive;
    // A post must never reach an object that is gone, however it forgot to stop observing.
    if (m_hasObserved) {
        if (NotificationCenter* centre = NotificationCenter::existingInstance()) centre->removeAllObservers(this);
    }
    // The derived parts are already destroyed here, so a handler can use the pointer as an address
    // but not as the object it was.
    if (m_destructionWatched && g_destructionHandler) g_destructionHandler(this);
}

void Ref::setDestructionHandler(DestructionHandler handler) {
    g_destructionHandler = handler;
}

void Ref::retain() {
    assert(m_referenceCount > 0);
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0);
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

std::map<std::string, int> Ref::liveObjectCounts() {
    std::map<std::string, int> counts;
    for (const Ref* object = g_firstLive; object; object = object->m_nextLive) {
        // typeid on a polymorphic object gives its most derived class, so a subclass is counted
        // under its own name.
        ++counts[demangle(typeid(*object).name())];
    }
    return counts;
}

int Ref::liveObjectCount(const std::string& className) {
    auto counts = liveObjectCounts();
    auto it = counts.find(className);
    return it == counts.end() ? 0 : it->second;
}

AutoreleasePool::AutoreleasePool() {
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    // Erasing by value instead of popping the back keeps the stack right when pools end out of
    // order.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void AutoreleasePool::drain() {
    // Releases may autorelease more objects into this pool; those wait for the next drain.
    std::vector<Ref*> pending;
    // The swap also keeps the loop valid: a destructor that autoreleases would otherwise grow the
    // vector being walked.
    pending.swap(m_pending);
    for (Ref* object : pending) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_pending.begin(), m_pending.end(), object) != m_pending.end();
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // back() needs a non-empty stack. Being static, the base pool is made once, and it is
        // never deleted.
        static auto* basePool = new AutoreleasePool();  // pushes itself
        (void)basePool;
    }
    return *stack.back();
}

}  // namespace engine
