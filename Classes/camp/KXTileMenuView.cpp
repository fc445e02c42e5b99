/*
 * Builds the row of buttons, the name label and the campaign balloon that appear when a building
 * on the camp map is selected. openMenu starts a fresh menu, remembers the building and chooses
 * one of three button sets from its grade and flags, then fades the row in. Each button carries
 * its menu bit as its tag, and a press hands that tag back to the building, so this view decides
 * what is shown and the building decides what happens. The icon and caption are looked up
 * separately from the same bit. The label and balloon live as long as the view, while the menu and
 * its buttons are rebuilt on each opening. A second view, for another player's camp, keeps just
 * the info button and sends it to its parent.
 */
#include "camp/KXTileMenuView.h"

#include <algorithm>
#include <bitset>

#include "Hero/HeroData.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXStaticObject.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

namespace {

using Record = KXGameParameter::BuildingData;

// Grey laid over buttons that are disabled, belong to a broken building or are held back by a
// tutorial.
constexpr engine::Color3B kTint{166, 166, 166};
constexpr engine::Color3B kUnaffordable{255, 0, 0};

// These two types share the recruit icon and the train caption on their own first button.
bool isTraining(int type) {
    return type == 7 || type == 24;
}
// These two types share the charge icon and caption on the first own button and the mode pair on
// the second.
bool isChargeable(int type) {
    return type == 25 || type == 26;
}

// The record of the present grade. It can be null, for instance at grade 0 during a first
// construction, so callers test it before reading a field.
const Record* recordOf(const KXStaticObject* building) {
    return building->getBuildingData(building->getGrade());
}

// Asks the grade 1 record rather than the present one, so that a hero camp is still recognised at
// grade 0, while it is being built.
bool isHeroCampBuilding(const KXStaticObject* building) {
    const Record* first = building->getBuildingData(1);
    return first && KXGameParameter::isHeroCamp(*first);
}

bool isDecoration(const KXStaticObject* building) {
    const Record* record = recordOf(building);
    return record && record->IsDecoration;
}

bool isSellable(const KXStaticObject* building) {
    const Record* record = recordOf(building);
    return record && record->IsSellable;
}

bool isWeeds(const KXStaticObject* building) {
    return building->getType() == KXStaticObject::kWeedsType;
}

// Weeds keep their weed type in the grade and their price in the weeds table.
const KXGameParameter::WeedsData* weedsRecordOf(const KXStaticObject* building) {
    return KXGameParameter::sharedParameter()->getWeedsData(building->getGrade());
}

// Null both when the building is not a KXHeroCamp and when the camp has no hero, so callers handle
// the two cases alike.
Tovin::HeroData* placedHero(KXStaticObject* building) {
    auto* camp = dynamic_cast<KXHeroCamp*>(building);
    return camp ? camp->getHero() : nullptr;
}

bool isAffordable(int type, int amount) {
    return KXUserStatus::sharedStatus()->isAbleConsumeResource(type, amount);
}

// The first match wins. An empty name means that the type has no icon of its own for this button;
// the weeds icon follows the resource that pays for the removal.
std::string iconForOwnFirst(const KXStaticObject* building) {
    const int type = building->getType();
    if (type == KXBuildingType::kFortress) return "menu_donate.png";
    if (type == KXBuildingType::kLab) return "menu_research.png";
    if (isTraining(type)) return "menu_recruit.png";
    if (isDecoration(building)) return "menu_store.png";
    if (type == KXBuildingType::kWall) return "menu_bulk_wall.png";
    if (isWeeds(building)) {
        const KXGameParameter::WeedsData* weeds = weedsRecordOf(building);
        if (weeds && weeds->CostType == KXResourceData::kCoin) return "menu_coin.png";
        if (weeds && weeds->CostType == KXResourceData::kPan) return "menu_ether.png";
        return "";
    }
    if (isChargeable(type)) return "menu_charge.png";
    if (type == KXBuildingType::kHeroShop) return "menu_hero_lot.png";
    return "";
}

// Keep the types in step with iconForOwnFirst, since the two answers meet on one button. A
// decoration is tested before sellable, so a record with both flags is captioned as store and not
// as sell.
std::string captionForOwnFirst(const KXStaticObject* building) {
    const int type = building->getType();
    if (type == KXBuildingType::kFortress) return "UI_SELECTITEM_BUTTON_REQUEST";
    if (type == KXBuildingType::kLab) return "UI_SELECTITEM_BUTTON_RESEARCH";
    if (isTraining(type)) return "UI_SELECTITEM_BUTTON_TRAIN";
    if (type == KXBuildingType::kWall) return "UI_SELECTITEM_BUTTON_WALL_BULK";
    if (isWeeds(building)) return "UI_SELECTITEM_BUTTON_WEEDS_REMOVE";
    if (isDecoration(building)) return "UI_SELECTITEM_BUTTON_DECO_STORE";
    if (isSellable(building)) return "UI_SELECTITEM_BUTTON_SELL";
    if (isChargeable(type)) return "UI_SELECTITEM_BUTTON_CHARGE";
    if (type == KXBuildingType::kHeroShop) return "UI_HERO_BUILDING_MENU_LOTTERY";
    return "";
}

std::string iconForOwnSecond(int type) {
    if (type == KXBuildingType::kFortress) return "menu_guild.png";
    if (type == KXBuildingType::kWall) return "menu_rotate_wall.png";
    if (isChargeable(type)) return "menu_mode.png";
    if (type == KXBuildingType::kHeroShop) return "menu_hero_list.png";
    return "";
}

// Answers a string key, not the text: getMenuLabelString does the lookup. The fortress caption
// depends on whether the player has a guild at the moment the menu is opened.
std::string captionForOwnSecond(int type) {
    if (type == KXBuildingType::kFortress) {
        return KXUserStatus::getGuildID().empty() ? "UI_CREATECLAN_TITLE_CREATECLAN" : "UI_MYCLAN_TITLE_MYCLAN";
    }
    if (type == KXBuildingType::kWall) return "UI_SELECTITEM_BUTTON_WALL_ROTATE";
    if (isChargeable(type)) return "UI_SELECTITEM_BUTTON_MODE";
    if (type == KXBuildingType::kHeroShop) return "UI_HERO_BUILDING_MENU_LIST";
    return "";
}

// Moves a resource label's icon and number onto the button, centred, on a line 4 points below its top edge.
void placeCostOnButton(engine::Node* button, engine::Node* label) {
    const engine::Size area = button->getContentSize();
    const engine::Size size = label->getContentSize();
    // Offset from the label's space to the button's. For a button of 100 x 100 and a label of 60 x
    // 24 it is (50 - 30, 100 - 12 - 4) = (20, 84), so a part at (12, 0) lands at (32, 84).
    const engine::Point corner(area.width / 2 - size.width / 2, area.height - size.height / 2 - 4);
    // A copy of the child list, because removeChild changes the original while the loop runs.
    const std::vector<engine::Node*> parts(label->getChildren().begin(), label->getChildren().end());
    for (engine::Node* part : parts) {
        // The label may hold the last reference to the part. This one keeps it alive between
        // removeChild and addChild, and the release below gives it back once the button owns the
        // part.
        part->retain();
        label->removeChild(part, false);
        part->setPosition(part->getPosition() + corner);
        button->addChild(part, 1);
        part->release();
    }
}

}  // namespace

