/*
 * Keeps the reading place and the text revealed so far, taking one character at a time from the
 * reader.
 */
#include "story/KXStoryLine.h"

#include "core/KXUserStatus.h"
#include "story/KXStoryReader.h"

bool KXStoryLine::nextChar(KXStoryReader& reader) {
    KXStoryReader::Result result;
    switch (reader.next(m_page, m_position, result)) {
        case KXStoryReader::kCharacter:
            // A `player` tag read on the way has already added its name to m_text, so the
            // character follows it.
            for (int i = 0; i < result.length; ++i) m_text.push_back(static_cast<char>(result.bytes[i]));
            m_position = result.position;
            return true;
        case KXStoryReader::kEndOfPage:
            // Moves past trailing tags, so they do not fire again.
            m_position = result.position;
            return false;
        default:
            return false;
    }
}

bool KXStoryLine::nextLine(KXStoryReader& reader) {
    if (!reader.hasLine(m_page + 1)) return false;
    m_text.clear();
    ++m_page;
    m_position = 0;
    return nextChar(reader);
}

void KXStoryLine::addPlayerName() {
    m_text += KXUserStatus::sharedStatus()->getName();
}
