#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger from its first contact to its lift. The same object is handed out for every event of that finger,
// so handlers may track touches by identity. View locations are window pixels with y down; the others are GL
// points with y up.
class Touch : public Ref {
public:
    int getID() const { return m_id; }

    Point getLocationInView() const { return m_viewPoint; }
    Point getPreviousLocationInView() const { return m_previousViewPoint; }
    Point getStartLocationInView() const { return m_startViewPoint; }
    Point getLocation() const { return m_point; }
    Point getPreviousLocation() const { return m_previousPoint; }
    Point getStartLocation() const { return m_startPoint; }
    Point getDelta() const { return m_point - m_previousPoint; }

    // The first report of the finger: start, previous and current location all become this one.
    void start(int id, const Point& viewPoint, const Point& glPoint);
    // A later report: the current location becomes the previous one.
    void moveTo(const Point& viewPoint, const Point& glPoint);

private:
    int m_id = 0;
    Point m_viewPoint, m_previousViewPoint, m_startViewPoint;
    Point m_point, m_previousPoint, m_startPoint;
};

}  // namespace engine
