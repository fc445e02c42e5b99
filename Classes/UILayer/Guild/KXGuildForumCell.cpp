/*
 * Draws one entry of the guild board. The frame and header are built once by init() and only
 * refilled afterwards, while whatever sits under the header is thrown away and rebuilt by each
 * update(), which picks a builder from the entry's type. The builders hang their nodes on the
 * shared contents node, so that node has to exist before they run, and they leave behind a button
 * or notice pointer when the entry has one. Taps go straight to the forum layer, which is passed
 * through as the menu target.
 */
#include "UILayer/Guild/KXGuildForumCell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Event/EventUtil.h"
#include "core/KXApiGuild.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;
using ChatItem = KXUIGuildForumLayer::ChatItem;

namespace {

constexpr float kHeaderY = KXGuildForumCell::kHeight - 30.0f;
constexpr float kHeaderFontSize = 24.0f;
constexpr float kChatFontSize = 25.0f;
constexpr float kRaidFontSize = 22.0f;
constexpr float kNoticeFontSize = 32.0f;
constexpr float kCaptionFontSize = 28.0f;
constexpr float kButtonScale = 0.6f;
const Point kButtonPosition{668.0f, 40.0f};
const Color3B kBlue{0, 0, 255};
const Color3B kRed{255, 0, 0};
// Entry types handled only by this cell; unit requests and raid help calls take their numbers from
// KXUIGuildForumLayer. Its two values are tested first in update(), so a notice type sharing one
// of them would never reach addNotice().
constexpr int kChatLine = 1;
constexpr int kMemberJoined = 3;
constexpr int kMemberKickedOut = 4;
constexpr int kMemberLeft = 5;
constexpr int kMemberPromoted = 6;
constexpr int kMemberDemoted = 7;

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// The label belongs to the parent after this; the returned pointer is for further styling or for
// keeping in a member.
engine::LabelTTF* label(const std::string& shown, float fontSize, const Point& anchor, const Point& position,
                        engine::Node* parent) {
    engine::LabelTTF* made = KXUtil::createLabel(shown, fontSize);
    made->setAnchorPoint(anchor);
    made->setPosition(position);
    parent->addChild(made);
    return made;
}

// The format must take exactly two ints. The longest result in use, two 11-character negatives
// around " / ", needs 25 characters and the terminator, so 32 bytes suffice.
std::string numbers(const char* format, int first, int second) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, first, second);
    return buffer;
}

// Under a minute (an expired call included) reads as one minute; under an hour in one unit, longer in two.
std::string remainingText(int64_t seconds) {
    // The formatter is given milliseconds, hence 60 * 1000 for one minute. The second argument is
    // the number of units: 1800 seconds are shown in one, 5400 in two.
    if (seconds < 60) return KXTimeStamp::formatTimeWithAbsoluteTime(60 * 1000, 1);
    // Capped before the multiplication below, which would otherwise overflow for a huge remaining
    // time.
    const int64_t shown = std::min<int64_t>(seconds, INT64_MAX / 1000);
    return KXTimeStamp::formatTimeWithAbsoluteTime(shown * 1000, seconds < 3600 ? 1 : 2);
}

// For calls that take an int: a 64-bit time outside its range sticks to the nearest limit instead
// of wrapping to an unrelated time.
int clampedSeconds(int64_t seconds) {
    return static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

}  // namespace