// Answers an autoreleased view, or null when init fails. The caller has to add it to a parent or
// retain it to keep it.
KXTileMenuView* KXTileMenuView::create() {
    auto* view = new KXTileMenuView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

KXTileMenuView::~KXTileMenuView() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// Creates the parts that are reused by every menu; the menu itself comes later, from startMenu.
// Failing to get a balloon fails the whole view, so the other methods use m_balloon without a null
// test.
bool KXTileMenuView::init() {
    if (!engine::Node::init()) return false;
    const float v = verticalOffset();
    setPosition(engine::Point::ZERO);
    m_nameLabel = KXUtil::createLabel("", 32, true);
    m_nameLabel->setPosition(engine::Point(640, 230 - v));
    m_nameLabel->setScale(1.5f);
    addChild(m_nameLabel, 11);

    m_balloon = KXScaleSprite::createWithSize(engine::Size(64, 64));
    if (!m_balloon) return false;
    m_balloon->setPosition(engine::Point(660, 143 - v));
    // Anchored at the middle of its bottom edge, so the balloon grows upwards and to both sides
    // when it is resized or scaled.
    m_balloon->setAnchorPoint(engine::Point(0.5f, 0.0f));
    addChild(m_balloon, 11);
    m_balloonTail = KXUtil::sprite("pop_part.png");
    m_balloon->addChild(m_balloonTail, 1);
    m_balloonLabel = KXUtil::createLabel("", 24, true);
    m_balloonLabel->setColor(engine::Color3B::BLACK);
    m_balloon->addChild(m_balloonLabel, 2);
    m_balloon->setVisible(false);
    return true;
}

// The flag is cleared along with the observer; otherwise the next openMenu would think it was
// still registered and campaign changes would no longer reach the view.
void KXTileMenuView::onExit() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    m_observing = false;
    KXUIMenuView::onExit();
}

