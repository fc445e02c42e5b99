#pragma once

#include "Hero/HeroData.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// A hero's description, figure and values.
class HeroStatusView : public KXUILayer {
public:
    static constexpr int kTouchPriority = -120;

    static HeroStatusView* create() { return engine::createWithInit<HeroStatusView>(); }

    HeroStatusView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    // The record is not owned.
    void setHeroData(const Tovin::HeroData* hero) { m_hero = hero; }
    const Tovin::HeroData* getHeroData() const { return m_hero; }
    // value: the reached grade for view type 2, else 0.
    void setViewType(int type, int value) {
        m_viewType = type;
        m_viewValue = value;
    }
    int getViewType() const { return m_viewType; }
    int getViewValue() const { return m_viewValue; }

private:
    const Tovin::HeroData* m_hero = nullptr;
    int m_viewType = 0;
    int m_viewValue = 0;
};

KX_LAYOUT_LOADER(HeroStatusViewLoader, HeroStatusView, engine::LayerLoader)