// Builds just the parts that every entry type shares. The labels start empty, so a row shows
// nothing useful until update() has run; update() relies on these nodes and must not be called
// before this has succeeded.
bool KXGuildForumCell::init() {
    if (!engine::TableViewCell::init()) return false;
    setContentSize(Size(kWidth, kHeight));
    engine::Sprite* back = KXUtil::sprite("chat_cell.png");
    back->setPosition(Point(kWidth / 2.0f, kHeight / 2.0f));
    addChild(back);
    if (engine::Node* line = KXUtil::createPlaneLine(kWidth / 2.0f + 80.0f, Color3B::WHITE)) {
        line->setAnchorPoint(Point(0.0f, 0.5f));
        line->setPosition(Point(125.0f, 77.0f));
        addChild(line);
    }
    m_bubble = KXUtil::sprite("popup.png");
    m_bubble->setPosition(Point(35.0f, kHeaderY));
    addChild(m_bubble);
    engine::Sprite* badge = KXUtil::sprite("gear_black.png");
    badge->setScale(0.75f);
    badge->setPosition(Point(90.0f, kHeaderY));
    addChild(badge);
    m_levelLabel = label("", kHeaderFontSize, Point(0.5f, 0.5f), Point(90.0f, kHeaderY), this);
    m_authorLabel = label("", kHeaderFontSize, Point(0.0f, 0.5f), Point(125.0f, kHeaderY), this);
    // Role and age are anchored at their right ends, so longer texts grow leftwards, towards the
    // author's name, and not out of the row.
    m_roleLabel = label("", kHeaderFontSize, Point(1.0f, 0.5f), Point(kWidth - 195.0f, kHeaderY), this);
    m_ageLabel = label("", kHeaderFontSize, Point(1.0f, 0.5f), Point(kWidth - 20.0f, kHeaderY), this);
    for (engine::LabelTTF* black : {m_authorLabel, m_roleLabel, m_ageLabel}) black->setColor(Color3B::BLACK);
    return true;
}

// May be called again and again on the same cell with entries of different types: the header is
// overwritten in place, the contents are replaced.
void KXGuildForumCell::update(const ChatItem& item, unsigned int row, KXUIGuildForumLayer* forum) {
    // Ownership is decided by user id, not by name. It hides the bubble, changes the author text
    // and, further down, decides which button or thanks a request or raid call gets.
    const bool own = item.userId == KXNetwork::sharedNetrork()->getUserID();
    // Names and lines of other players are shown as given.
    m_authorLabel->setString(own ? text("UI_STREAM_CONTENT_YOU") : item.userName);
    m_bubble->setVisible(!own);
    m_levelLabel->setString(std::to_string(item.userLevel));
    m_roleLabel->setString(KXApiGuild::getRoleText(item.role));
    m_ageLabel->setString(KXTimeStamp::getFormatEventTimeByServerTime(clampedSeconds(item.createdAt)));

    if (m_contents) m_contents->removeFromParentAndCleanup(true);
    m_contents = engine::Node::create();
    addChild(m_contents, 1, kContentsTag);
    // Both pointed into the contents just removed. They are cleared before the switch because only
    // some builders set them again, and a stale button would be tagged below.
    m_button = nullptr;
    m_noticeLabel = nullptr;
    switch (item.typeId) {
        case kChatLine:
            addChatLine(item);
            break;
        case KXUIGuildForumLayer::kUnitRequest:
            addUnitRequest(item, own, forum);
            break;
        case KXUIGuildForumLayer::kRaidHelpCall:
            addRaidCall(item, own, forum);
            break;
        default:
            addNotice(item.typeId);
            break;
    }
    // Done here once for whichever builder made a button; chat lines, notices, answered requests
    // and expired calls leave it null.
    if (m_button) m_button->setTag(static_cast<int>(row));
}

void KXGuildForumCell::addChatLine(const ChatItem& item) {
    // A fixed box of 618 x 73. With its lower right corner at (748, 2) it spans x 130 to 748 and
    // ends at y 75, just under the separator line at 77.
    const Size area(kWidth - 140.0f, 73.0f);
    auto* line = engine::LabelTTF::create(item.text, KXUtil::kGameFont, kChatFontSize, area,
                                          engine::TextAlignment::Left, engine::VerticalTextAlignment::Center);
    line->setColor(Color3B::BLACK);
    line->setAnchorPoint(Point(1.0f, 0.0f));
    line->setPosition(Point(kWidth - 10.0f, 2.0f));
    m_contents->addChild(line);
}