// Drops a menu that is still open, so openMenu can go from one building to the next without
// closeMenu. m_items is cleared with it because its entries are buttons of the removed menu.
void KXTileMenuView::startMenu() {
    if (m_menu) removeChild(m_menu, true);
    m_menu = KXMenu::create(kMenuPriority);
    m_menu->setPosition(engine::Point::ZERO);
    addChild(m_menu, 5);
    m_nameLabel->setVisible(true);
    m_items.clear();
    m_n = 0;
}

// Decorations and weeds show a bare name, other buildings add their level. A hero camp shows the
// name and level of its hero instead of its own, and an empty label when no hero is placed.
void KXTileMenuView::setNameLabel() {
    std::string name;
    if (isDecoration(m_building)) {
        name = KXLocalizedString::getBuildingNameByID(m_building->getType());
    } else if (isWeeds(m_building)) {
        name = KXLocalizedString::getWeedsName(m_building->getGrade());
    } else if (isHeroCampBuilding(m_building)) {
        if (const Tovin::HeroData* hero = placedHero(m_building)) {
            name =
                KXStringBuffer<128>("%s (Lv %d)", KXLocalizedString::getHeroNameByID(hero->typeId).c_str(), hero->grade)
                    .c_str();
        }
    } else {
        name = KXStringBuffer<128>("%s (Lv %d)", KXLocalizedString::getBuildingNameByID(m_building->getType()).c_str(),
                                   m_building->getGrade())
                   .c_str();
    }
    m_nameLabel->setString(name);
}

// m_n must already hold the final number of buttons, because the place of each one is calculated
// from the total as well as from its own position. The bit becomes the tag that pushMenu reads.
void KXTileMenuView::addItem(engine::MenuItemSprite* item, int bit, int position) {
    item->setPosition(calcTileMenuItemPos(m_n, position));
    m_menu->addChild(item, 5, bit);
    m_items.push_back(item);
}

