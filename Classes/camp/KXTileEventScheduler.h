#pragma once

#include <vector>

#include "core/KXTimeStamp.h"
#include "engine/node/Node.h"

class KXStaticObject;

// Wakes camp buildings when their next timed event is due. The schedule is kept sorted latest first, so a check
// with nothing due compares one entry and due entries leave from the back without shifting the rest.
class KXTileEventScheduler : public engine::Node {
public:
    // The entry retains its building for as long as it lives.
    class ScheduledTile {
    public:
        ScheduledTile(KXStaticObject* building, const KXTimeStamp& target);
        ScheduledTile(const ScheduledTile& other);
        ScheduledTile& operator=(const ScheduledTile& other);
        ~ScheduledTile();

        KXStaticObject* building = nullptr;
        KXTimeStamp target;
    };
    struct TileEventTimeComp {
        bool operator()(const ScheduledTile& a, const ScheduledTile& b) const { return a.target > b.target; }
    };
    struct ScheduledTileUpdateFireTime {
        void operator()(ScheduledTile& tile) const;
    };

    static constexpr float kCampInterval = 0.05f;

    static KXTileEventScheduler* create(float interval);
    ~KXTileEventScheduler() override;

    void startSchedule();
    void stopSchedule();
    void addTile(KXStaticObject* building);
    void removeTile(KXStaticObject* building);
    void removeAllTile();
    void sortScheduledTile();
    void updateFireDate();
    static bool isExist(const std::vector<ScheduledTile>& list, const KXStaticObject* building);
    void checkEvent(float dt);

    const std::vector<ScheduledTile>& getSchedule() const { return m_schedule; }

private:
    explicit KXTileEventScheduler(float interval) : m_interval(interval) {}

    float m_interval;
    std::vector<ScheduledTile> m_schedule;
    std::vector<ScheduledTile> m_due;
    bool m_dirty = false;
};