void KXGuildForumCell::addUnitRequest(const ChatItem& item, bool own, KXUIGuildForumLayer* forum) {
    engine::Sprite* gauge = KXUtil::sprite("unit_gage.png");
    gauge->setAnchorPoint(Point(0.0f, 0.0f));
    gauge->setPosition(Point(379.0f, 15.0f));
    m_contents->addChild(gauge);
    if (engine::ProgressTimer* bar = KXUILayer::setupProgressTimer("unit_gage_front.png", Color3B::WHITE)) {
        // 3 of 10 units gives 30 percent. A maximum of 0 or less gives an empty bar instead of a
        // division by zero, and more units than the maximum still stop at 100.
        bar->setPercentage(item.maxUnits > 0 ? std::clamp(100.0f * static_cast<float>(item.receivedUnits) /
                                                              static_cast<float>(item.maxUnits),
                                                          0.0f, 100.0f)
                                             : 0.0f);
        gauge->addChild(bar);
    }
    label(numbers("%d / %d", item.receivedUnits, item.maxUnits), kHeaderFontSize, Point(0.5f, 0.5f),
          Point(424.0f, 44.0f), m_contents);

    const bool sameGuild = item.guildId == KXUserStatus::getGuildID();
    const bool notFull = item.receivedUnits < item.maxUnits;
    const bool allowed =
        KXNetwork::sharedNetrork()->getNetworkCache()->isAbleDonate(item.userId, 1, clampedSeconds(item.createdAt));
    // Open means that the request can still take units and that the network cache permits a
    // donation of 1 for this user and request time. With sameGuild and own this leaves three
    // outcomes: a Donate button, nothing below the gauge for the player's own open request, or the
    // thanks.
    const bool open = notFull && allowed;
    if (!own && sameGuild && open) {
        addButton("button_blue_small.png", text("UI_STREAM_BUTTON_DONATE"), KXUIGuildForumLayer::kMenuPriority, forum,
                  menu_selector(KXUIGuildForumLayer::pushDonate));
        return;
    }
    // A request of another guild (the player has changed guilds since) is thanked for, never answered.
    if (own && open) return;
    // Reached by the player's own requests once closed, and by others' requests that are closed or
    // from another guild.
    m_noticeLabel = label(text("UI_NOTICECLAN_CONTENT_THANKS"), kCaptionFontSize, Point(1.0f, 0.5f),
                          Point(733.0f, 30.0f), m_contents);
}