// A non-zero tutorialBit marks the one button the player may press. It affects just the ordinary
// menu, as the construction and upgrade menus return before it is looked at.
void KXTileMenuView::openMenu(KXStaticObject* building, int tutorialBit) {
    if (!building) return;
    startMenu();
    m_building = building;
    // Weeds and a construction's first grade have no record of their own grade: weeds are priced by the weeds
    // table and a construction by the grade it is building.
    const bool hasRecord = isWeeds(building) ? weedsRecordOf(building) != nullptr
                                             : building->getBuildingData(std::max(building->getGrade(), 1)) != nullptr;
    if (!hasRecord) return;
    setNameLabel();
    // Grade 0 is a first construction and has to be tested before the building flag, since its
    // cancel button has a different bit from that of an upgrade.
    if (building->getGrade() == 0) {
        setConstructionMenu();
        return;
    }
    if (building->hasFlag(KXStaticObject::kFlagBuilding)) {
        setUpgradeMenu();
        return;
    }
    // Keeps the five low bits, the ones that stand for ordinary buttons. The cancel and
    // instant-finish buttons are not taken from this mask but added by the two methods above.
    int mask = building->getMenuFlag() & 0x1f;
    // A building that can't be upgraded loses the upgrade button. The witch lab is exempt because
    // it uses the same bit for its lottery button, which has nothing to do with its grade.
    if (!building->isUpgradable() && (mask & KXStaticObject::kMenuUpgrade) &&
        building->getType() != KXBuildingType::kWitchLab) {
        mask &= ~KXStaticObject::kMenuUpgrade;
    }
    // Counted before any button is added, as addItem needs the total. With mask 0x05 m_n is 2, and
    // the loop puts bit 1 at position 0 and bit 4 at position 1, leaving no gap for the missing
    // bit 2.
    m_n = static_cast<int>(std::bitset<5>(static_cast<unsigned>(mask)).count());
    int j = 0;
    for (int bit = 1; bit <= KXStaticObject::kMenuHeroBoost; bit <<= 1) {
        if (!(mask & bit)) continue;
        engine::MenuItemSprite* item = createMenuItemIcon(getMenuIconName(bit), getMenuLabelString(bit));
        addItem(item, bit, j++);
        // Tint alone: the button keeps its target, so a press still reaches the building's
        // menuEventHandler.
        if (!building->isEnableMenuItem(bit)) item->setColor(kTint);
        if (building->hasFlag(KXStaticObject::kFlagBroken)) {
            item->setColor(kTint);
            // Without a target the buttons of a broken building do nothing when pressed.
            item->setTarget(nullptr, nullptr);
        }
        if (tutorialBit == 0) continue;
        // The wanted button gets an arrow above its top edge; the others are switched off, so that
        // the player can't leave the tutorial's path through this menu.
        if (bit == tutorialBit) {
            KXIndicator* arrow = KXIndicator::createWithFileName("tutorial_arrow_1_big.png", KXIndicator::kDown);
            if (!arrow) continue;
            arrow->setPosition(engine::Point(item->getContentSize().width / 2, item->getContentSize().height));
            arrow->setDirection(KXIndicator::kDown);
            item->addChild(arrow, 10);
            arrow->run();
        } else {
            item->setEnabled(false);
            item->setColor(kTint);
        }
    }
    // Hide first, then let reloadMenu show the balloon if there is a campaign. Both come before
    // fadeInMenu, which animates the balloon only if it finds it visible.
    m_balloon->setVisible(false);
    reloadMenu();
    // The view stays registered from one openMenu to the next, so the flag prevents a second
    // registration and a double reload for each notification.
    if (!m_observing) {
        engine::NotificationCenter::getInstance()->addObserver(
            this, callfuncO_selector(KXTileMenuView::onReloadTileMenu), kReloadTileMenu);
        m_observing = true;
    }
    fadeInMenu();
}

// The price on the instant button is for grade 1, the grade after the present 0.
void KXTileMenuView::setConstructionMenu() {
    m_n = 3;
    const int bits[] = {KXStaticObject::kMenuInfo, KXStaticObject::kMenuCancelConstruction,
                        KXStaticObject::kMenuInstantUpgrade};
    for (int i = 0; i < 3; ++i)
        addItem(createMenuItemIcon(getMenuIconName(bits[i]), getMenuLabelString(bits[i])), bits[i], i);
    fadeInMenu();
}

// Differs from the construction menu in the cancel bit, which tells the building's handler which
// of the two works to stop.
void KXTileMenuView::setUpgradeMenu() {
    m_n = 3;
    const int bits[] = {KXStaticObject::kMenuInfo, KXStaticObject::kMenuCancelUpgrade,
                        KXStaticObject::kMenuInstantUpgrade};
    for (int i = 0; i < 3; ++i)
        addItem(createMenuItemIcon(getMenuIconName(bits[i]), getMenuLabelString(bits[i])), bits[i], i);
    fadeInMenu();
}

