#pragma once

#include <string>
#include <vector>

#include "engine/node/Node.h"

namespace anim {

class SkeletonPlayer;

class SkeletonListener {
public:
    virtual ~SkeletonListener() = default;
    virtual void onSectionEnd(SkeletonPlayer* /*player*/, const std::string& /*section*/) {}
    virtual void onTimedEvent(SkeletonPlayer* /*player*/, const std::string& /*event*/) {}
};

// A skeletal animation, headless: its file names the sections with their durations and timed events,
//   {"sections": [{"name": "motion_start", "duration": 2.5, "events": [{"time": 1.0, "name": "step"}]}]}
// A playing section reports its timed events as their times pass and its end after its duration.
class SkeletonPlayer : public engine::Node {
public:
    struct Section {
        std::string name;
        float duration = 0.0f;
        std::vector<std::pair<float, std::string>> events;  // ascending time
    };

    // Through the file look-up; null when the file is missing or malformed.
    static SkeletonPlayer* create(const std::string& file);
    static bool parse(const std::string& json, std::vector<Section>& sections);

    const std::string& getFile() const { return m_file; }
    // False for a name the file lacks.
    bool playSection(const std::string& name);
    // Empty when no section plays.
    const std::string& getCurrentSection() const { return m_current; }
    // Not retained.
    void setListener(SkeletonListener* listener) { m_listener = listener; }

    void onEnter() override;
    void update(float dt) override;

protected:
    void fillDrawRecord(engine::DrawRecord& record) const override;

private:
    const Section* find(const std::string& name) const;

    std::string m_file;
    std::vector<Section> m_sections;
    std::string m_current;
    float m_time = 0.0f;
    std::size_t m_nextEvent = 0;
    SkeletonListener* m_listener = nullptr;
};

}  // namespace anim
