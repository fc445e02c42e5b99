/*
 * Declares the row that EventActivityTabView creates from a layout and refills while scrolling. It
 * shares the entry type of EventActivityCell but binds its own labels and a boss sprite.
 */
#pragma once

#include <string>

#include "Event/EventActivityCell.h"

namespace engine {
class Sprite;
}  // namespace engine

// A line of the chat panel's raid tab: the boss's picture and name, what happened and when.
class EventActivityTabCell : public engine::TableViewCell, public engine::LayoutMemberAssigner {
public:
    // Used both to measure the row size and to create the row, so the two agree.
    static constexpr const char* kLayoutName = "EventActivityTabCell";

    static EventActivityTabCell* create() { return engine::createWithInit<EventActivityTabCell>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    // May run many times on one cell, with a different entry each time.
    void cellUpdate(const EventActivityCell::CellInfo& info);

    engine::Sprite* getBossSprite() const { return m_bossSprite; }
    engine::LabelTTF* getBossNameLabel() const { return m_bossNameLabel; }
    engine::LabelTTF* getDateLabel() const { return m_dateLabel; }
    engine::LabelTTF* getContentLabel() const { return m_contentLabel; }

private:
    // The members stay null until the layout assigns them.
    engine::Sprite* m_bossSprite = nullptr;
    engine::LabelTTF* m_bossNameLabel = nullptr;
    engine::LabelTTF* m_dateLabel = nullptr;
    engine::LabelTTF* m_contentLabel = nullptr;
};

KX_LAYOUT_LOADER(EventActivityTabCellLoader, EventActivityTabCell, engine::NodeLoader)