void KXGuildForumCell::addRaidCall(const ChatItem& item, bool own, KXUIGuildForumLayer* forum) {
    const RaidData& raid = item.raid;
    if (engine::Sprite* icon = Tovin::EventUtil::raidBossIcon(raid.bossTypeId, raid.bossLevel)) {
        icon->setScale(0.3f);
        icon->setAnchorPoint(Point(0.5f, 0.0f));
        icon->setPosition(Point(65.0f, 5.0f));
        m_contents->addChild(icon);
    }
    label(KXLocalizedString::getBuildingNameByID(raid.bossTypeId), kRaidFontSize, Point(0.0f, 0.5f),
          Point(125.0f, 55.0f), m_contents);
    label("Lv.", kRaidFontSize, Point(0.0f, 0.5f), Point(125.0f, 22.0f), m_contents)->setColor(Color3B::BLACK);
    label(numbers("%d/%d", raid.bossLevel, Tovin::EventUtil::getRaidBossMaxLv(raid.bossTypeId)), kRaidFontSize,
          Point(0.0f, 0.5f), Point(160.0f, 22.0f), m_contents);
    // The finite test comes first because clamp passes NaN through, and converting NaN to int
    // below is undefined. The text drops the fraction while the bar keeps it: 57.9 reads as 57 but
    // fills 57.9 percent.
    const float rate = std::isfinite(raid.destroyRate) ? std::clamp(raid.destroyRate, 0.0f, 100.0f) : 0.0f;
    label(KXLocalizedString::replaceWithNumber(text("UI_RAID_LABEL_DESTROYED"), static_cast<int>(rate)), kRaidFontSize,
          Point(1.0f, 0.5f), Point(400.0f, 22.0f), m_contents)
        ->setColor(Color3B::BLACK);
    engine::Sprite* frame = KXUtil::sprite("event_bar_small_frame.png");
    frame->setAnchorPoint(Point(1.0f, 0.5f));
    frame->setPosition(Point(568.0f, 22.0f));
    m_contents->addChild(frame);
    if (engine::ProgressTimer* bar = KXUILayer::setupProgressTimer("event_bar_small_front.png", Color3B::WHITE)) {
        bar->setPercentage(rate);
        frame->addChild(bar);
    }
    label(KXLocalizedString::replaceWithName(text("UI_RAID_TOP_RUNAWAY"), remainingText(raid.remainTime)), 20.0f,
          Point(1.0f, 0.5f), Point(568.0f, 55.0f), m_contents);
    // An expired call keeps its boss, bar and time text, which then reads as one minute, but
    // offers no button.
    if (raid.remainTime <= 0) return;
    // The caller goes to the attack, everyone else to the support handler; the look of the button
    // is the same.
    if (own) {
        addButton("button_green_small.png", text("UI_HOME_BUTTON_ATTACK"), engine::Menu::kDefaultTouchPriority, forum,
                  menu_selector(KXUIGuildForumLayer::pushRaidAttack));
    } else {
        addButton("button_green_small.png", text("UI_RAID_HELP_HELP"), engine::Menu::kDefaultTouchPriority, forum,
                  menu_selector(KXUIGuildForumLayer::pushSupport));
    }
}

// Blue marks a gain (joined, promoted), red a loss (kicked, left, demoted). An unknown type still
// makes a label, with empty text, so the notice pointer is not null for it.
void KXGuildForumCell::addNotice(int typeId) {
    const char* key = nullptr;
    Color3B colour = kBlue;
    switch (typeId) {
        case kMemberJoined:
            key = "UI_STREAM_CONTENT_JOINED";
            break;
        case kMemberPromoted:
            key = "UI_NOTICECLAN_CONTENT_PROMOTED";
            break;
        case kMemberKickedOut:
            key = "UI_STREAM_CONTENT_KICKED";
            colour = kRed;
            break;
        case kMemberLeft:
            key = "UI_STREAM_CONTENT_LEFT";
            colour = kRed;
            break;
        case kMemberDemoted:
            key = "UI_NOTICECLAN_CONTENT_DEMOTED";
            colour = kRed;
            break;
        default:
            break;
    }
    m_noticeLabel =
        label(key ? text(key) : std::string(), kNoticeFontSize, Point(0.0f, 0.0f), Point(130.0f, 10.0f), m_contents);
    m_noticeLabel->setColor(colour);
}

// Sets m_button only when the image item could be made; otherwise the row simply has no button and
// update() skips the tagging.
void KXGuildForumCell::addButton(const char* image, const std::string& caption, int priority, engine::Ref* target,
                                 engine::SEL_MenuHandler selector) {
    engine::MenuItemSprite* item = KXUtil::menuItemImage(image, target, selector);
    if (!item) return;
    item->setScale(kButtonScale);
    item->setPosition(kButtonPosition);
    engine::LabelTTF* captionLabel = KXUtil::createLabel(caption, kCaptionFontSize, true);
    // The caption is a child of the item, so it is centred in the item's unscaled size and shrinks
    // with it by kButtonScale.
    captionLabel->setPosition(Point(item->getContentSize().width / 2.0f, item->getContentSize().height / 2.0f));
    item->addChild(captionLabel);
    KXMenu* menu = KXMenu::create(priority);
    // With the menu at the origin, kButtonPosition counts directly in the coordinates of the
    // contents node.
    menu->setPosition(Point(0.0f, 0.0f));
    menu->addChild(item);
    m_contents->addChild(menu, 1, kButtonMenuTag);
    m_button = item;
}
