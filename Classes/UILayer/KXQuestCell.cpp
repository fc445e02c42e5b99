/*
 * Builds a row of the quest panel and turns quest data into what that row shows. createQuestInfo
 * and createDailyQuestInfo bring the two data sources into one QuestInfo, and the isWellFormed
 * checks let a caller reject bad entries first. init creates the fixed nodes once; cellUpdate then
 * copies a QuestInfo into m_quest and has progress, reward and texts redrawn from it, so init must
 * have run before. A claim travels from the button through pushMenu to the panel.
 */
#include "UILayer/KXQuestCell.h"

#include "Hero/HeroUtil.h"
#include "UILayer/KXUIQuestLayer.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

constexpr float kTitleFontSize = 26.0f;
constexpr float kInfoFontSize = 22.0f;
constexpr float kRewardFontSize = 28.0f;
constexpr float kLargeAmountFontSize = 24.0f;
constexpr float kTimeFontSize = 20.0f;
constexpr float kRewardIconScale = 0.75f;
constexpr float kHeroIconScale = 0.3f;
constexpr float kProgressMaxWidth = 200.0f;
constexpr float kButtonScale = 0.75f;
constexpr int64_t kOneHourSeconds = 3600;
constexpr int kHighlightZOrder = 1;
constexpr int kProgressZOrder = 10;
const Color3B kInfoGrey{100, 100, 100};
const Color3B kDailyTint{225, 156, 0};
// Opacity runs from 0 to 255, so 51 lets a fifth of the tint through and the background stays
// visible.
constexpr uint8_t kDailyOpacity = 51;

bool readInt(const engine::Dictionary* entry, const char* key, int32_t& out) {
    return KXJson::intForKey(entry, key, out);
}

// Reads an optional number: a key that is missing or no number counts as 0. Code that has to tell
// a real 0 from a bad value, such as isWellFormedTask, calls readInt instead.
int32_t intOr0(const engine::Dictionary* entry, const char* key) {
    int32_t value = 0;
    return readInt(entry, key, value) ? value : 0;
}

// Gives an empty string for a null dictionary, a missing key or a value that is not a String,
// since the cast yields null in each case.
std::string textOf(const engine::Dictionary* entry, const char* key) {
    const auto* text = entry ? dynamic_cast<const engine::String*>(entry->objectForKey(key)) : nullptr;
    return text ? text->text() : std::string();
}

// Picks the icon by reward type: a hero is looked up by extraId, anything else by the type itself.
// A hero without a sprite frame gets an empty sprite, so that updateReward still has a node to
// place.
engine::Node* rewardIconOf(const KXQuestCell::QuestInfo& quest) {
    if (quest.rewardType == KXQuestCell::kRewardHero) {
        engine::SpriteFrame* frame = Tovin::HeroUtil::heroIcon(quest.extraId);
        engine::Sprite* icon = frame ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
        icon->setScale(kHeroIconScale);
        return icon;
    }
    engine::Sprite* icon = KXUtil::resourceImage(quest.rewardType);
    icon->setScale(kRewardIconScale);
    return icon;
}

}  // namespace

