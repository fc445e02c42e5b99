#pragma once

#include <cstdint>
#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
}  // namespace engine

// A line of the raid activity report: what happened around one of the player's bosses, and when.
class EventActivityCell : public engine::TableViewCell, public engine::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutName = "EventActivityCell";

    // One entry of the raid log.
    struct CellInfo {
        int32_t type = 0;  // 1 .. 7
        std::string bossId;
        int32_t bossTypeId = 0;
        std::string userName;  // the other player involved
        std::string userId;
        int32_t breakPercent = 0;
        int32_t olderBreakPercent = 0;  // -1: none before
        int32_t bonus = 0;
        int32_t createdAt = 0;  // server seconds
    };

    static EventActivityCell* create() { return engine::createWithInit<EventActivityCell>(); }

    // The entry's text: its line by type, a line break, then its achievement or points line (or nothing).
    static std::string getActivityText(const CellInfo& info);

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void cellUpdate(const CellInfo& info);

    engine::LabelTTF* getDescriptionLabel() const { return m_descriptionLabel; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }

private:
    engine::LabelTTF* m_descriptionLabel = nullptr;
    engine::LabelTTF* m_timeLabel = nullptr;
};

KX_LAYOUT_LOADER(EventActivityCellLoader, EventActivityCell, engine::NodeLoader)
