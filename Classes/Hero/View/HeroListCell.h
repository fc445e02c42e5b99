#pragma once

#include "Hero/HeroData.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

// A row of the hero list.
class HeroListCell : public engine::TableViewCell {
public:
    static HeroListCell* create() { return engine::createWithInit<HeroListCell>(); }

    // The record is not owned.
    void setHeroData(const Tovin::HeroData* hero) { m_hero = hero; }
    const Tovin::HeroData* getHeroData() const { return m_hero; }

private:
    const Tovin::HeroData* m_hero = nullptr;
};

KX_LAYOUT_LOADER(HeroListCellLoader, HeroListCell, engine::NodeLoader)