bool KXQuestCell::init() {
    if (!TableViewCell::init()) return false;
    const Size cell = cellSize();
    setContentSize(cell);
    engine::Sprite* background = KXUtil::sprite("cell.png");
    background->setPosition(Point(cell.width / 2.0f, cell.height / 2.0f));
    addChild(background);

    m_titleLabel = engine::LabelTTF::create("", KXUtil::kGameFont, kTitleFontSize);
    m_titleLabel->setColor(Color3B::BLACK);
    // Anchored at its top left corner, so a longer title grows to the right and the top margin of
    // 10 stays the same.
    m_titleLabel->setAnchorPoint(Point(0.0f, 1.0f));
    m_titleLabel->setPosition(Point(40.0f, cell.height - 10.0f));
    addChild(m_titleLabel, 2);

    m_infoLabel =
        engine::LabelTTF::create("", KXUtil::kGameFont, kInfoFontSize, Size::ZERO, engine::TextAlignment::Left);
    m_infoLabel->setColor(kInfoGrey);
    m_infoLabel->setAnchorPoint(Point(0.0f, 0.0f));
    m_infoLabel->setPosition(Point(40.0f, 10.0f));
    addChild(m_infoLabel, 2);

    const Size node = getNodeSize();
    m_rewardNode = engine::Node::create();
    m_rewardNode->setContentSize(node);
    // The anchor is the middle of the right edge. With a cell of 1050 by 100 and a node of 320 by
    // 90, the node covers x 700 to 1020 and y 5 to 95.
    m_rewardNode->setAnchorPoint(Point(1.0f, 0.5f));
    m_rewardNode->setPosition(Point(cell.width - 30.0f, cell.height / 2.0f));
    addChild(m_rewardNode, 2);
    engine::LabelTTF* caption = engine::LabelTTF::create(KXLocalizedString::get("UI_ACHIEVEMENTS_LABEL_REWARDS"),
                                                         KXUtil::kGameFont, kRewardFontSize);
    caption->setColor(Color3B::BLACK);
    caption->setAnchorPoint(Point(0.0f, 0.5f));
    caption->setPosition(Point(10.0f, node.height * 0.75f));
    m_rewardNode->addChild(caption);
    // Gets no position here because updateReward chooses both position and font size by the length
    // of the amount.
    m_amountLabel = engine::LabelTTF::create("", KXUtil::kGameFont, kRewardFontSize);
    m_amountLabel->setColor(Color3B::BLACK);
    m_amountLabel->setAnchorPoint(Point(0.0f, 0.5f));
    m_rewardNode->addChild(m_amountLabel, 1);

    engine::Sprite* stamp = KXUtil::getLocalizedImage("complete_");
    m_doneStamp = engine::Node::create();
    m_doneStamp->setContentSize(Size(stamp->getContentSize().width * 1.1f, stamp->getContentSize().height));
    m_doneStamp->setAnchorPoint(Point(0.5f, 0.5f));
    m_doneStamp->setPosition(Point(node.width / 2.0f, node.height / 2.0f));
    stamp->setPosition(Point(m_doneStamp->getContentSize().width / 2.0f, m_doneStamp->getContentSize().height / 2.0f));
    m_doneStamp->addChild(stamp);
    // The order 3 puts the stamp over the icon and amount, which are at 1 within the same node.
    m_rewardNode->addChild(m_doneStamp, 3);

    m_progressLabel = engine::LabelBMFont::create("", KXUtil::kCounterFont);
    m_progressLabel->setColor(Color3B::BLACK);
    m_progressLabel->setPosition(Point(cell.width * 0.875f, cell.height * 0.45f));
    // A child of the cell and not of the reward node; its order of 10 draws it over that node,
    // which is at 2.
    addChild(m_progressLabel, kProgressZOrder);

    m_timeLabel = engine::LabelTTF::create("", KXUtil::kGameFont, kTimeFontSize);
    m_timeLabel->setColor(Color3B::BLACK);
    // Anchored at the top right, so the text grows to the left and keeps its distance of 20 from
    // the cell's edge.
    m_timeLabel->setAnchorPoint(Point(1.0f, 1.0f));
    m_timeLabel->setPosition(Point(cell.width - 20.0f, cell.height - 10.0f));
    addChild(m_timeLabel, 2);
    return true;
}

