/*
 * Builds the shop's item cells from sprites and labels, and refills them in place when new data
 * arrives. The base class creates the background that holds the price, name and bonus text; update
 * writes name and price and swaps the currency icon. The market cell adds an information button, a
 * time and stock line and a description panel, and its fill methods go through update and then put
 * the panel back to hidden. Its init has to run the base init first, because its own parts hang on
 * that background.
 */
#include "shell/KXCustomCell.h"

#include <cstdio>

#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInterval.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::LabelTTF;
using engine::Point;
using engine::Sprite;

namespace {

const Color3B kBlack{0, 0, 0};
const Color3B kWhite{255, 255, 255};
const Color3B kRed{255, 0, 0};
const Color3B kDisabledTint{166, 166, 166};
const Color3B kBonusColour{23, 33, 121};
const Point kCentre(0.5f, 0.5f);
const Point kPricePosition(174, 80);
const Point kPicturePosition(174, 250);
const Point kInfoButtonPosition(305, 385);
constexpr float kIconGap = 5.0f;
// Shared by the buffer in update and the writes in currencyIconFor, which receives a bare pointer
// and cannot measure the buffer itself. Longer text is cut to 63 bytes plus the terminator.
constexpr int kPriceTextSize = 64;

LabelTTF* gameFontLabel(float fontSize, const Color3B& colour) {
    LabelTTF* label = LabelTTF::create("", KXUtil::kGameFont, fontSize);
    label->setColor(colour);
    return label;
}

}  // namespace

void KXCellUtil::setNodeConfig(engine::Node* parent, engine::Node* node, const Point& anchor, float x, float y) {
    node->setAnchorPoint(anchor);
    node->setPosition(Point(x, y));
    parent->addChild(node);
}

bool KXCustomCell::init() {
    if (!TableViewCell::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));

    m_background = KXUtil::sprite("shop_cell_base.png");
    m_background->setAnchorPoint(Point::ZERO);
    addChild(m_background, 0, kBackgroundTag);

    // Added at the default order, so the price label at order 1 is drawn over the tag.
    KXCellUtil::setNodeConfig(m_background, KXUtil::sprite("shop_cell_tag.png"), kCentre, kPricePosition.x,
                              kPricePosition.y);

    m_priceLabel = KXUtil::createLabel("", 40);
    m_priceLabel->setAnchorPoint(kCentre);
    m_priceLabel->setPosition(kPricePosition);
    m_background->addChild(m_priceLabel, 1);

    m_nameLabel = KXUtil::createLabel("", 26);
    m_nameLabel->setColor(kBlack);
    m_nameLabel->setAnchorPoint(Point(0.5f, 1.0f));
    m_nameLabel->setPosition(Point(174, 405));
    m_background->addChild(m_nameLabel, 1);

    m_bonusLabel = gameFontLabel(20, kBonusColour);
    m_bonusLabel->setHorizontalAlignment(engine::TextAlignment::Center);
    m_bonusLabel->setAnchorPoint(kCentre);
    m_bonusLabel->setPosition(Point(170, 128));
    m_background->addChild(m_bonusLabel, 1);
    return true;
}

// The plain number and black are only the starting values: currencyIconFor may replace the text,
// the colour or neither before they reach the label.
void KXCustomCell::update(const char* name, int value, int type) {
    if (name && m_nameLabel) {
        m_nameLabel->setString(name);
        m_nameLabel->setColor(kBlack);
    }
    char priceText[kPriceTextSize];
    std::snprintf(priceText, sizeof priceText, "%d", value);
    Color3B priceColour = kBlack;

    // The previous icon has to go first, or each refill of the cell would leave another one on the
    // background. The pointer is replaced straight away, so it is not used after the removal.
    if (m_currencyIcon) m_currencyIcon->removeFromParent();
    m_currencyIcon = currencyIconFor(type, value, priceText, priceColour);

    m_priceLabel->setString(priceText);
    m_priceLabel->setColor(priceColour);
    // Measured after setString, because the width depends on the new text. The label is centred on
    // x 174, so a price 100 wide starts at 124 and the icon's right edge lands at 119, whatever
    // the icon's own width.
    const float priceLeft = m_priceLabel->getPositionX() - m_priceLabel->getContentSize().width * 0.5f;
    m_currencyIcon->setAnchorPoint(Point(1.0f, 0.5f));
    m_currencyIcon->setPosition(Point(priceLeft - kIconGap, m_priceLabel->getPositionY()));
    m_background->addChild(m_currencyIcon, 1);
}

