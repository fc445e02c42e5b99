/*
 * Turns the guild edit form into the one that founds a guild, by overriding its name field, its
 * button and what the button does. A player without a repaired fortress gets a notice instead of
 * the form. pushButton checks coins and name locally, then sends the form's settings, and the base
 * class receives the answer.
 */
#include "UILayer/Guild/KXUIGuildCreateLayer.h"

#include "camp/KXMainGameLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXEditBox.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

const Size kNameBoxSize{550.0f, 60.0f};
constexpr float kCaptionShift = 20.0f;

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

}  // namespace

KXUIGuildCreateLayer* KXUIGuildCreateLayer::create() {
    return engine::createWithInit<KXUIGuildCreateLayer>();
}

void KXUIGuildCreateLayer::buildInterface() {
    if (KXUserStatus::sharedStatus()->isRepairedFortress()) {
        KXUIGuildEditLayer::buildInterface();
        return;
    }
    // The notice replaces the whole form: the base interface is not built in this case.
    engine::LabelTTF* locked = KXUtil::createLabelWithSize(text("UI_NOTICECLAN_CONTENT_LOCK"), 32.0f,
                                                           Size(640.0f, 300.0f), engine::TextAlignment::Center, true);
    locked->setVerticalAlignment(engine::VerticalTextAlignment::Center);
    locked->setPosition(Point(640.0f, 420.0f));
    addChild(locked);
}

engine::Node* KXUIGuildCreateLayer::getNameNode() {
    // The box is made on the first call and handed out again on later ones, so typed text
    // survives. If making it fails, null is returned and the next call tries anew.
    if (!m_nameBox) {
        m_nameBox = KXEditBox::createWithSize(kNameBoxSize, KXEditBox::kDefaultFontSize, false);
        if (!m_nameBox) return nullptr;
        m_nameBox->setTouchPriority(kTouchPriority);
        m_nameBox->setTouchEnabled(true);
        m_nameBox->setMaxLength(KXGameParameter::sharedParameter()->getMaxGuildName());
        m_nameBox->setInputLimit(false);
    }
    return m_nameBox;
}

void KXUIGuildCreateLayer::createButton() {
    engine::MenuItemSprite* item = createSaveButton(nullptr);
    engine::Node* normal = item->getNormalImage();
    const Size size = normal->getContentSize();
    engine::LabelTTF* caption = KXUtil::createLabel(text("UI_CREATECLAN_BUTTON_SAVE"), 32.0f);
    // Caption and price share the button, 20 above and 20 below its middle: on an image 100 high
    // they sit at 70 and 30.
    caption->setPosition(Point(size.width / 2.0f, size.height / 2.0f + kCaptionShift));
    normal->addChild(caption, 5, kButtonLabelTag);
    engine::Sprite* price = KXUtil::createResourceLabel(KXGameParameter::sharedParameter()->getGuildCost(), 32.0f,
                                                        KXResourceData::kCoin, engine::Color3B::WHITE);
    price->setPosition(Point(size.width / 2.0f, size.height / 2.0f - kCaptionShift));
    normal->addChild(price, 5, kPriceTag);
}

// Coins are checked before the name, so a player short of both hears of the coins. Nothing is
// deducted here.
void KXUIGuildCreateLayer::pushButton(engine::Ref*) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    int cost = KXGameParameter::sharedParameter()->getGuildCost();
    if (!KXUserStatus::sharedStatus()->isAbleConsumeResource(KXResourceData::kCoin, cost)) {
        if (home) home->alertMessage(text("UI_CREATECLAN_TITLE_NEED_COIN"));
        return;
    }
    // With no name box the name is empty and is refused below like a blank one.
    const std::string name = m_nameBox ? m_nameBox->getText() : std::string();
    if (KXLocalizedString::characterCount(name) == 0) {
        if (home) home->alertMessage(text("UI_SETTINGS_INVALID_NAME_CONTENT"));
        return;
    }
    KXApiGuild::GuildData record;
    // Only the name is set here; formRecord gets this record to join it with the form's settings.
    record.name = name;
    if (home) home->startConnect();
    KXApiGuild::createGuild(formRecord(record), this,
                            api_response_selector(KXUIGuildEditLayer::receiveSResponseForCreateGuild));
}
