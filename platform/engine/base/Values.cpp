/*
 * Wraps strings and numbers as reference-counted objects and provides containers that own a
 * reference to what they hold. The create functions return autoreleased objects, so a caller that
 * keeps one beyond the next drain has to retain it. Containers ignore null when adding, retain
 * what they take in and release what they let go. Removal takes the entry out of storage before
 * releasing it, because the release may run a destructor that comes back to the same container.
 * Lookups return pointers without retaining them.
 */
#include "engine/base/Values.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

String* String::create(const std::string& text) {
    auto* s = new String(text);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first pass only measures and consumes its list, so it gets a copy. A failed or empty
    // format produces an empty String.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(needed > 0 ? static_cast<std::size_t>(needed) : 0, '\0');
    // The size passed counts the terminator, which lands in the slot std::string keeps after its
    // last character.
    if (needed > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return create(text);
}

// Null is treated as empty text. The sign gives the order, as with strcmp.
int String::compare(const char* other) const {
    return std::strcmp(m_text.c_str(), other ? other : "");
}

bool String::isEqual(const Ref* other) const {
    // The cast yields null both for a null argument and for an object of another class, so either
    // is simply unequal.
    auto* s = dynamic_cast<const String*>(other);
    return s && s->m_text == m_text;
}

int String::intValue() const {
    // Reads a leading number and stops at the first other character: "12abc" gives 12, and "abc"
    // gives 0 just like "0". The number has to fit an int, as atoi leaves overflow undefined.
    return std::atoi(m_text.c_str());
}

unsigned int String::uintValue() const {
    // strtoul accepts a minus sign, so "-1" comes out as the largest unsigned value.
    return static_cast<unsigned int>(std::strtoul(m_text.c_str(), nullptr, 10));
}

int64_t String::int64Value() const {
    // Text beyond the range is held at the nearest limit by strtoll.
    return std::strtoll(m_text.c_str(), nullptr, 10);
}

float String::floatValue() const {
    return static_cast<float>(std::atof(m_text.c_str()));
}

double String::doubleValue() const {
    return std::atof(m_text.c_str());
}

bool String::boolValue() const {
    // The comparison is exact, so "0.0", "False" and "no" all count as true.
    return !(m_text.empty() || m_text == "0" || m_text == "false");
}

Integer* Integer::create(int value) {
    return static_cast<Integer*>((new Integer(value))->autorelease());
}
Float* Float::create(float value) {
    return static_cast<Float*>((new Float(value))->autorelease());
}
Double* Double::create(double value) {
    return static_cast<Double*>((new Double(value))->autorelease());
}
Bool* Bool::create(bool value) {
    return static_cast<Bool*>((new Bool(value))->autorelease());
}

Array::~Array() {
    removeAllObjects();
}

Array* Array::create() {
    return static_cast<Array*>((new Array())->autorelease());
}

Array* Array::createWithCapacity(std::size_t capacity) {
    auto* a = create();
    // Only room is reserved; the array still starts with no items.
    a->m_items.reserve(capacity);
    return a;
}

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    m_items.push_back(object);
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (!object) return;
    object->retain();
    // An index past the end is cut to the size and so appends: index 10 in an array of 3 inserts
    // at 3.
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_items.size())), object);
}

Ref* Array::objectAtIndex(std::size_t index) const {
    return index < m_items.size() ? m_items[index] : nullptr;
}

Ref* Array::lastObject() const {
    return m_items.empty() ? nullptr : m_items.back();
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index >= m_items.size()) return;
    Ref* object = m_items[index];
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    object->release();
}

// Takes out the first match only. An object added twice stays in once, with one of its two
// references given up.
void Array::removeObject(Ref* object) {
    removeObjectAtIndex(indexOfObject(object));
}

void Array::removeLastObject() {
    if (!m_items.empty()) removeObjectAtIndex(m_items.size() - 1);
}

void Array::removeAllObjects() {
    std::vector<Ref*> items;
    // The array is already empty when the first release runs, so a destructor that reads or
    // changes it cannot disturb this loop.
    items.swap(m_items);
    for (Ref* object : items) object->release();
}

bool Array::containsObject(const Ref* object) const {
    return indexOfObject(object) != npos;
}

std::size_t Array::indexOfObject(const Ref* object) const {
    auto it = std::find(m_items.begin(), m_items.end(), object);
    return it == m_items.end() ? npos : static_cast<std::size_t>(it - m_items.begin());
}

Array::Snapshot::Snapshot(const std::vector<Ref*>& items) : m_items(items) {
    // Each item gets a reference for the snapshot's lifetime, so one that is released elsewhere in
    // the meantime is not deleted during a walk.
    for (Ref* object : m_items) object->retain();
}

Array::Snapshot::~Snapshot() {
    for (Ref* object : m_items) object->release();
}

Dictionary::~Dictionary() {
    removeAllObjects();
}

Dictionary* Dictionary::create() {
    return static_cast<Dictionary*>((new Dictionary())->autorelease());
}

// Scans the entries in order, so the cost of a lookup grows with their number; an absent key gives
// null.
Ref* Dictionary::objectForKey(const std::string& key) const {
    for (const auto& entry : m_entries)
        if (entry.first == key) return entry.second;
    return nullptr;
}

const String* Dictionary::valueForKey(const std::string& key) const {
    // Shared by every failed lookup and never freed. A missing key and a value of another class,
    // such as an Integer, both end here, so the result is never null.
    static const String* empty = new String();
    auto* s = dynamic_cast<const String*>(objectForKey(key));
    return s ? s : empty;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) return;
    // The retain comes before the old value's release because both may be the same object: setting
    // it again under its key could otherwise delete it.
    object->retain();
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            Ref* old = entry.second;
            entry.second = object;
            old->release();
            return;
        }
    }
    // New keys go to the end and a replaced value keeps its place, so allKeys lists keys in the
    // order they were first set.
    m_entries.emplace_back(key, object);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            Ref* old = it->second;
            m_entries.erase(it);
            old->release();
            return;
        }
    }
}

void Dictionary::removeAllObjects() {
    std::vector<std::pair<std::string, Ref*>> entries;
    entries.swap(m_entries);
    for (auto& entry : entries) entry.second->release();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    // The keys are copied, so a caller can remove entries while going through the returned list.
    for (const auto& entry : m_entries) keys.push_back(entry.first);
    return keys;
}

Set::~Set() {
    for (Ref* object : m_items) object->release();
}

Set* Set::create() {
    return static_cast<Set*>((new Set())->autorelease());
}

void Set::addObject(Ref* object) {
    // Membership goes by address, not by content: two String objects with equal text are both
    // kept. A repeated add takes no second reference, so one removeObject undoes it.
    if (!object || containsObject(object)) return;
    object->retain();
    m_items.push_back(object);
}

void Set::removeObject(Ref* object) {
    auto it = std::find(m_items.begin(), m_items.end(), object);
    if (it == m_items.end()) return;
    m_items.erase(it);
    // Comes last, since this may delete the object.
    object->release();
}

bool Set::containsObject(const Ref* object) const {
    return std::find(m_items.begin(), m_items.end(), object) != m_items.end();
}

}  // namespace engine
