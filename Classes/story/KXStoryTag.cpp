/*
 * Builds fixed-size tag names, orders them and looks up their handlers.
 */
#include "story/KXStoryTag.h"

#include <cstring>

KXStoryTag::KXStoryTag(const std::string& name, Handler handler) : m_handler(std::move(handler)) {
    // Not terminated when the name fills all 16 characters; every comparison is bounded.
    std::strncpy(m_name, name.c_str(), kNameLength);
}

bool KXStoryTag::operator<(const KXStoryTag& other) const {
    return std::strncmp(m_name, other.m_name, kNameLength) < 0;
}

const KXStoryTag::Handler* findStoryTag(const KXStoryTagTable& table, const std::string& name) {
    // The key has no handler, which does not matter: ordering compares names alone, so it matches
    // the tag registered under that name.
    const auto found = table.find(KXStoryTag(name, nullptr));
    if (found == table.end() || !found->getHandler()) return nullptr;
    return &found->getHandler();
}
