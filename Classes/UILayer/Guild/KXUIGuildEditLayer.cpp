/*
 * Shows the own guild's settings as a form, sends what it holds to the server and, once a guild
 * record comes back, stores that record and closes the panels. init builds the form from
 * startingRecord; formRecord reads the boxes back when the save button calls pushButton, and the
 * answer lands in one of two handlers, for an edit or a creation. Both handlers pass through
 * showSaveFailure first, which ends the connect indicator and leaves the form open on a failure.
 * The name node, the save button and its action are virtual, so a derived form can replace them
 * without rebuilding the rest.
 */
#include "UILayer/Guild/KXUIGuildEditLayer.h"

#include "UILayer/Guild/KXFlagEditLayer.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "UILayer/Guild/KXSelectBox.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXEditBox.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

struct Caption {
    float y;
    const char* key;
};
// Rows are 90 apart, the height of kCaptionBox. The value beside a caption sits 50 above the
// caption's own y, since captions are placed by their lower left corner: the name is at 573 for
// 523, the flag at 483 for 433. Moving a row means changing both numbers.
const Caption kCaptions[] = {
    {523.0f, "UI_CREATECLAN_LABEL_CLANNAME"},
    {433.0f, "UI_CREATECLAN_LABEL_SYMBOL"},
    {343.0f, "UI_CREATECLAN_LABEL_REQUIRECUPS"},
    {253.0f, "UI_CREATECLAN_LABEL_CLANTYPE"},
};
constexpr float kCaptionX = 222.0f;
const Size kCaptionBox{320.0f, 90.0f};
constexpr float kLineWidth = 825.0f;
const Point kNamePosition{474.0f, 573.0f};
const Point kFlagPosition{574.0f, 483.0f};
const Point kCupPosition{574.0f, 393.0f};
const Point kConditionPosition{574.0f, 303.0f};
const Size kSelectBoxSize{450.0f, 0.0f};
const Point kDescriptionCaption{222.0f, 228.0f};
const Point kDescriptionPosition{512.0f, 120.0f};
const Size kDescriptionSize{580.0f, 150.0f};
constexpr float kSaveX = 870.0f;
constexpr float kSaveTop = 168.0f;
constexpr const char* kAlertFrame = "message_base.png";

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

engine::LabelTTF* blackLabel(const std::string& shown, float fontSize) {
    engine::LabelTTF* label = KXUtil::createLabel(shown, fontSize);
    label->setColor(engine::Color3B::BLACK);
    label->setAnchorPoint(Point::ZERO);
    return label;
}

// Over the form, which stays open with what the player typed.
void alertOverForm(const std::string& title, const std::string& body) {
    KXUILayerManager* stack = KXHomePanelStack::current();
    KXMessageLayer* popup = KXMessageLayer::create(title.c_str(), body.c_str(), kAlertFrame);
    if (!stack || !popup) return;
    // OK has nothing to call back here.
    popup->setOKCallback(nullptr, nullptr);
    stack->pushUILayerRemainParent(popup, true);
}

}  // namespace

KXUIGuildEditLayer* KXUIGuildEditLayer::create() {
    return engine::createWithInit<KXUIGuildEditLayer>();
}

bool KXUIGuildEditLayer::init() {
    if (!KXUITab::init()) return false;
    setButtonLabelOffset(Point(0.0f, -10.0f));
    buildInterface();
    return true;
}

void KXUIGuildEditLayer::onEnter() {
    KXUITab::onEnter();
    engine::Log::info("guild: page %s", getClassName().c_str());
}

KXApiGuild::GuildData KXUIGuildEditLayer::startingRecord() {
    // Works on a copy, so clearing fields for a player without a guild leaves the stored status
    // alone. Just the five fields below are reset; the others keep what the status holds.
    KXApiGuild::GuildData record = KXUserStatus::sharedStatus()->getGuildData();
    if (!record.id.empty()) return record;
    record.name.clear();
    record.description.clear();
    record.condition = KXApiGuild::kConditionAnyone;
    record.cup = 0;
    record.iconId = 1;
    return record;
}

