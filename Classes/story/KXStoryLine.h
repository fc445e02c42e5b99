#pragma once

#include <string>

class KXStoryReader;

// The page being revealed: the text shown so far and where the reading stands.
class KXStoryLine {
public:
    // Reveals one more character of the page; false at its end or without a page.
    bool nextChar(KXStoryReader& reader);
    // Turns to the next page and reveals its first character; false when no page follows or it shows nothing.
    bool nextLine(KXStoryReader& reader);
    void addPlayerName();

    const std::string& getText() const { return m_text; }
    void clearText() { m_text.clear(); }
    int getPage() const { return m_page; }
    int getPosition() const { return m_position; }

private:
    std::string m_text;
    int m_page = 0;
    int m_position = 0;
};
