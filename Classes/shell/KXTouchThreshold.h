#pragma once

#include "engine/base/Geometry.h"

// Tells a tap from a drag: a touch becomes a drag once it has moved more than 25 points times the display
// density from where it began, on either axis, and stays one until the owner resets it at the next touch.
class KXTouchThreshold {
public:
    // The start point is in the owner's node space; so are the points tested later.
    void reset(const engine::Point& start) {
        m_passed = false;
        m_start = start;
    }

    bool isOverTouchThreshold(const engine::Point& point);
    // Only horizontal motion counts.
    bool isOverTouchThresholdX(const engine::Point& point);
    // Only vertical motion counts.
    bool isOverTouchThresholdY(const engine::Point& point);

    bool isPassed() const { return m_passed; }
    const engine::Point& getStart() const { return m_start; }

private:
    bool m_passed = false;
    engine::Point m_start;
};