void KXUIGuildEditLayer::buildInterface() {
    // Called from init and not from the constructor, so getNameNode and createButton reach a
    // derived form's overrides. The select and edit boxes may fail to be created; the form then
    // goes without them, and formRecord skips a missing box.
    const KXApiGuild::GuildData record = startingRecord();
    for (const Caption& caption : kCaptions) {
        engine::LabelTTF* label =
            KXUtil::createLabelWithSize(text(caption.key), 32.0f, kCaptionBox, engine::TextAlignment::Left, true);
        label->setVerticalAlignment(engine::VerticalTextAlignment::Center);
        label->setColor(engine::Color3B::BLACK);
        label->setAnchorPoint(Point::ZERO);
        label->setPosition(Point(kCaptionX, caption.y));
        addChild(label);
        engine::Node* line = KXUtil::createPlaneLine(kLineWidth, engine::Color3B::WHITE);
        line->setPosition(Point(640.0f, caption.y + 5.0f));
        addChild(line);
    }
    // Without a name no label is made, getNameNode returns null here and the row shows its caption
    // alone.
    if (!record.name.empty()) m_nameLabel = blackLabel(record.name, 36.0f);
    if (engine::Node* name = getNameNode()) {
        name->setAnchorPoint(Point::ZERO);
        name->setPosition(kNamePosition);
        addChild(name);
    }

    m_iconId = record.iconId;
    m_flagSprite = KXGuildUtil::getFlagSprite(m_iconId);
    m_flagSprite->setPosition(kFlagPosition);
    addChild(m_flagSprite);
    engine::MenuItemSprite* flagButton =
        createMenuItem("button_blue.png", this, menu_selector(KXUIGuildEditLayer::editFlag), kFlagButtonTag,
                       text("UI_CLAN_BUTTON_EDIT").c_str(), engine::Color3B::WHITE);
    setDefaultMenuLabelScale(flagButton, 1.75f);
    flagButton->setScale(0.7f);
    flagButton->setPosition(kFlagPosition + Point(flagButton->getContentSize().width, 0.0f));

    m_cupBox = KXSelectBox::create(KXSelectBox::kValueNumber, kSelectBoxSize);
    if (m_cupBox) {
        m_cupBox->setAnchorPoint(Point(0.0f, 0.5f));
        m_cupBox->setPosition(kCupPosition);
        // -121 against the form's -120, so the box has a touch priority of its own.
        m_cupBox->setTouchPrioriy(kTouchPriority - 1);
        // A stored requirement outside the range shows the range's first value.
        m_cupBox->setRange(kCupMax, 0, kCupStep, record.cup);
        addChild(m_cupBox);
    }
    m_conditionBox = KXSelectBox::create(KXSelectBox::kValueString, kSelectBoxSize);
    if (m_conditionBox) {
        m_conditionBox->setAnchorPoint(Point(0.0f, 0.5f));
        m_conditionBox->setPosition(kConditionPosition);
        m_conditionBox->setTouchPrioriy(kTouchPriority - 1);
        m_conditionBox->addString(KXApiGuild::getConditionText(KXApiGuild::kConditionAnyone));
        m_conditionBox->addString(KXApiGuild::getConditionText(KXApiGuild::kConditionClosed));
        // The box counts from 0 and the condition from 1, so condition 1 selects the first string.
        // The two addString calls must therefore follow the order of the condition numbers;
        // formRecord adds the 1 back.
        m_conditionBox->setCurrentPos(record.condition - 1);
        addChild(m_conditionBox);
    }

    engine::LabelTTF* caption = blackLabel(text("UI_CREATECLAN_LABEL_DESCRIPTION"), 24.0f);
    caption->setPosition(kDescriptionCaption);
    addChild(caption);
    m_descriptionBox = KXEditBox::createWithSize(kDescriptionSize);
    if (m_descriptionBox) {
        m_descriptionBox->setAnchorPoint(Point::ZERO);
        m_descriptionBox->setPosition(kDescriptionPosition);
        m_descriptionBox->setTouchPriority(kTouchPriority);
        m_descriptionBox->setTouchEnabled(true);
        m_descriptionBox->setText(record.description);
        m_descriptionBox->setMaxLength(KXGameParameter::sharedParameter()->getMaxGuildDescription());
        m_descriptionBox->setInputLimit(false);
        addChild(m_descriptionBox);
    }
    createButton();
}

