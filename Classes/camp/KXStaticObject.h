#pragma once

#include <string>

#include "core/KXCampObject.h"
#include "core/KXGameParameter.h"
#include "core/KXTileData.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Ref.h"

// The base of every building of a camp: its tile record and the master record of its type and grade. The
// building kinds, the drawing and the timers stand on it.
class KXStaticObject : public engine::Ref, public virtual KXCampObject {
public:
    explicit KXStaticObject(const KXTileData& tile) : m_tileData(tile) {}

    int getType() const override { return m_tileData.type; }
    int getGrade() const override { return m_tileData.grade; }
    int getTileX() const override { return m_tileData.x; }
    int getTileY() const override { return m_tileData.y; }
    const std::string& getTileID() const override { return m_tileData.id; }
    const KXTileData& getTileData() const { return m_tileData; }

    const KXGameParameter::BuildingData* getBuildingData(int grade) const;
    // When work on (type, grade) started at the tile record's time stamp ends.
    KXTimeStamp calcFinishBuilding(int type, int grade) const;

    // Tells the device notifications of the work on the next grade, or that the work is over.
    void registerLocalNotification() const;
    void unRegisterLocalNotification() const;

protected:
    KXTileData m_tileData;
};