// Merges the static task with the server's progress. The state comes from the entry under the
// task's id: an entry marked complete is claimable, one not marked is in progress, and a task
// without an entry is done. extraId and timeLeft keep their 0, so a story row shows no time limit.
KXQuestCell::QuestInfo KXQuestCell::createQuestInfo(const engine::Dictionary* task,
                                                    const engine::Dictionary* serverTasks) {
    QuestInfo quest;
    quest.id = intOr0(task, "Id");
    quest.targetCount = intOr0(task, "Count");
    const auto* entry =
        serverTasks ? dynamic_cast<const engine::Dictionary*>(serverTasks->objectForKey(std::to_string(quest.id)))
                    : nullptr;
    if (entry) {
        const bool complete = entry->valueForKey("complete")->boolValue();
        quest.progress = complete ? QuestProgress::kClaimable : QuestProgress::kInProgress;
        // A claimable quest has no prerequisite left to meet, so the requirement is dropped and
        // not read from the task.
        quest.requiredMission = complete ? 0 : intOr0(task, "RequiredMission");
        quest.currentCount = intOr0(entry, "count");
    } else {
        quest.progress = QuestProgress::kDone;
        // The server has no count for a done quest, so it is set to the full target.
        quest.currentCount = quest.targetCount;
    }
    const int32_t gem = intOr0(task, "Gem");
    const int32_t coin = intOr0(task, "Coin");
    // One reward is kept, in the order gem, coin, pan. A task with Gem 0, Coin 500 and Pan 20
    // yields 500 coins; one with none of the three yields a pan reward of 0.
    if (gem != 0) {
        quest.rewardType = KXResourceData::kGem;
        quest.rewardAmount = gem;
    } else if (coin != 0) {
        quest.rewardType = KXResourceData::kCoin;
        quest.rewardAmount = coin;
    } else {
        quest.rewardType = KXResourceData::kPan;
        quest.rewardAmount = intOr0(task, "Pan");
    }
    quest.order = intOr0(task, "Orders");
    quest.targetId = intOr0(task, "TargetId");
    quest.targetType = intOr0(task, "TypeId");
    // For a story quest these are localisation keys, which updateTexts resolves; a daily mission
    // stores its finished text in the same fields.
    quest.name = textOf(task, "NameId");
    quest.info = textOf(task, "InfoId");
    quest.group = kGroupStory;
    // Claimable and in-progress quests share one sort class; only done ones get the class of their
    // own.
    quest.sortClass = quest.progress == QuestProgress::kDone ? kSortDoneStory : kSortOpenStory;
    return quest;
}

KXQuestCell::QuestInfo KXQuestCell::createDailyQuestInfo(const engine::Dictionary* mission, int index) {
    QuestInfo quest;
    quest.missionId = textOf(mission, "missionId");
    quest.rewardId = textOf(mission, "rewardId");
    quest.name = textOf(mission, "title");
    quest.info = KXLocalizedString::replaceTextTag(textOf(mission, "description"));
    quest.currentCount = intOr0(mission, "currentCount");
    quest.targetCount = intOr0(mission, "targetCount");
    // The state follows from the counts alone: 2 of 3 is in progress, 3 of 3 is claimable. Missing
    // counts read as 0 of 0 and would be claimable too, so check the mission with
    // isWellFormedDaily first. kDone is not used for a daily mission.
    quest.progress = quest.currentCount >= quest.targetCount ? QuestProgress::kClaimable : QuestProgress::kInProgress;
    quest.rewardType = intOr0(mission, "itemTypeId");
    quest.rewardAmount = intOr0(mission, "itemAmount");
    // The device clock, as the server's correction was never applied to mission expiries.
    KXTimeStamp expiry;
    const auto* expiredAt = mission ? dynamic_cast<const engine::String*>(mission->objectForKey("expiredAt")) : nullptr;
    expiry.setFromUnixTime(expiredAt ? expiredAt->int64Value() : 0);
    // Seconds left, negative once expired. A missing expiry is taken as Unix time 0, far in the
    // past, and updateProgress shows a time only for values above 0.
    quest.timeLeft = expiry.absoluteTime() - KXTimeStamp().absoluteTime();
    quest.group = kGroupDaily;
    quest.sortClass = kSortDaily;
    quest.order = index;
    quest.extraId = intOr0(mission, "extraId");
    return quest;
}

bool KXQuestCell::isWellFormedTask(const engine::Dictionary* task, const engine::Dictionary* serverTasks) {
    int32_t id = 0;
    if (!readInt(task, "Id", id)) return false;
    const auto* entry =
        serverTasks ? dynamic_cast<const engine::Dictionary*>(serverTasks->objectForKey(std::to_string(id))) : nullptr;
    int32_t count = 0;
    // An entry without a count passes, as createQuestInfo reads it as 0; a count that is present
    // but no number fails.
    return !entry || entry->objectForKey("count") == nullptr || readInt(entry, "count", count);
}

