/*
 * Fills one reusable list row from a hero record. The layout binds the row's widgets by name, then
 * the row takes its mode through setIsForSet and its content through updateCell, which calls
 * setHeroData and then settles the set button. The mode must come first, because updateCell reads
 * the stored flags. Widgets that were not bound stay null and are skipped. showImage is a separate
 * path that hides the normal row and shows one picture.
 */
#include <cstdio>

#include "Card/View/XpBarNode.h"
#include "Hero/HeroUtil.h"
#include "Hero/View/HeroListCell.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroData.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXUtil.h"

namespace {

const engine::Color3B kXpBarColour{0, 0, 255};

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void setText(engine::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

std::string number(int value) {
    return std::to_string(value);
}

// Where the rarity badge sits on the row's frame; the frames of each pair of rarities differ in their border.
engine::Point rarityPosition(int rarity) {
    if (rarity <= 2) return engine::Point(28.0f, 504.0f);
    if (rarity <= 4) return engine::Point(26.0f, 506.0f);
    if (rarity <= 6) return engine::Point(24.0f, 506.0f);
    return engine::Point(25.0f, 505.0f);
}

}  // namespace

// Puts a fresh row into its resting state: no set button, no selection frame, no draw picture.
void HeroListCell::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setIsForSet(false, false);
    setIsSelected(false);
    show(m_forLotImage, false);
}

// Each table pairs a layout name with the address of the field it fills, so renaming a node in the
// layout needs the same change here. Another target's members are refused.
bool HeroListCell::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::Sprite> sprites[] = {
        {"back", &m_back},
        {"frame", &m_frame},
        {"heroImage", &m_heroImage},
        {"setTag", &m_setTag},
        {"rarityImg", &m_rarityImg},
        {"selectFrame", &m_selectFrame},
        {"forLotImage", &m_forLotImage},
    };
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"heroName", &m_heroName},   {"lvLabel", &m_lvLabel}, {"atkValueTag", &m_atkValueTag},
        {"menuLabel", &m_menuLabel}, {"hpLabel", &m_hpLabel}, {"atkLabel", &m_atkLabel},
    };
    const KXLayoutMember<engine::MenuItemImage> items[] = {{"menuItem", &m_menuItem}, {"menuItem2", &m_menuItem2}};
    const KXLayoutMember<engine::Node> nodes[] = {{"setNode", &m_setNode}, {"rootNode", &m_rootNode}};
    if (memberName == "gray") return KX_BIND_LAYOUT_MEMBER(m_gray, node);
    if (memberName == "xpBar") return KX_BIND_LAYOUT_MEMBER(m_xpBar, node);
    return KX_BIND_LAYOUT_TABLE(sprites, memberName, node) || KX_BIND_LAYOUT_TABLE(labels, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(items, memberName, node) || KX_BIND_LAYOUT_TABLE(nodes, memberName, node);
}

