/*
 * Builds a two-level help browser whose size is set by the keys in the text table. Opening it
 * selects the first top category, which creates that category's middle items and selects the first
 * of them, which in turn fills the description frame; taps enter the same chain at either level.
 * The item tags carry the category numbers, and the selected items lead back through those tags to
 * the text keys. A middle item can be selected only while a top item is, because both numbers are
 * needed for the key.
 */
#include "shell/KXUIHintLayer.h"

#include <cstdio>
#include <string>

#include "core/KXLocalizedString.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;

namespace {

const Color3B kSelectedColour{0, 0, 255};

std::string topKey(int n) {
    return "UI_HINT_" + std::to_string(n);
}

// middleKey(2, 3, "TITLE") gives "UI_HINT_2_3_TITLE".
std::string middleKey(int n, int m, const char* suffix) {
    return topKey(n) + "_" + std::to_string(m) + "_" + suffix;
}

engine::MenuItemLabel* categoryItem(const std::string& text, float fontSize, engine::Ref* target,
                                    engine::SEL_MenuHandler selector) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, KXUtil::kGameFont, fontSize);
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(label, target, selector);
    // Anchored at the left edge, so the x given to an item is where its text starts and the width
    // can be added to find the next one.
    item->setAnchorPoint(Point(0.0f, 0.5f));
    item->setColor(Color3B::BLACK);
    return item;
}

engine::LabelTTF* descriptionLabel(const std::string& text, const engine::Size& box, const Point& position) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, KXUtil::kGameFont, 32.0f, box, engine::TextAlignment::Left,
                                                       engine::VerticalTextAlignment::Top);
    label->setColor(Color3B::BLACK);
    label->setPosition(position);
    return label;
}

}  // namespace

KXUIHintLayer* KXUIHintLayer::create() {
    return engine::createWithInit<KXUIHintLayer>();
}

KXUIHintLayer::KXUIHintLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool KXUIHintLayer::init() {
    if (!KXUILayer::init()) return false;
    // The blocker listens at -129, while the menu made by the base constructor is at -131.
    addChild(KXTouchBlocker::create(kTouchPriority + 1), -1);
    engine::Sprite* base = KXUtil::sprite("quest_base.png");
    base->setPosition(Point(640.0f, 360.0f));
    addChild(base, 1);
    m_descriptionFrame = KXUtil::sprite("description_frame.png");
    m_descriptionFrame->setPosition(base->getPosition());
    addChild(m_descriptionFrame, 10);
    setTitleLabel(KXLocalizedString::get("UI_HINT_TITLE").c_str(), Point(640.0f, 660.0f), 42.0f);
    createQuitMenu();
    // Comes after the description frame exists, because adding the categories selects the first
    // one and writes into that frame.
    addTopCategories();
    return true;
}

void KXUIHintLayer::addTopCategories() {
    float x = 170.0f;
    engine::MenuItemLabel* first = nullptr;
    for (int n = 1; KXLocalizedString::hasLocalizeKey(topKey(n)); ++n) {
        engine::MenuItemLabel* item =
            categoryItem(KXLocalizedString::get(topKey(n)), 30.0f, this, menu_selector(KXUIHintLayer::onTopCategory));
        const float width = item->getContentSize().width;
        engine::Node* underline = KXUtil::createPlaneLine(width, Color3B::WHITE);
        underline->setPosition(Point(0.0f, -4.0f));
        item->addChild(underline);
        item->setPosition(Point(x, 550.0f));
        getDefaultMenu()->addChild(item, kTopItemZOrder, n);
        // The next item starts 20 units after this one ends: a width of 100 at x 170 puts it at
        // 290.
        x += width + 20.0f;
        m_topCount = n;
        if (!first) first = item;
    }
    // With no category in the text table nothing is selected and the frame stays empty.
    if (first) selectTop(first);
}

void KXUIHintLayer::onTopCategory(engine::Ref* sender) {
    // The cast relies on the sender being a MenuItemLabel, as the items from categoryItem() are.
    selectTop(static_cast<engine::MenuItemLabel*>(sender));
}

void KXUIHintLayer::onMiddleCategory(engine::Ref* sender) {
    selectMiddle(static_cast<engine::MenuItemLabel*>(sender));
}

// Finds the items by their consecutive tags, so m_middleCount must match what selectTop() added.
// The selection is cleared too, or selectMiddle() would later recolour an item that is gone.
void KXUIHintLayer::removeMiddleCategories() {
    for (int m = 0; m < m_middleCount; ++m) getDefaultMenu()->removeChildByTag(kMiddleTagBase + m, true);
    m_middleCount = 0;
    m_selectedMiddle = nullptr;
}

void KXUIHintLayer::selectTop(engine::MenuItemLabel* item) {
    // The old item turns black before the new one turns blue; in the other order, tapping the
    // selected item again would leave it black.
    if (m_selectedTop) m_selectedTop->setColor(Color3B::BLACK);
    item->setColor(kSelectedColour);
    m_selectedTop = item;
    removeMiddleCategories();
    // Cleared here as well as in selectMiddle(), since a category without middle items never gets
    // that far and would keep the previous text.
    m_descriptionFrame->removeAllChildrenWithCleanup(true);
    const int n = item->getTag();
    engine::MenuItemLabel* first = nullptr;
    for (int m = 1; KXLocalizedString::hasLocalizeKey(middleKey(n, m, "TITLE")); ++m) {
        engine::MenuItemLabel* middle = categoryItem(KXLocalizedString::get(middleKey(n, m, "TITLE")), 36.0f, this,
                                                     menu_selector(KXUIHintLayer::onMiddleCategory));
        const int index = m - 1;
        // Fills columns of three from top to bottom: index 4 goes to column 1, row 1, at x 540 and
        // y 400.
        middle->setPosition(Point(static_cast<float>(index / 3 * 320 + 220), static_cast<float>(470 - index % 3 * 70)));
        getDefaultMenu()->addChild(middle, kTopItemZOrder, kMiddleTagBase + index);
        m_middleCount = m;
        if (!first) first = middle;
    }
    if (first) selectMiddle(first);
}

void KXUIHintLayer::selectMiddle(engine::MenuItemLabel* item) {
    if (m_selectedMiddle) m_selectedMiddle->setColor(Color3B::BLACK);
    item->setColor(kSelectedColour);
    m_selectedMiddle = item;
    m_descriptionFrame->removeAllChildrenWithCleanup(true);
    const int n = m_selectedTop->getTag();
    // Undoes the tag given in selectTop(), where the index starts at 0 but the key number at 1:
    // tag 3456791 is middle category 3.
    const int m = item->getTag() - kMiddleTagBase + 1;
    const std::string heading =
        KXLocalizedString::get(topKey(n)) + "/" + KXLocalizedString::get(middleKey(n, m, "TITLE"));
    m_descriptionFrame->addChild(descriptionLabel(heading, engine::Size(800.0f, 48.0f), Point(660.0f, 250.0f)));
    m_descriptionFrame->addChild(descriptionLabel(KXLocalizedString::get(middleKey(n, m, "CONTENT")),
                                                  engine::Size(800.0f, 300.0f), Point(660.0f, 84.0f)));
}
