/*
 * Holds camp buildings by the time of their next event and calls fireTimeEvent on those that are
 * due. addTile and removeTile only change the list and mark it dirty; checkEvent, run at the set
 * interval after startSchedule, sorts it when needed, moves the due entries out and then fires
 * them. A building that answers true is entered again with a newly read target.
 */
#include "camp/KXTileEventScheduler.h"

#include <algorithm>

#include "camp/KXStaticObject.h"

KXTileEventScheduler::ScheduledTile::ScheduledTile(KXStaticObject* building, const KXTimeStamp& target)
    : building(building), target(target) {
    building->retain();
}

KXTileEventScheduler::ScheduledTile::ScheduledTile(const ScheduledTile& other)
    : building(other.building), target(other.target) {
    building->retain();
}

KXTileEventScheduler::ScheduledTile& KXTileEventScheduler::ScheduledTile::operator=(const ScheduledTile& other) {
    // Retaining before releasing keeps the building alive when both entries hold the same one,
    // self-assignment included.
    other.building->retain();
    building->release();
    building = other.building;
    target = other.target;
    return *this;
}

KXTileEventScheduler::ScheduledTile::~ScheduledTile() {
    building->release();
}

void KXTileEventScheduler::ScheduledTileUpdateFireTime::operator()(ScheduledTile& tile) const {
    tile.target = tile.building->getTargetTimeStamp();
}

KXTileEventScheduler* KXTileEventScheduler::create(float interval) {
    auto* scheduler = new KXTileEventScheduler(interval);
    if (!scheduler->init()) {
        delete scheduler;
        return nullptr;
    }
    scheduler->autorelease();
    return scheduler;
}

KXTileEventScheduler::~KXTileEventScheduler() {
    removeAllTile();
}

void KXTileEventScheduler::startSchedule() {
    schedule(static_cast<engine::SEL_SCHEDULE>(&KXTileEventScheduler::checkEvent), m_interval);
}

void KXTileEventScheduler::stopSchedule() {
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXTileEventScheduler::checkEvent));
}

void KXTileEventScheduler::addTile(KXStaticObject* building) {
    // The target is read once, here; if the building's time changes later, the entry keeps the old
    // one until updateFireDate or a new entry.
    m_schedule.emplace_back(building, building->getTargetTimeStamp());
    m_dirty = true;
}

void KXTileEventScheduler::removeTile(KXStaticObject* building) {
    m_schedule.erase(std::remove_if(m_schedule.begin(), m_schedule.end(),
                                    [building](const ScheduledTile& tile) { return tile.building == building; }),
                     m_schedule.end());
    m_dirty = true;
}

void KXTileEventScheduler::removeAllTile() {
    m_schedule.clear();
    m_dirty = true;
}

void KXTileEventScheduler::sortScheduledTile() {
    std::stable_sort(m_schedule.begin(), m_schedule.end(), TileEventTimeComp());
}

void KXTileEventScheduler::updateFireDate() {
    std::for_each(m_schedule.begin(), m_schedule.end(), ScheduledTileUpdateFireTime());
    sortScheduledTile();
}

bool KXTileEventScheduler::isExist(const std::vector<ScheduledTile>& list, const KXStaticObject* building) {
    return std::any_of(list.begin(), list.end(),
                       [building](const ScheduledTile& tile) { return tile.building == building; });
}

void KXTileEventScheduler::checkEvent(float /*dt*/) {
    if (m_dirty) {
        sortScheduledTile();
        m_dirty = false;
    }
    m_due.clear();
    const KXTimeStamp now;
    // The earliest target is at the back. With targets 30, 20, 10 and now at 20, the entries 10
    // and 20 leave in that order and 30 ends the loop.
    while (!m_schedule.empty() && now >= m_schedule.back().target) {
        m_due.push_back(m_schedule.back());
        m_schedule.pop_back();
    }
    // Firing waits until the due entries are out of m_schedule, so an event can add or remove
    // tiles there without upsetting this loop. The copies in m_due keep the buildings retained
    // meanwhile.
    for (const ScheduledTile& tile : m_due) {
        KXStaticObject* building = tile.building;
        if (building->fireTimeEvent()) {
            // Drops an entry the building may have made for itself during its event, so that it
            // ends up with one.
            removeTile(building);
            addTile(building);
        }
    }
    m_due.clear();
}
