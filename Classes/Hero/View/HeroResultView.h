#pragma once

#include <vector>

#include "Hero/HeroData.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The heroes' experience after a battle.
class HeroResultView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -120;

    static HeroResultView* create() { return engine::createWithInit<HeroResultView>(); }

    static constexpr std::size_t kRowCount = 5;

    HeroResultView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    // Fills the next free row with the gain from the record's experience to the new one; ignored when the rows
    // are full or the record has no master record.
    void pushData(const Tovin::HeroData& record, int newXp);
    std::size_t getRowCount() const { return m_rows.size(); }

private:
    struct Row {
        Tovin::HeroData record;
        int newXp = 0;
    };
    std::vector<Row> m_rows;
};

KX_LAYOUT_LOADER(HeroResultViewLoader, HeroResultView, engine::LayerLoader)