// Does nothing when no menu is open, so it may be called twice. Clearing m_building makes a late
// press or reload harmless, as pushMenu and reloadMenu both test it.
void KXTileMenuView::closeMenu() {
    if (!m_menu) return;
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    m_observing = false;
    m_nameLabel->setString("");
    m_nameLabel->setVisible(false);
    // A delayed Show from fadeInMenu may still be waiting; unless it is stopped, it would bring
    // the balloon back after the menu has gone.
    m_balloon->stopAllActions();
    m_balloon->setVisible(false);
    fadeOutMenu();
    removeChild(m_menu, true);
    m_menu = nullptr;
    m_items.clear();
    m_n = 0;
    m_building = nullptr;
}

void KXTileMenuView::onReloadTileMenu(engine::Ref* /*object*/) {
    reloadMenu();
}

// Shows the campaign text over the hero shop; for other buildings and for an empty text it leaves
// the balloon as it is. Runs on opening and again on each kReloadTileMenu notification.
void KXTileMenuView::reloadMenu() {
    if (!m_building || m_building->getType() != KXBuildingType::kHeroShop) return;
    const std::string campaign = Tovin::HeroDataManager::Instance()->getMenuCampaign();
    if (campaign.empty()) return;
    m_balloonLabel->setString(campaign);
    // The balloon follows the width of the text, so the label must have its string first. A text
    // 200 wide gives a balloon of 210 x 56, the label at (105, 28) and the tail at (135, -11).
    const engine::Size size(m_balloonLabel->getContentSize().width + 10, 56);
    m_balloon->setContentSize(size);
    m_balloonLabel->setPosition(engine::Point(size.width / 2, size.height / 2));
    m_balloonTail->setPosition(engine::Point(size.width / 2 + 30, -11));
    m_balloon->setVisible(true);
}

// The witch lab and hero camps give their own meaning to the shared bits, so they are tested
// before the general lookup. createMenuItemIcon compares some of these names to decide on prices,
// so renaming an image here means changing it there too.
std::string KXTileMenuView::getMenuIconName(int bit) const {
    if (!m_building) return "";
    const int type = m_building->getType();
    const bool witchLab = type == KXBuildingType::kWitchLab;
    const bool heroCamp = isHeroCampBuilding(m_building);
    switch (bit) {
        case KXStaticObject::kMenuInfo:
            return "menu_info.png";
        case KXStaticObject::kMenuUpgrade:
            return witchLab ? "menu_lot.png" : heroCamp ? "menu_herocamp_upgrade.png" : "menu_upgrade.png";
        case KXStaticObject::kMenuOwnFirst:
            return witchLab ? "menu_card_set.png" : heroCamp ? "menu_hero_heal.png" : iconForOwnFirst(m_building);
        case KXStaticObject::kMenuOwnSecond:
            return witchLab ? "menu_card_enhance.png" : heroCamp ? "menu_hero_change.png" : iconForOwnSecond(type);
        case KXStaticObject::kMenuHeroBoost: {
            if (!heroCamp) return "";
            const Tovin::HeroData* hero = placedHero(m_building);
            return hero && hero->isBoost() ? "menu_hero_boosted.png" : "menu_hero_boost.png";
        }
        case KXStaticObject::kMenuCancelConstruction:
        case KXStaticObject::kMenuCancelUpgrade:
            return "menu_cancel.png";
        case KXStaticObject::kMenuInstantUpgrade:
            return "menu_crystal.png";
        default:
            return "";
    }
}

// The text for the boost button: the plain caption without a running boost, otherwise the time
// left.
std::string KXTileMenuView::getBoostCaption() const {
    const Tovin::HeroData* hero = placedHero(m_building);
    if (!hero || !hero->isBoost()) return KXLocalizedString::get("UI_HERO_BUILDING_MENU_BOOST");
    const int64_t t = hero->remainingBoostTime();
    // Below a minute the time is raised to 60 seconds and shown with two units; from a minute up
    // to an hour one unit is used, and from an hour on two again. So 45 passes 60000 and 2, 1800
    // passes 1800000 and 1, and 5400 passes 5400000 and 2.
    const int units = (t < 60 || t >= 3600) ? 2 : 1;
    return KXTimeStamp::formatTimeWithAbsoluteTime(std::max<int64_t>(t, 60) * 1000, units);
}