// May return null, which buildInterface takes as nothing to add. A derived form can return an
// input node instead of this label.
engine::Node* KXUIGuildEditLayer::getNameNode() {
    return m_nameLabel;
}

engine::MenuItemSprite* KXUIGuildEditLayer::createSaveButton(const char* caption) {
    setButtonLabelFontSize(32);
    engine::MenuItemSprite* item =
        createMenuItem("button_green.png", this, menu_selector(KXUIGuildEditLayer::pushButton), kSaveTag, caption,
                       engine::Color3B::WHITE);
    const Size size = item->getContentSize();
    // kSaveX and kSaveTop give the button's left and top edges, turned here into its centre: an
    // item of 200 by 80 goes to (970, 128), whatever the image's size.
    item->setPosition(Point(size.width / 2.0f + kSaveX, kSaveTop - size.height / 2.0f));
    return item;
}

void KXUIGuildEditLayer::createButton() {
    createSaveButton(text("UI_CLAN_BUTTON_SAVE").c_str());
}

// The record comes in by value and goes out changed, so the caller decides what the form doesn't
// cover, such as id and name. A field whose box is missing keeps the value passed in.
KXApiGuild::GuildData KXUIGuildEditLayer::formRecord(KXApiGuild::GuildData record) const {
    if (m_conditionBox) record.condition = m_conditionBox->getIndex() + 1;
    if (m_cupBox) record.cup = m_cupBox->getIntValue();
    if (m_descriptionBox) record.description = m_descriptionBox->getText();
    record.iconId = static_cast<uint16_t>(m_iconId);
    return record;
}

void KXUIGuildEditLayer::pushButton(engine::Ref*) {
    // The record sent carries the guild's id and the form's four settings; the name isn't filled
    // in, as this form can't change it.
    KXApiGuild::GuildData record;
    record.id = KXUserStatus::getGuildID();
    KXApiGuild::editGuild(formRecord(record), this,
                          api_response_selector(KXUIGuildEditLayer::receiveSResponseForEditGuild));
    // Ended again by stopConnect in showSaveFailure, which the answer's handler calls before
    // anything else.
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
}

void KXUIGuildEditLayer::enableLayer() {
    KXUITab::enableLayer();
}

void KXUIGuildEditLayer::disableLayer() {
    KXUITab::disableLayer();
}

// ---- The flag --------------------------------------------------------------------------------------------------

void KXUIGuildEditLayer::editFlag(engine::Ref*) {
    KXUILayerManager* stack = KXHomePanelStack::current();
    KXFlagEditLayer* picker = KXFlagEditLayer::create();
    // Nothing is shown unless both the panel stack and the picker exist. The form stays beneath
    // the picker, so what was typed survives the choice.
    if (!stack || !picker) return;
    picker->setSelected(m_iconId);
    picker->setFinishCallback(this, callfuncN_selector(KXUIGuildEditLayer::flagEditEnd));
    picker->setScale(0.7f);
    picker->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    stack->pushUILayerRemainParent(picker, true);
}

