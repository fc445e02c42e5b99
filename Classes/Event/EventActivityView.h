#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

namespace engine {
class Dictionary;
}

// The raid activity report.
class EventActivityView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    // The reader makes it without running its initialisation.
    static EventActivityView* create() { return kxCreateWithoutInit<EventActivityView>(); }

    EventActivityView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    // The parsed raid log; true when the report is worth showing: no log at all, or a log holding an attack
    // (kind 1) or a defeat of the boss (kind 2).
    bool setEventData(const engine::Dictionary* data);
    int getScore() const { return m_score; }
    int getRank() const { return m_rank; }

private:
    int m_score = 0;
    int m_rank = 0;
};

KX_LAYOUT_LOADER(EventActivityViewLoader, EventActivityView, engine::LayerLoader)
