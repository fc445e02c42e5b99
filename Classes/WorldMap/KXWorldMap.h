#pragma once

#include "engine/node/Layer.h"

// The world map the attack button leads to: the stages of the story and the search for an opponent.
class KXWorldMap : public engine::Layer {
public:
    static KXWorldMap* create();

    // The stage story to play once the map is shown (a won stage's story on the way back).
    void setStoryAfterLoading(int stageId, int timing) {
        m_storyStageId = stageId;
        m_storyTiming = timing;
    }
    int getStoryStageId() const { return m_storyStageId; }
    int getStoryTiming() const { return m_storyTiming; }

private:
    int m_storyStageId = 0;
    int m_storyTiming = 0;
};