// Collects a string key and translates it at the end. An empty key stays an empty caption and is
// not looked up, which is how the cancel and instant buttons of a witch lab or hero camp end up
// without text.
std::string KXTileMenuView::getMenuLabelString(int bit) const {
    if (!m_building) return "";
    const int type = m_building->getType();
    const bool witchLab = type == KXBuildingType::kWitchLab;
    const bool heroCamp = isHeroCampBuilding(m_building);
    std::string key;
    switch (bit) {
        case KXStaticObject::kMenuInfo:
            key = "UI_SELECTITEM_BUTTON_INFO";
            break;
        case KXStaticObject::kMenuUpgrade:
            key = witchLab   ? "UI_SELECTITEM_BUTTON_GACHA"
                  : heroCamp ? "UI_HERO_BUILDING_MENU_JOBLVUP"
                             : "UI_SELECTITEM_BUTTON_UPGRADE_BR";
            break;
        case KXStaticObject::kMenuOwnFirst:
            key = witchLab   ? "UI_SELECTITEM_BUTTON_DECK"
                  : heroCamp ? "UI_HERO_BUILDING_MENU_RECOVERY"
                             : captionForOwnFirst(m_building);
            break;
        case KXStaticObject::kMenuOwnSecond:
            key = witchLab   ? "UI_SELECTITEM_BUTTON_COMPOSITION"
                  : heroCamp ? "UI_HERO_BUILDING_MENU_CAHNGE"
                             : captionForOwnSecond(type);
            break;
        case KXStaticObject::kMenuHeroBoost:
            // Returns at once because getBoostCaption already gives finished text, which must not
            // go through the key lookup below.
            return heroCamp ? getBoostCaption() : "";
        case KXStaticObject::kMenuCancelConstruction:
        case KXStaticObject::kMenuCancelUpgrade:
            if (!witchLab && !heroCamp) key = "UI_LABEL_CANCEL";
            break;
        case KXStaticObject::kMenuInstantUpgrade:
            if (!witchLab && !heroCamp) key = "UI_SELECTITEM_BUTTON_SPEEDUP";
            break;
        default:
            break;
    }
    return key.empty() ? key : KXLocalizedString::get(key);
}

// Makes the button with its caption and, where it applies, a price. The kind of building is tested
// first, so a hero camp gets no upgrade or finish price even though its records may have a next
// grade.
engine::MenuItemSprite* KXTileMenuView::createMenuItemIcon(const std::string& image, const std::string& caption) {
    engine::MenuItemSprite* item = KXUtil::menuItemImage(image.c_str(), this, menu_selector(KXTileMenuView::pushMenu));
    const engine::Size size = item->getContentSize();
    engine::LabelTTF* label = KXUtil::createLabelWithSize(caption, 20, engine::Size(size.width * 0.5f, 80),
                                                          engine::TextAlignment::Center, true);
    label->setColor(engine::Color3B::WHITE);
    label->setAnchorPoint(engine::Point(0.5f, 1.0f));
    label->setPosition(engine::Point(size.width * 0.5f, 80));
    item->addChild(label, 1);
    if (!m_building) return item;

    if (isWeeds(m_building)) {
        if (const KXGameParameter::WeedsData* weeds = weedsRecordOf(m_building)) {
            addRemovalCost(item, weeds->Cost, weeds->CostType);
        }
    } else if (isHeroCampBuilding(m_building)) {
        if (image == "menu_hero_boosted.png") {
            engine::LabelTTF* remaining = KXUtil::createLabel("残り時間", 24, true);
            remaining->setPosition(engine::Point(size.width / 2, size.height));
            item->addChild(remaining, 5);
        }
    } else if (const Record* next = m_building->getBuildingData(m_building->getGrade() + 1)) {
        if (image == "menu_upgrade.png") addRemovalCost(item, next->BuildingCost, next->BuildingCostType);
        if (image == "menu_crystal.png") addFinishNowPrice(item);
    }
    return item;
}

