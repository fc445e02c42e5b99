#pragma once

#include "shell/KXUILayer.h"

namespace engine {
class MenuItemLabel;
class Sprite;
}  // namespace engine

// The help texts by category: a row of top categories, under the chosen one its middle categories, and the chosen
// middle category's title and text in the description frame. Categories are every "UI_HINT_<n>" and
// "UI_HINT_<n>_<m>_TITLE" the text table holds, counted from 1 up to the first missing one.
class KXUIHintLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -130;
    static constexpr int kTopItemZOrder = 111;
    static constexpr int kMiddleTagBase = 3456789;

    static KXUIHintLayer* create();

    KXUIHintLayer();
    bool init() override;

    // The top items carry their number n as tag.
    void onTopCategory(engine::Ref* sender);
    void onMiddleCategory(engine::Ref* sender);

    engine::Sprite* getDescriptionFrame() const { return m_descriptionFrame; }
    int getTopCategoryCount() const { return m_topCount; }
    int getMiddleCategoryCount() const { return m_middleCount; }
    engine::MenuItemLabel* getSelectedTop() const { return m_selectedTop; }
    engine::MenuItemLabel* getSelectedMiddle() const { return m_selectedMiddle; }

private:
    void addTopCategories();
    void removeMiddleCategories();
    void selectTop(engine::MenuItemLabel* item);
    void selectMiddle(engine::MenuItemLabel* item);

    engine::Sprite* m_descriptionFrame = nullptr;
    engine::MenuItemLabel* m_selectedTop = nullptr;
    engine::MenuItemLabel* m_selectedMiddle = nullptr;
    int m_topCount = 0;
    int m_middleCount = 0;
};
