/*
 * Keeps a finger's start, previous and current locations in view and GL coordinates; start must
 * run before the first moveTo, which leaves the start locations alone.
 */
#include "engine/touch/Touch.h"

namespace engine {

void Touch::start(int id, const Point& viewPoint, const Point& glPoint) {
    m_id = id;
    m_viewPoint = m_previousViewPoint = m_startViewPoint = viewPoint;
    m_point = m_previousPoint = m_startPoint = glPoint;
}

void Touch::moveTo(const Point& viewPoint, const Point& glPoint) {
    m_previousViewPoint = m_viewPoint;
    m_previousPoint = m_point;
    m_viewPoint = viewPoint;
    m_point = glPoint;
}

}  // namespace engine