// Picks the icon for a type and adjusts the price through its two output arguments. Types without
// a picture get an empty sprite instead of null, so update can place the result without a special
// case. A value of 5 with an unlisted type, for example, reads "x 5".
Sprite* KXCustomCell::currencyIconFor(int type, int value, char* priceText, Color3B& priceColour) const {
    switch (type) {
        case kPurchaseType: {
            const std::string text =
                KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_PURCHASE_LABEL_PURCHASE_PRICE"), value);
            std::snprintf(priceText, kPriceTextSize, "%s", text.c_str());
            return Sprite::create();
        }
        case KXResourceData::kPan:
        case KXResourceData::kCoin:
        case KXResourceData::kElixir: {
            // Only these three resources are checked against the user's status and turn the price
            // red when it cannot be paid; the gem case below skips the check and stays black.
            int missing = value;
            if (!KXUserStatus::sharedStatus()->isAbleConsumeResource(type, missing)) priceColour = kRed;
            return KXUtil::resourceImage(type);
        }
        case KXResourceData::kGem:
            return KXUtil::resourceImage(type);
        default:
            std::snprintf(priceText, kPriceTextSize, "x %d", value);
            return Sprite::create();
    }
}

// The picture is a child of the cell, not of the background, and is found by its tag. Removing the
// old one first keeps at most one in place, and passing null simply clears it.
void KXCustomCell::addSprite(Sprite* sprite) {
    removeChildByTag(kPictureTag, true);
    if (!sprite) return;
    sprite->setPosition(kPicturePosition);
    addChild(sprite, 1, kPictureTag);
}

void KXCustomCell::setOmakeString(const char* text) {
    m_bonusLabel->setString(text ? text : "");
}

void KXCustomCell::setEnable(bool enable) {
    m_enabled = enable;
    m_background->setColor(enable ? kWhite : kDisabledTint);
}

bool KXMarketCell::init() {
    if (!KXCustomCell::init()) return false;
    Sprite* background = getBackground();

    m_infoButton = KXUtil::menuItemImage("info.png", this, menu_selector(KXMarketCell::onInfo));
    m_infoButton->setPosition(kInfoButtonPosition);
    KXMenu* infoMenu = KXMenu::create(kMenuPriority, m_infoButton, nullptr);
    infoMenu->setPosition(Point::ZERO);
    background->addChild(infoMenu, 1);

    m_timeIcon = KXUtil::sprite("time.png");
    KXCellUtil::setNodeConfig(background, m_timeIcon, kCentre, 55, 140);
    m_timeLabel = gameFontLabel(24, kBlack);
    // The time grows rightwards from x 75 and the stock count grows leftwards from x 320, so both
    // can share the line at y 140.
    m_timeLabel->setAnchorPoint(Point(0.0f, 0.5f));
    m_timeLabel->setPosition(Point(75, 140));
    background->addChild(m_timeLabel, 1);
    m_amountLabel = gameFontLabel(24, kBlack);
    m_amountLabel->setAnchorPoint(Point(1.0f, 0.5f));
    m_amountLabel->setPosition(Point(320, 140));
    background->addChild(m_amountLabel, 1);

    // The panel must exist before the reset, which uses both the panel and its label.
    buildDescriptionPanel();
    resetDescription("");
    return true;
}

