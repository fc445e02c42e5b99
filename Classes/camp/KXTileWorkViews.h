#pragma once

#include "camp/KXTileView.h"

// The training building's view: the front unit's progress, the full-camps balloon while suspended, and a balloon
// asking for training while idle.
class KXTileTrainView : public KXTileView {
public:
    static KXTileTrainView* createWithModel(KXStaticObject* building);

    void update() override;
    using engine::Node::update;
    // The effect of a finished unit, when switched on.
    void produce();
    void setProduceEffect(bool on) { m_produceEffect = on; }

private:
    bool m_produceEffect = false;
};

// The laboratory's view: the research progress, and a balloon asking for research while idle.
class KXTileLabView : public KXTileView {
public:
    static KXTileLabView* createWithModel(KXStaticObject* building);

    void update() override;
    using engine::Node::update;
};