bool KXQuestCell::isWellFormedDaily(const engine::Dictionary* mission) {
    int32_t count = 0;
    return readInt(mission, "currentCount", count) && readInt(mission, "targetCount", count);
}

// The target alone decides layout and scale: 45 of 100 gives "45/100" at 0.65, a target of 5000
// breaks into two lines at 0.55, and one of 10000 or more shrinks to 0.45.
std::string KXQuestCell::progressText(int current, int target, float& scale) {
    if (target < 1000) {
        scale = 0.65f;
        return KXStringBuffer<32>("%d/%d", current, target).c_str();
    }
    scale = target < 10000 ? 0.55f : 0.45f;
    return KXStringBuffer<32>("%d\n /%d", current, target).c_str();
}

// Cells are reused for other rows, so whatever the last quest left visible is hidden or removed
// before the new one is drawn. m_quest must be set first, because the three update methods read
// from it.
void KXQuestCell::cellUpdate(const QuestInfo& quest) {
    m_quest = quest;
    m_timeLabel->setVisible(false);
    m_progressLabel->setVisible(false);
    if (m_highlight) {
        m_highlight->removeFromParentAndCleanup(true);
        // The removed sprite is not owned by the cell any more; a pointer left behind would be
        // used again at the next update.
        m_highlight = nullptr;
    }
    if (quest.isDaily()) {
        m_highlight = KXUtil::sprite("cell.png");
        m_highlight->setPosition(Point(getContentSize().width / 2.0f, getContentSize().height / 2.0f));
        m_highlight->setOpacity(kDailyOpacity);
        m_highlight->setColor(kDailyTint);
        // The order 1 places the tint above the background and below the labels and reward node,
        // which are at 2.
        addChild(m_highlight, kHighlightZOrder);
    }
    updateProgress();
    updateReward();
    updateTexts();
}

void KXQuestCell::updateProgress() {
    const bool done = m_quest.progress == QuestProgress::kDone;
    m_doneStamp->setVisible(done);
    // Only an unfinished quest with a positive target goes on to the count and time; claimable and
    // listed quests leave both labels hidden, as cellUpdate set them.
    if (done || m_quest.progress != QuestProgress::kInProgress || m_quest.targetCount <= 0) return;
    m_progressLabel->setVisible(true);
    if (m_quest.timeLeft > 0) {
        m_timeLabel->setVisible(true);
        const bool hours = m_quest.timeLeft >= kOneHourSeconds;
        // timeLeft is in seconds and the formatter is given thousandths: 7200 becomes 7200000.
        // Below an hour the text is the "less than" variant, filled with one full hour, so 1800
        // left also passes 3600000.
        const int64_t shown = hours ? m_quest.timeLeft * 1000 : kOneHourSeconds * 1000;
        m_timeLabel->setString(KXLocalizedString::replaceWithName(
            KXLocalizedString::get(hours ? "UI_QUEST_LABEL_LIMIT" : "UI_QUEST_LABEL_LIMIT_LESS"),
            KXTimeStamp::formatTimeWithAbsoluteTime(shown, 1)));
    }
    float scale = 1.0f;
    m_progressLabel->setString(progressText(m_quest.currentCount, m_quest.targetCount, scale));
    m_progressLabel->setScale(scale);
    const float width = m_progressLabel->getContentSize().width * scale;
    // Shrinks a wide count to exactly the limit. A label 400 wide at scale 0.65 would take 260, so
    // the scale becomes 0.65 * 200 / 260 = 0.5, which gives 200.
    if (width >= kProgressMaxWidth) m_progressLabel->setScale(scale * kProgressMaxWidth / width);
}

