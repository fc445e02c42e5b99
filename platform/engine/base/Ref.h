#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Reference-counted base of every engine object. A new object starts with one reference; the last release
// deletes it. autorelease() hands one reference to the current pool, which the director drains each frame.
class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int retainCount() const { return m_referenceCount; }

    // Something that keeps this object's address to call it later (the game's request road) marks it, and its
    // destruction then tells the one handler installed for such objects, so no later call reaches it.
    using DestructionHandler = void (*)(Ref* object);
    static void setDestructionHandler(DestructionHandler handler);
    void watchDestruction() { m_destructionWatched = true; }

    // Live objects per dynamic class name (demangled), for leak tests.
    static std::map<std::string, int> liveObjectCounts();
    static int liveObjectCount(const std::string& className);

private:
    unsigned int m_referenceCount = 1;
    // Every live object is on one intrusive list, so that creating and freeing one (hundreds of bullets a
    // second in a battle) costs two pointer writes and no allocation, while the leak counts stay available.
    Ref* m_previousLive = nullptr;
    Ref* m_nextLive = nullptr;
    // Set once the object has observed a notification, so that freeing an object that never did (most
    // of them) does not scan the notification centre.
    bool m_hasObserved = false;
    bool m_destructionWatched = false;

    friend class NotificationCenter;
};

// One pending release per autorelease() call, applied in call order when the pool drains.
class AutoreleasePool {
public:
    AutoreleasePool();   // pushes itself on the pool stack
    ~AutoreleasePool();  // drains, then pops itself
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object) { m_pending.push_back(object); }
    void drain();
    bool contains(const Ref* object) const;
    std::size_t pendingCount() const { return m_pending.size(); }

    // The pool on top of the stack; a process-wide base pool always exists below scoped ones.
    static AutoreleasePool& current();
    // Drains the current pool now (tests, and the director at the end of each frame).
    static void drainNow() { current().drain(); }

private:
    std::vector<Ref*> m_pending;
};

// The create() convention: construct, init(args...); on success autoreleased, on failure deleted and null.
template <typename T, typename... Args>
T* createWithInit(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

template <typename T>
void safeRelease(T*& object) {
    if (object) {
        object->release();
        object = nullptr;
    }
}

template <typename T>
void safeRetain(T* object) {
    if (object) object->retain();
}

// Replaces a retained member: retains the new value before releasing the old one.
template <typename T>
void assignRetained(T*& member, T* value) {
    if (value) value->retain();
    if (member) member->release();
    member = value;
}

}  // namespace engine
