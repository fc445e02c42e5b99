#pragma once

#include <functional>
#include <set>
#include <string>

// A tag or attribute name of the story scripts with what it does. Names count on their first 16 characters
// only, so a longer script name still finds its tag.
class KXStoryTag {
public:
    static constexpr std::size_t kNameLength = 16;
    // Takes the whole tag text for a tag, the value text for an attribute.
    using Handler = std::function<void(const std::string&)>;

    KXStoryTag(const std::string& name, Handler handler);

    bool operator<(const KXStoryTag& other) const;
    // Null for a look-up key.
    const Handler& getHandler() const { return m_handler; }

private:
    char m_name[kNameLength];
    Handler m_handler;
};

// The first registration of a name wins: a set keeps the element it already holds.
using KXStoryTagTable = std::set<KXStoryTag>;

// Finds the handler of a name in a table; null when none was registered.
const KXStoryTag::Handler* findStoryTag(const KXStoryTagTable& table, const std::string& name);