// Used for upgrades as well as for removing weeds. The number turns red when the player can't pay,
// but the button remains pressable.
void KXTileMenuView::addRemovalCost(engine::Node* button, int amount, int type) const {
    const engine::Color3B colour = isAffordable(type, amount) ? engine::Color3B::WHITE : kUnaffordable;
    engine::Sprite* label = KXUtil::createResourceLabel(amount, 24, type, colour);
    placeCostOnButton(button, label);
}

// The gem price comes from the time left until the next grade is finished. It is calculated once,
// when the button is made, and reloadMenu does not refresh it.
void KXTileMenuView::addFinishNowPrice(engine::Node* button) const {
    const KXTimeStamp finish = m_building->calcFinishBuilding(m_building->getType(), m_building->getGrade() + 1);
    const int gems = KXUtil::calcGemForConstructionTime(finish - KXTimeStamp());
    engine::LabelTTF* price = KXUtil::createLabel(KXStringBuffer<16>("%d", gems).c_str(), 24, true);
    price->setPosition(engine::Point(button->getContentSize().width / 2, button->getContentSize().height - 55));
    button->addChild(price, 1, kPriceLabelTag);
}

// Common target of the buttons made by createMenuItemIcon. The tag is the menu bit set in addItem.
void KXTileMenuView::pushMenu(engine::Ref* item) {
    auto* node = dynamic_cast<engine::Node*>(item);
    if (m_building && node) m_building->menuEventHandler(node->getTag());
}

void KXTileMenuView::fadeInMenu() {
    KXUIMenuView::fadeInMenu();
    // Starts the label 60 points lower and lets MoveBy carry it back up, so it ends where init
    // placed it.
    m_nameLabel->setPosition(m_nameLabel->getPosition() - engine::Point(0, 60));
    m_nameLabel->setOpacity(0);
    m_nameLabel->runAction(
        engine::Spawn::create({engine::MoveBy::create(0.2f, engine::Point(0, 60)), engine::FadeIn::create(0.2f)}));
    // The balloon waits until the label has arrived, then pops up from almost nothing: 0.2 seconds
    // of delay and 0.3 of scaling. It is hidden meanwhile, so the tiny version is not seen.
    if (!m_balloon->isVisible()) return;
    m_balloon->setScale(0.01f);
    m_balloon->setVisible(false);
    m_balloon->runAction(engine::Sequence::create({engine::DelayTime::create(0.2f), engine::Show::create(),
                                                   engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f))}));
}

// --- Another player's camp

KXTileMenuInfoView* KXTileMenuInfoView::create() {
    auto* view = new KXTileMenuInfoView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Needs no record or grade check, as neither costs nor upgrades are offered here. A building
// without the info bit shows just its name.
void KXTileMenuInfoView::openMenu(KXStaticObject* building, int /*tutorialBit*/) {
    if (!building) return;
    startMenu();
    m_building = building;
    setNameLabel();
    if (building->getMenuFlag() & KXStaticObject::kMenuInfo) {
        m_n = 1;
        engine::MenuItemSprite* item = createMenuItemIcon(getMenuIconName(KXStaticObject::kMenuInfo),
                                                          getMenuLabelString(KXStaticObject::kMenuInfo));
        // Replaces the pushMenu target set by createMenuItemIcon, so the press goes to the parent
        // and not to the building's own handler.
        item->setTarget(this, menu_selector(KXTileMenuInfoView::openInfoWindow));
        addItem(item, KXStaticObject::kMenuInfo, 0);
    }
    fadeInMenu();
}

// The parent has to implement KXTileInfoWindowOwner; under any other parent the press has no
// effect.
void KXTileMenuInfoView::openInfoWindow(engine::Ref* /*sender*/) {
    if (auto* owner = dynamic_cast<KXTileInfoWindowOwner*>(getParent())) owner->openInfoWindow(m_building);
}
