#pragma once

#include <string>

#include "Hero/HeroData.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class LayerColor;
class MenuItemImage;
class Sprite;
}  // namespace engine
class XpBarNode;

// A row of the hero list, read from the layout "HeroListCell": the hero's picture, values, level and experience,
// with an info button and a set button (set, replace or remove). The draw animation shows its big picture only.
class HeroListCell : public engine::TableViewCell,
                     public engine::LayoutNodeLoadedListener,
                     public engine::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutName = "HeroListCell";
    static constexpr float kShortNameFontSize = 22.0f;
    static constexpr float kLongNameFontSize = 19.0f;
    static constexpr std::size_t kShortNameCharacters = 7;

    static HeroListCell* create() { return engine::createWithInit<HeroListCell>(); }

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // The record is not owned.
    void setHeroData(const Tovin::HeroData* hero);
    const Tovin::HeroData* getHeroData() const { return m_hero; }
    // The row of list index tag: its values and, for a set row, the set button's state.
    void updateCell(const Tovin::HeroData* hero, int tag);
    void setIsForSet(bool forSet, bool isReplace);
    void setIsSelected(bool selected);
    // Only the hero's full figure, for the draw animation.
    void showImage(const Tovin::HeroData* hero);

    bool isForSet() const { return m_isForSet; }
    bool isReplace() const { return m_isReplace; }
    bool isSelected() const { return m_selected; }
    engine::LabelTTF* getHeroName() const { return m_heroName; }
    engine::LabelTTF* getLvLabel() const { return m_lvLabel; }
    engine::LabelTTF* getMenuLabel() const { return m_menuLabel; }
    engine::MenuItemImage* getInfoItem() const { return m_menuItem; }
    engine::MenuItemImage* getSetItem() const { return m_menuItem2; }
    engine::Sprite* getSetTag() const { return m_setTag; }
    engine::Sprite* getRarityImg() const { return m_rarityImg; }
    engine::Sprite* getForLotImage() const { return m_forLotImage; }
    engine::LayerColor* getGray() const { return m_gray; }
    XpBarNode* getXpBar() const { return m_xpBar; }

private:
    engine::Sprite* m_back = nullptr;
    engine::LabelTTF* m_heroName = nullptr;
    engine::LabelTTF* m_lvLabel = nullptr;
    engine::Sprite* m_frame = nullptr;
    engine::MenuItemImage* m_menuItem = nullptr;
    engine::MenuItemImage* m_menuItem2 = nullptr;
    engine::Sprite* m_heroImage = nullptr;
    engine::Sprite* m_setTag = nullptr;
    engine::Sprite* m_rarityImg = nullptr;
    engine::LabelTTF* m_atkValueTag = nullptr;
    engine::Sprite* m_selectFrame = nullptr;
    engine::LayerColor* m_gray = nullptr;
    engine::Node* m_setNode = nullptr;
    engine::Node* m_rootNode = nullptr;
    engine::Sprite* m_forLotImage = nullptr;
    engine::LabelTTF* m_menuLabel = nullptr;
    XpBarNode* m_xpBar = nullptr;
    engine::LabelTTF* m_hpLabel = nullptr;
    engine::LabelTTF* m_atkLabel = nullptr;

    const Tovin::HeroData* m_hero = nullptr;
    bool m_isForSet = false;
    bool m_selected = false;
    bool m_isReplace = false;
};

KX_LAYOUT_LOADER(HeroListCellLoader, HeroListCell, engine::NodeLoader)