void KXUIGuildEditLayer::flagEditEnd(engine::Node* picker) {
    // The callback hands over a plain node; one that is no flag picker leaves the icon as it was.
    auto* flags = dynamic_cast<KXFlagEditLayer*>(picker);
    if (!flags || !m_flagSprite) return;
    m_iconId = flags->getSelected();
    engine::Sprite* shown = KXGuildUtil::getFlagSprite(m_iconId);
    // The new sprite just lends its picture. The form's own sprite stays in place, with its
    // position and parent, and needs both texture and rectangle: with the texture alone it would
    // still cut out the old flag's area.
    m_flagSprite->setTexture(shown->getTexture());
    m_flagSprite->setTextureRect(shown->getTextureRect());
}

// ---- Answers ---------------------------------------------------------------------------------------------------

bool KXUIGuildEditLayer::showSaveFailure(KXApi::ResponseData* response, const KXApiGuild::GuildData& answered) {
    // Stops the indicator before looking at the status, so success and failure both end it. A
    // handler that skipped this call would leave it running.
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (home) home->stopConnect();
    // A refusal gets a window over the form, with a text of its own for a forbidden word, so the
    // player can correct the entry and save again.
    if (response->status == 403) {
        if (KXApi::getServerStatus(response->body) == "ForbiddenWord") {
            alertOverForm(text("UI_FORBIDDEN_WORD_TITLE"), text("UI_FORBIDDEN_WORD_CONTENT"));
        } else {
            alertOverForm(text("UI_NET_ERROR_TITLE"), KXLocalizedString::getNetworkErrorMessage(response));
        }
        return true;
    }
    // Without an id the answer names no guild: taken, it would say the player has none.
    if (response->status == 200 && !answered.id.empty()) return false;
    // Reached by other statuses and by a 200 without an id. Without a home layer nothing can be
    // shown, yet the answer still counts as failed.
    if (home) {
        home->alertMessage(
            KXLocalizedString::replaceWithName(text("UI_NET_ERROR_CONTENT_ONELINER"), KXApi::getErrorCode(response)));
    }
    return true;
}

void KXUIGuildEditLayer::takeSavedGuild(const KXApiGuild::GuildData& guild) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Stored before the two refreshes below, so that they run with the new record in place.
    status->setGuildData(guild);
    status->updateFortressInfo();
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->resetClanChatView();
}

void KXUIGuildEditLayer::receiveSResponseForEditGuild(KXNetwork*, KXApi::ResponseData* response) {
    // Parsed before the status is checked, because showSaveFailure needs the id. Nothing else of
    // the record may be used until that call has returned false.
    KXApiGuild::GuildData guild = KXJson::parseJsonToGuildData(response->body);
    if (showSaveFailure(response, guild)) return;
    // The player's role is carried over from the stored record. This has to come before
    // takeSavedGuild, which overwrites that record.
    guild.role = KXUserStatus::sharedStatus()->getGuildData().role;
    // Clearing the panels lets go of this form.
    retain();
    autorelease();
    takeSavedGuild(guild);
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->getUIManager()->clearUI(true);
}

void KXUIGuildEditLayer::receiveSResponseForCreateGuild(KXNetwork*, KXApi::ResponseData* response) {
    KXApiGuild::GuildData guild = KXJson::parseJsonToGuildData(response->body);
    if (showSaveFailure(response, guild)) return;
    // Whoever founds a guild leads it, so the role is set here whatever the answer holds.
    guild.role = KXApiGuild::kRoleLeader;
    // Holds the form past clearUI as in the edit handler; autorelease gives the reference back
    // after this method has returned.
    retain();
    autorelease();
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (home) home->showMessage(text("UI_CREATECLAN_CONTENT_CREATEOK"));
    takeSavedGuild(guild);
    // The price is taken from the local coins only after the answer has proved to be a guild
    // record, so a refused creation costs nothing here.
    KXUserStatus::sharedStatus()->consumeResource(KXResourceData::kCoin,
                                                  KXGameParameter::sharedParameter()->getGuildCost());
    if (home) home->getUIManager()->clearUI(true);
}