void KXQuestCell::updateReward() {
    const Size node = getNodeSize();
    if (m_rewardIcon) m_rewardIcon->removeFromParentAndCleanup(true);
    m_rewardIcon = rewardIconOf(m_quest);
    m_rewardNode->addChild(m_rewardIcon, 1);
    m_amountLabel->setString(KXStringBuffer<16>("x%d", m_quest.rewardAmount).c_str());
    // Up to 999 the icon stands left of the amount. Longer amounts get a smaller font and start
    // further left, at 15, while the icon moves up to (100, 70) to leave the line to the digits.
    if (m_quest.rewardAmount < 1000) {
        m_amountLabel->setFontSize(kRewardFontSize);
        m_amountLabel->setPosition(Point(50.0f, node.height / 2.0f - 10.0f));
        m_rewardIcon->setPosition(Point(25.0f, m_amountLabel->getPositionY() - 10.0f));
    } else {
        m_amountLabel->setFontSize(kLargeAmountFontSize);
        m_amountLabel->setPosition(Point(15.0f, node.height / 2.0f - 10.0f));
        m_rewardIcon->setPosition(Point(100.0f, node.height - 20.0f));
    }
}

void KXQuestCell::updateTexts() {
    if (m_quest.isDaily()) {
        // Server texts are shown as given.
        m_titleLabel->setString(m_quest.name);
        m_infoLabel->setString(m_quest.info);
        return;
    }
    // The count is filled in first; the name is then put into the result, so titles may use both
    // placeholders.
    std::string title = KXLocalizedString::replaceWithCount(KXLocalizedString::get(m_quest.name), m_quest.targetCount);
    // The target type decides which table targetId refers to: buildings for 1, 2 and 27, units for
    // 3. Other types have no name to insert.
    switch (m_quest.targetType) {
        case 1:
        case 2:
        case 27:
            title = KXLocalizedString::replaceWithName(title, KXLocalizedString::getBuildingNameByID(m_quest.targetId));
            break;
        case 3:
            title = KXLocalizedString::replaceWithName(title, KXLocalizedString::getUnitNameByID(m_quest.targetId));
            break;
        default:
            break;
    }
    m_titleLabel->setString(title);
    m_infoLabel->setString(KXLocalizedString::get(m_quest.info));
}

engine::MenuItemSprite* KXQuestCell::setRewardButton(QuestProgress progress) {
    if (progress != QuestProgress::kClaimable) return nullptr;
    engine::MenuItemSprite* button =
        KXUtil::menuItemImage("button_blue_small.png", this, menu_selector(KXQuestCell::pushMenu));
    button->setScale(kButtonScale);
    const Size size = button->getContentSize();
    // The menu item shows one image at a time, and a node can have only one parent, so each image
    // needs its own label or the text would vanish while the button is pressed.
    for (engine::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
        if (!image) continue;
        engine::LabelTTF* label = engine::LabelTTF::create(
            KXLocalizedString::get("UI_ACHIEVEMENTS_BUTTON_CLAIM"), KXUtil::kGameFont, kTitleFontSize,
            Size(size.width - 5.0f, 80.0f), engine::TextAlignment::Center, engine::VerticalTextAlignment::Center);
        label->setColor(Color3B::WHITE);
        label->setPosition(Point(size.width / 2.0f - 5.0f, 24.0f));
        image->addChild(label);
    }
    return button;
}

void KXQuestCell::pushMenu(engine::Ref* sender) {
    if (!m_panel) return;
    // A button outlives the cell's hold on its row (cells are recycled as the table scrolls): it claims the quest
    // of the row its tag names.
    const auto* button = dynamic_cast<const engine::Node*>(sender);
    // Without a node as sender the cell's own quest is claimed. A tag the panel knows no quest for
    // gives null, and nothing is sent.
    const QuestInfo* quest = button ? m_panel->questForButton(button->getTag()) : &m_quest;
    if (!quest) return;
    // A daily mission is identified by the server's two text ids, a story quest by its numeric
    // task id.
    if (quest->isDaily()) {
        m_panel->claimDailyReward(quest->missionId, quest->rewardId);
    } else {
        m_panel->claimReward(quest->id);
    }
}
