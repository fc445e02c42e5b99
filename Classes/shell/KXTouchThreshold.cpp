/*
 * After reset() sets the start, the one-axis tests run the two-axis test with the other coordinate
 * pinned to the start, so all three latch the same flag.
 */
#include "shell/KXTouchThreshold.h"

#include <cstdlib>

#include "core/KXDevice.h"

namespace {

constexpr float kThresholdPoints = 25.0f;

}  // namespace

bool KXTouchThreshold::isOverTouchThreshold(const engine::Point& point) {
    if (m_passed) {
        return true;
    }
    // Whole points only, so sub-point jitter never adds up to a drag.
    const int dx = std::abs(static_cast<int>(point.x - m_start.x));
    const int dy = std::abs(static_cast<int>(point.y - m_start.y));
    const float limit = kThresholdPoints * KXDevice::getDeviceDIPScale();
    // At a scale of 2 the limit is 50: a 50.9 move truncates to 50 and fails, 51 passes.
    m_passed = dx > limit || dy > limit;
    return m_passed;
}

bool KXTouchThreshold::isOverTouchThresholdX(const engine::Point& point) {
    return isOverTouchThreshold(engine::Point(point.x, m_start.y));
}

bool KXTouchThreshold::isOverTouchThresholdY(const engine::Point& point) {
    return isOverTouchThreshold(engine::Point(m_start.x, point.y));
}
