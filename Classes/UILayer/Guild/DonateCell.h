#pragma once

#include "engine/ui/TableView.h"

namespace engine {
class Dictionary;
class LabelTTF;
}  // namespace engine

// A row of the donation log: who gave, when, and the units given.
class DonateCell : public engine::TableViewCell {
public:
    static constexpr int kIconTag = 111;
    static constexpr float kIconScale = 0.7f;

    static DonateCell* create() { return engine::createWithInit<DonateCell>(); }
    static engine::Size cellSize() { return engine::Size(760.0f, 150.0f); }

    bool init() override;
    // A log entry's "content": "userName", "time" (server seconds), "typeId" and "count".
    void updateContent(const engine::Dictionary* content);

    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }

private:
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::LabelTTF* m_timeLabel = nullptr;
};
