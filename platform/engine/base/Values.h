#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A text as an engine object. Number readings follow the C library's lenient parsing (atoi / atof).
class String : public Ref {
public:
    explicit String(std::string text = std::string()) : m_text(std::move(text)) {}
    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* getCString() const { return m_text.c_str(); }
    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    std::size_t length() const { return m_text.size(); }
    int compare(const char* other) const;
    bool isEqual(const Ref* other) const;

    int intValue() const;
    unsigned int uintValue() const;
    int64_t int64Value() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false"; true for anything else.
    bool boolValue() const;

private:
    std::string m_text;
};

class Integer : public Ref {
public:
    explicit Integer(int value) : m_value(value) {}
    static Integer* create(int value);
    int getValue() const { return m_value; }

private:
    int m_value;
};

class Float : public Ref {
public:
    explicit Float(float value) : m_value(value) {}
    static Float* create(float value);
    float getValue() const { return m_value; }

private:
    float m_value;
};

class Double : public Ref {
public:
    explicit Double(double value) : m_value(value) {}
    static Double* create(double value);
    double getValue() const { return m_value; }

private:
    double m_value;
};

class Bool : public Ref {
public:
    explicit Bool(bool value) : m_value(value) {}
    static Bool* create(bool value);
    bool getValue() const { return m_value; }

private:
    bool m_value;
};

// An ordered, retaining array of objects.
class Array : public Ref {
public:
    Array() = default;
    ~Array() override;
    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);

    void addObject(Ref* object);
    void insertObject(Ref* object, std::size_t index);
    Ref* objectAtIndex(std::size_t index) const;
    Ref* lastObject() const;
    void removeObjectAtIndex(std::size_t index);
    void removeObject(Ref* object);  // the first occurrence
    void removeLastObject();
    void removeAllObjects();
    std::size_t count() const { return m_items.size(); }
    bool containsObject(const Ref* object) const;
    // The index of the first occurrence, or npos.
    std::size_t indexOfObject(const Ref* object) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // A copy of the elements, each retained for the lifetime of the copy, so a loop body may change the array.
    class Snapshot {
    public:
        explicit Snapshot(const std::vector<Ref*>& items);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        std::vector<Ref*>::const_iterator begin() const { return m_items.begin(); }
        std::vector<Ref*>::const_iterator end() const { return m_items.end(); }

    private:
        std::vector<Ref*> m_items;
    };
    Snapshot snapshot() const { return Snapshot(m_items); }
    const std::vector<Ref*>& items() const { return m_items; }

private:
    std::vector<Ref*> m_items;
};

// A retaining dictionary with text keys. Iteration and allKeys follow insertion order; replacing the object of
// an existing key keeps the key's place.
class Dictionary : public Ref {
public:
    Dictionary() = default;
    ~Dictionary() override;
    static Dictionary* create();

    Ref* objectForKey(const std::string& key) const;
    // The object as a string object, or an empty string object when the key is absent or not a string.
    const String* valueForKey(const std::string& key) const;
    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    std::size_t count() const { return m_entries.size(); }
    std::vector<std::string> allKeys() const;
    const std::vector<std::pair<std::string, Ref*>>& entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, Ref*>> m_entries;
};

// An insertion-ordered set of distinct objects (touch sets).
class Set : public Ref {
public:
    Set() = default;
    ~Set() override;
    static Set* create();
    void addObject(Ref* object);
    void removeObject(Ref* object);
    bool containsObject(const Ref* object) const;
    std::size_t count() const { return m_items.size(); }
    Ref* anyObject() const { return m_items.empty() ? nullptr : m_items.front(); }
    const std::vector<Ref*>& items() const { return m_items; }

private:
    std::vector<Ref*> m_items;
};

}  // namespace engine