// The panel uses the same image as the background and lies over the cell at order 2, above the
// background at 0 and the picture at 1. Half its size as position puts its lower left corner on
// the cell's origin, so it covers the background exactly.
void KXMarketCell::buildDescriptionPanel() {
    m_descriptionPanel = KXUtil::sprite("shop_cell_base.png");
    const engine::Size panelSize = m_descriptionPanel->getContentSize();
    m_descriptionPanel->setPosition(Point(panelSize.width * 0.5f, panelSize.height * 0.5f));
    addChild(m_descriptionPanel, 2, kDescriptionTag);

    m_descriptionLabel = LabelTTF::create("", KXUtil::kGameFont, 24, engine::Size(310, 305),
                                          engine::TextAlignment::Left, engine::VerticalTextAlignment::Top);
    m_descriptionLabel->setAnchorPoint(Point(0.5f, 1.0f));
    // The label hangs from its top edge: on a panel 440 high it starts at y 320 and its 305 of
    // height end at y 15.
    m_descriptionLabel->setPosition(Point(panelSize.width * 0.5f, panelSize.height - 120));
    m_descriptionPanel->addChild(m_descriptionLabel, 1);

    m_closeButton = KXUtil::menuItemImage("info.png", this, menu_selector(KXMarketCell::onClose));
    m_closeButton->setPosition(kInfoButtonPosition);
    // One step ahead of the information button lying under it, so a tap on the shown panel closes it.
    KXMenu* closeMenu = KXMenu::create(kMenuPriority - 1, m_closeButton, nullptr);
    closeMenu->setPosition(Point::ZERO);
    m_descriptionPanel->addChild(closeMenu, 1, kCloseMenuTag);
}

// Puts the panel away at once, without the fade, so a refilled cell does not carry on with the
// slide or fade of its former item. Position and opacity are left alone, since showDescription
// sets both.
void KXMarketCell::resetDescription(const char* description) {
    m_descriptionShown = false;
    m_descriptionPanel->stopAllActions();
    m_descriptionPanel->setVisible(false);
    m_descriptionLabel->setString(description ? description : "");
}

void KXMarketCell::setStrings(const char* name, int value, int type, const char* timeText, int amount, int limit,
                              const char* description) {
    update(name, value, type);
    resetDescription(description);
    if (timeText) {
        m_timeLabel->setString(timeText);
        m_timeLabel->setVisible(true);
        m_timeIcon->setVisible(true);
    }
    // An amount of 3 with a limit of 10 reads "3/10". Visibility is set on every call, so the line
    // comes back after an item that had no limit.
    m_amountLabel->setVisible(limit != 0);
    if (limit != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", amount, limit);
        m_amountLabel->setString(text);
    }
}

// The time line is hidden here, and setStrings shows it again only when given a time text; a null
// one leaves it hidden. The stock text is emptied instead, its visibility untouched.
void KXMarketCell::setDecoStrings(const char* name, const char* description, int value) {
    update(name, value, 0);
    m_timeIcon->setVisible(false);
    m_timeLabel->setVisible(false);
    m_amountLabel->setString("");
    resetDescription(description);
}

void KXMarketCell::showDescription() {
    if (m_descriptionShown) return;
    // A fade from hideDescription may still be running and would go on lowering the opacity, so it
    // is stopped before the label, the button and the opacity it affected are restored.
    m_descriptionPanel->stopAllActions();
    m_descriptionShown = true;
    m_descriptionPanel->setVisible(true);
    m_descriptionLabel->setVisible(true);
    m_descriptionLabel->setColor(kWhite);
    m_closeButton->setVisible(true);
    m_descriptionPanel->setOpacity(255);
    // From the resting place rather than from wherever an interrupted slide left the panel.
    const engine::Size panelSize = m_descriptionPanel->getContentSize();
    const Point rest(panelSize.width * 0.5f, panelSize.height * 0.5f);
    // With a panel 440 high the rest is y 220: the slide starts at 420 and the relative move of
    // -200 ends on 220.
    m_descriptionPanel->setPosition(Point(rest.x, rest.y + kSlideDistance));
    m_descriptionPanel->runAction(engine::MoveBy::create(0.1f, Point(0, -kSlideDistance)));
}

// The label and button vanish at once while the panel fades over 0.2 seconds. The panel keeps its
// visible flag and ends at opacity 0. A slide still under way is not stopped and finishes during
// the fade.
void KXMarketCell::hideDescription() {
    if (!m_descriptionShown) return;
    m_descriptionShown = false;
    m_descriptionLabel->setVisible(false);
    m_closeButton->setVisible(false);
    m_descriptionPanel->runAction(engine::FadeOut::create(0.2f));
}

void KXMarketCell::setEnable(bool enable) {
    KXCustomCell::setEnable(enable);
    m_descriptionPanel->setColor(kDisabledTint);
}

void KXMarketCell::onInfo(engine::Ref*) {
    showDescription();
}

void KXMarketCell::onClose(engine::Ref*) {
    hideDescription();
}
