#pragma once

#include <cstdint>

#include "shell/KXTouchThreshold.h"

namespace engine {
class Set;
}  // namespace engine

class KXBaseCampMap;

// Who hears the camp's touches: the default responder turns a tap into the selection of the building under the
// finger and a drag into scrolling; each edit overlay answers the same four calls its own way.
class KXBaseCampTouchResponder {
public:
    explicit KXBaseCampTouchResponder(KXBaseCampMap* map) : m_map(map) {}
    virtual ~KXBaseCampTouchResponder() = default;
    virtual void touchesBegan(engine::Set* touches);
    virtual void touchesMoved(engine::Set* touches);
    virtual void touchesCancelled(engine::Set* touches);
    virtual void touchesEnded(engine::Set* touches);

    void forgetTap() {
        m_tapX = -1;
        m_tapY = -1;
    }
    bool hasTap() const { return m_tapX != -1 || m_tapY != -1; }

protected:
    KXBaseCampMap* m_map;  // not owned
    int16_t m_tapX = -1;
    int16_t m_tapY = -1;
    KXTouchThreshold m_threshold;
};