// Null drops the stored record and leaves the widgets as they were. Ends by hiding the set node,
// which updateCell shows again for list rows.
void HeroListCell::setHeroData(const Tovin::HeroData* hero) {
    m_hero = hero;
    if (!hero) return;
    // Without master data the rarity falls back to 0, which then picks the experience column,
    // frame, back and badge.
    const int rarity = hero->getData() ? hero->getData()->RarityId : 0;
    const std::string name = KXLocalizedString::getHeroNameByID(hero->typeId);
    if (m_heroName) {
        m_heroName->setString(name);
        // The limit is exclusive: six characters still get size 22, seven get 19.
        m_heroName->setFontSize(KXLocalizedString::characterCount(name) < kShortNameCharacters ? kShortNameFontSize
                                                                                               : kLongNameFontSize);
    }
    char level[32];
    // Two ints of at most 11 characters, the slash and the terminator need 24 bytes, so 32 is
    // enough.
    std::snprintf(level, sizeof level, "%d/%d", hero->grade, hero->gradeLimit);
    setText(m_lvLabel, level);
    setText(m_hpLabel, number(hero->bonusHp()));
    setText(m_atkLabel, number(hero->bonusAtk()));
    setText(m_atkValueTag, KXLocalizedString::get(hero->isHealer() ? "UI_HERO_STATUS_HEAL" : "UI_HERO_STATUS_ATTACK"));
    if (m_xpBar) {
        m_xpBar->setBarColor(kXpBarColour);
        // A need of 0 or less ends the column: past its end the level has no span and the bar stays empty.
        const int need = Tovin::HeroUtil::requiredXpForLv(rarity, hero->grade);
        const int next = Tovin::HeroUtil::requiredXpForLv(rarity, hero->grade + 1);
        const int span = next <= 0 || need < 0 ? 0 : next - need;
        // The bar counts from the start of the current level. With need 100, next 250 and 180
        // experience it shows 80 of 150.
        m_xpBar->setValue(hero->xp - need, span, 0);
    }
    if (m_rarityImg) {
        m_rarityImg->setDisplayFrame(Tovin::HeroUtil::heroListRarity(rarity));
        m_rarityImg->setPosition(rarityPosition(rarity));
    }
    if (m_frame) m_frame->setDisplayFrame(Tovin::HeroUtil::heroListFrame(rarity));
    if (m_back) m_back->setDisplayFrame(Tovin::HeroUtil::heroListBack(rarity));
    if (m_heroImage) m_heroImage->setDisplayFrame(Tovin::HeroUtil::heroRectangle(hero->typeId));
    show(m_setNode, false);
}

void HeroListCell::updateCell(const Tovin::HeroData* hero, int tag) {
    setHeroData(hero);
    if (!hero) return;
    show(m_setNode, true);
    if (m_menuItem) m_menuItem->setTag(tag);
    if (m_menuItem2) m_menuItem2->setTag(tag);
    // An info row stops here; its gray cover was already hidden by setIsForSet.
    if (!m_isForSet) return;
    const bool onMap = KXUserStatus::sharedStatus()->isHeroSet(hero->id);
    const bool canBuild =
        hero->getData() && KXGameParameter::sharedParameter()->hasMarginBuildCap(hero->getData()->HeroCampId);
    // A hero on the map can be removed and a replacement needs no free room, so the row greys out
    // just when a new hero would be placed and its camp has no margin left.
    const bool greyed = !onMap && !m_isReplace && !canBuild;
    show(m_setTag, onMap);
    if (m_menuItem2) m_menuItem2->setEnabled(!greyed);
    show(m_gray, greyed);
    // Being on the map wins over replacing, the same order in which HeroListView::sendSet picks
    // its action.
    const char* caption = onMap ? "UI_HERO_LIST_REMOVE" : m_isReplace ? "UI_HERO_LIST_REPLACE" : "UI_HERO_LIST_SET";
    setText(m_menuLabel, KXLocalizedString::get(caption));
    if (m_menuItem2) m_menuItem2->setNormalImage(KXUtil::sprite(onMap ? "button_hero_off.png" : "button_hero_set.png"));
}

void HeroListCell::setIsForSet(bool forSet, bool isReplace) {
    m_isForSet = forSet;
    m_isReplace = isReplace;
    show(m_menuItem2, forSet);
    show(m_setTag, forSet);
    // updateCell returns early for such rows and would leave a reused row's old gray cover
    // showing.
    if (!forSet) show(m_gray, false);
}

void HeroListCell::setIsSelected(bool selected) {
    m_selected = selected;
    show(m_selectFrame, selected);
}

// The normal row is hidden even when there is no hero or picture node to show instead.
void HeroListCell::showImage(const Tovin::HeroData* hero) {
    show(m_rootNode, false);
    if (!m_forLotImage || !hero) return;
    m_forLotImage->setVisible(true);
    m_forLotImage->setDisplayFrame(Tovin::HeroUtil::heroSpriteFrame(hero->typeId));
}
