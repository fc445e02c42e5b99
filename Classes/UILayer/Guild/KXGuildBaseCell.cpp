/*
 * Builds the rows of guild and player lists in layers: a base with background, separator and
 * score, then an optional rank block, then the guild or player texts. The classes call their init
 * steps from the base upwards, and these must succeed before an update, because most labels are
 * used unchecked. Updates keep the row's nodes and change their contents, or replace a sprite in
 * the same place. Children that come and go, such as separator, flag and activity icon, are found
 * by tag.
 */
#include "UILayer/Guild/KXGuildBaseCell.h"

#include <cstdio>

#include "Card/View/UsingMagicNode.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXNumberAtlas.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Color3B;
using engine::LabelTTF;
using engine::Point;
using engine::Sprite;

namespace {

constexpr float kMiddleY = 55.0f;
// Comes to 795, counted back from 1045 just as the activity icon in KXGuildCell::update() is.
constexpr float kScoreIconX = 1045.0f - 250.0f;
constexpr float kScoreNumberGap = 32.0f;
constexpr float kLargeScoreScale = 1.3f;
constexpr float kSmallScoreScale = 1.1f;
constexpr int kSmallScoreFrom = 100000;
constexpr float kRankLabelFontSize = 34.0f;
const Color3B kBlack{0, 0, 0};
const Color3B kWhite{255, 255, 255};
const Color3B kUnmarkedTint{228, 228, 228};
const Color3B kSelfTint{73, 235, 210};
const Point kLeftMiddle{0.0f, 0.5f};
const Point kRightMiddle{1.0f, 0.5f};

// Indexed by score type, so the order has to follow the constants from kScoreTrophy to
// kScoreGuildEventPoint.
const char* const kScoreIcons[] = {"karma.png", "event_point_icon.png", "guild_event_point_icon.png"};

LabelTTF* blackLabel(const std::string& text, float fontSize) {
    LabelTTF* label = LabelTTF::create(text, KXUtil::kGameFont, fontSize);
    label->setColor(kBlack);
    return label;
}

void place(engine::Node* parent, engine::Node* node, const Point& anchor, const Point& position, int z = 0) {
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    parent->addChild(node, z);
}

// Keeps the node and its place; only the picture changes.
void takePicture(Sprite* target, const Sprite* source) {
    // The rectangle is measured within its texture, so the two must be copied together. The source
    // sprite is only read and never joins the tree.
    target->setTexture(source->getTexture());
    target->setTextureRect(source->getTextureRect());
}

// Larger ranks need more digits in the same place.
float rankFontSize(int rank) {
    // Rank 99 is drawn at 34, 100 at 28, 1000 at 22 and 10000 or more at 20.
    if (rank < 100) return kRankLabelFontSize;
    if (rank < 1000) return 28.0f;
    if (rank < 10000) return 22.0f;
    return 20.0f;
}

const char* medalImage(int rank) {
    switch (rank) {
        case 1:
            return "rank_gold.png";
        case 2:
            return "rank_silver.png";
        case 3:
            return "rank_bronze.png";
        default:
            // Null tells updateRank() to show the rank as a number instead.
            return nullptr;
    }
}

}  // namespace

// --- KXGuildBaseCell

bool KXGuildBaseCell::init() {
    if (!engine::TableViewCell::init()) return false;
    const engine::Size size = cellSize();
    setContentSize(size);
    m_background = KXUtil::sprite("cell.png");
    m_background->setPosition(Point(size.width / 2, size.height / 2));
    // This tint lasts until setIsSelf() is called, which sets either the highlight or plain white
    // and does not come back to it.
    m_background->setColor(kUnmarkedTint);
    addChild(m_background);
    setSeparator(595.0f, 150.0f);
    m_scoreIcon = KXUtil::sprite(kScoreIcons[kScoreTrophy]);
    m_scoreIcon->setPosition(Point(kScoreIconX, kMiddleY));
    addChild(m_scoreIcon);
    m_scoreNumber = KXUtil::createAtlasNumLabel("0");
    // The number label is optional; updateCup() checks for it again before writing a score.
    if (m_scoreNumber) {
        m_scoreNumber->setScale(kLargeScoreScale);
        m_scoreNumber->setColor(kBlack);
        place(this, m_scoreNumber, kLeftMiddle, Point(kScoreIconX + kScoreNumberGap, kMiddleY));
    }
    return true;
}

void KXGuildBaseCell::setSeparator(float width, float x) {
    // Lets the line be set more than once: init() draws a default one, which a ranking row of
    // guilds replaces with a shorter one.
    removeChildByTag(kSeparatorTag);
    engine::Node* separator = KXUtil::createPlaneLine(width, kWhite);
    separator->setAnchorPoint(kLeftMiddle);
    separator->setPosition(Point(x, kMiddleY));
    addChild(separator, 1, kSeparatorTag);
}

bool KXGuildBaseCell::initRank() {
    if (!init()) return false;
    // This medal and the stable icon below also hold the places from which updateRank() takes its
    // positions.
    m_rankMedal = KXUtil::sprite("rank_gold.png");
    m_rankMedal->setPosition(Point(120.0f, kMiddleY));
    addChild(m_rankMedal);
    m_rankLabel = blackLabel("", kRankLabelFontSize);
    m_rankLabel->setPosition(m_rankMedal->getPosition());
    addChild(m_rankLabel, 2);
    m_rankChangeIcon = KXUtil::sprite("rank_stable.png");
    place(this, m_rankChangeIcon, Point(0.5f, 0.0f), Point(44.0f, 43.0f));
    m_rankChangeLabel = LabelTTF::create("", KXUtil::kGameFont, 18.0f);
    place(this, m_rankChangeLabel, Point(0.5f, 1.0f), Point(44.0f, 87.0f), 2);
    return true;
}

void KXGuildBaseCell::updateCup(int score) {
    if (!m_scoreNumber) return;
    m_scoreNumber->setString(std::to_string(score));
    // The sixth digit triggers the smaller size: 99999 is drawn at 1.3 and 100000 at 1.1.
    m_scoreNumber->setScale(score < kSmallScoreFrom ? kLargeScoreScale : kSmallScoreScale);
}

void KXGuildBaseCell::updateRank(int rank, int change) {
    // A rank below 1 leaves the whole rank block as it was, as does a row without a medal or
    // change icon.
    if (rank < 1 || !m_rankMedal || !m_rankChangeIcon) return;
    // Both positions are copied before the sprites are removed, since removal may free them.
    // Reading them from the old sprites also keeps any shift a derived row has made.
    const Point iconPosition = m_rankChangeIcon->getPosition();
    const Point medalPosition = m_rankMedal->getPosition();
    m_rankChangeIcon->removeFromParentAndCleanup(true);
    m_rankMedal->removeFromParentAndCleanup(true);

    m_rankLabel->setString(std::to_string(rank));
    m_rankLabel->setVisible(false);
    if (const char* medal = medalImage(rank)) {
        m_rankMedal = KXUtil::sprite(medal);
    } else {
        m_rankLabel->setVisible(true);
        m_rankLabel->setFontSize(rankFontSize(rank));
        // An empty hidden sprite takes the medal's place, so the next update still finds a node to
        // read the position from.
        m_rankMedal = Sprite::create();
        m_rankMedal->setVisible(false);
    }

    std::string changeText;
    // No earlier rank is not the same as no change: the first hides the icon, the second shows the
    // stable one.
    if (change == kNoPreviousRank) {
        m_rankChangeIcon = KXUtil::sprite("rank_stable.png");
        m_rankChangeIcon->setVisible(false);
    } else if (change == 0) {
        m_rankChangeIcon = KXUtil::sprite("rank_stable.png");
    } else {
        m_rankChangeIcon = KXUtil::sprite(change > 0 ? "rank_up.png" : "rank_down.png");
        m_rankChangeLabel->setColor(change > 0 ? Color3B{0, 0, 255} : Color3B{255, 0, 0});
        // A fall keeps its minus sign and a rise has no plus: -3 reads "-3" in red, 3 reads "3" in
        // blue.
        changeText = std::to_string(change);
    }
    // Written in every case, so a row without a change loses the number it showed before.
    m_rankChangeLabel->setString(changeText);

    m_rankChangeIcon->setPosition(iconPosition);
    m_rankMedal->setPosition(medalPosition);
    addChild(m_rankChangeIcon);
    addChild(m_rankMedal);
}

void KXGuildBaseCell::setIsSelf(bool isSelf) {
    m_background->setColor(isSelf ? kSelfTint : kWhite);
}

void KXGuildBaseCell::setScoreType(int type) {
    // Asking for the current type again costs nothing, as no sprite is made for it.
    if (type == m_scoreType) return;
    m_scoreType = type;
    // Keeps the index inside kScoreIcons; an unknown type is remembered but leaves the icon as it
    // is.
    if (type >= kScoreTrophy && type <= kScoreGuildEventPoint)
        takePicture(m_scoreIcon, KXUtil::sprite(kScoreIcons[type]));
}

// --- KXGuildCell

KXGuildCell* KXGuildCell::create() {
    // No initialisation runs here, so an init step such as initRankCell() has to follow before the
    // row is updated.
    return kxCreateWithoutInit<KXGuildCell>();
}

bool KXGuildCell::initRankCell() {
    // The rank block comes first because it runs the base init(), whose default separator
    // buildGuildRow() then replaces. If it fails, the guild row is not built.
    return initRank() && buildGuildRow(true);
}

bool KXGuildCell::buildGuildRow(bool ranking) {
    // Ranking rows start their texts 150 further right, which leaves room for the medal and then
    // the flag at 210.
    const float x = ranking ? 300.0f : 150.0f;
    m_nameLabel = LabelTTF::create("", KXUtil::kGameFont, 30.0f, engine::Size(600.0f, 32.0f),
                                   engine::TextAlignment::Left, engine::VerticalTextAlignment::Top);
    m_nameLabel->setColor(kBlack);
    place(this, m_nameLabel, kLeftMiddle, Point(x, 76.0f));
    LabelTTF* caption = blackLabel(KXLocalizedString::get("UI_CLAN_LABEL_MENBERS"), 26.0f);
    place(this, caption, kLeftMiddle, Point(x, 30.0f));
    m_memberCountLabel = blackLabel("", 26.0f);
    // Placed after the caption's measured width, so a caption of another length in another
    // language does not run into the count.
    place(this, m_memberCountLabel, kLeftMiddle, Point(x + caption->getContentSize().width + 5.0f, 30.0f));
    m_conditionLabel = blackLabel("", 24.0f);
    // The count is still empty here and has no width to measure, so the condition keeps a fixed
    // distance of 115 from it.
    place(this, m_conditionLabel, kLeftMiddle, Point(m_memberCountLabel->getPositionX() + 115.0f, 30.0f));
    m_flag = KXGuildUtil::getFlagSprite(1);
    if (ranking) {
        m_flag->setPosition(Point(210.0f, kMiddleY));
        m_flag->setScale(0.75f);
        // Runs from 300 to 730, in line with the texts; the default line from 150 to 745 would
        // cross the flag.
        setSeparator(430.0f, 300.0f);
    } else {
        m_flag->setPosition(Point(64.0f, kMiddleY));
    }
    addChild(m_flag);
    return true;
}

void KXGuildCell::update(const KXApiGuild::GuildData& guild, int activity) {
    updateCup(guild.eventPoint);
    m_nameLabel->setString(guild.name);
    m_conditionLabel->setString(KXApiGuild::getConditionText(guild.condition));
    char members[32];
    std::snprintf(members, sizeof members, "%d/%d", guild.memberCount, guild.maxMemberCount);
    m_memberCountLabel->setString(members);
    // The flag made in buildGuildRow() only holds the place; the guild's own picture is put into
    // it here.
    takePicture(m_flag, KXGuildUtil::getFlagSprite(guild.iconId));
    m_flag->setScale(0.75f);
    // Zero leaves the activity icon alone, neither removing nor adding one; updateWithRank()
    // passes it.
    if (activity == 0) return;
    removeChildByTag(kActivityIconTag);
    Sprite* icon = KXGuildUtil::getActiveIcon(activity);
    icon->setPosition(Point(1045.0f - 55.0f, kMiddleY));
    addChild(icon, 1, kActivityIconTag);
}

void KXGuildCell::updateWithRank(const KXApiGuild::GuildData& guild, int rank, int change) {
    update(guild, 0);
    updateRank(rank, change);
}

KXGuildRankCell* KXGuildRankCell::create() {
    return kxCreateWithoutInit<KXGuildRankCell>();
}

// --- KXUserCell

KXUserCell* KXUserCell::create() {
    return kxCreateWithoutInit<KXUserCell>();
}

bool KXUserCell::initCell() {
    if (!initRank()) return false;
    Sprite* badge = KXUtil::sprite("gear_black.png");
    const float badgeWidth = badge->getContentSize().width;
    // With a centred anchor this puts the badge's left edge at 150 whatever its width.
    badge->setPosition(Point(badgeWidth / 2 + 150.0f, 75.0f));
    badge->setScaleY(0.8f);
    addChild(badge);
    m_levelLabel = LabelTTF::create("", KXUtil::kGameFont, 26.0f);
    m_levelLabel->setColor(kWhite);
    m_levelLabel->setPosition(badge->getPosition());
    addChild(m_levelLabel);
    m_nameLabel = blackLabel("", 30.0f);
    // Starts half a badge width past the badge: a width of 40 gives a centre at 170, a right edge
    // at 190 and the name at 210.
    place(this, m_nameLabel, kLeftMiddle, Point(badge->getPositionX() + badgeWidth, 75.0f));
    m_secondLineLabel = blackLabel("", 28.0f);
    place(this, m_secondLineLabel, kLeftMiddle, Point(m_nameLabel->getPositionX(), 30.0f));
    return true;
}

void KXUserCell::update(const std::string& name, int level, const std::string& secondLine, int score, int rank,
                        int change) {
    updateCup(score);
    updateRank(rank, change);
    m_levelLabel->setString(std::to_string(level));
    m_nameLabel->setString(name);
    m_secondLineLabel->setString(secondLine);
}

void KXUserCell::updateWithFlag(const std::string& name, int level, const std::string& secondLine, int score, int rank,
                                int change, int flagId) {
    update(name, level, secondLine, score, rank, change);
    // Removed before the test for 0, so a player without a flag does not keep the one shown
    // before.
    removeChildByTag(kFlagTag);
    if (flagId == 0) return;
    Sprite* flag = KXGuildUtil::getFlagSprite(flagId);
    flag->setScale(0.35f);
    flag->setAnchorPoint(Point(0.5f, 0.0f));
    flag->setPosition(Point(m_secondLineLabel->getPositionX() - 64.0f, 14.0f));
    addChild(flag, 1, kFlagTag);
}

// --- KXUserCellInGuild

KXUserCellInGuild* KXUserCellInGuild::create() {
    return kxCreateWithoutInit<KXUserCellInGuild>();
}

bool KXUserCellInGuild::initCell() {
    if (!KXUserCell::initCell()) return false;
    place(this, blackLabel(KXLocalizedString::get("UI_MYCLAN_LABEL_DONATE_THIS_WEEK"), 26.0f), kRightMiddle,
          Point(652.0f, 32.0f));
    m_donationLabel = blackLabel("", 28.0f);
    // The number's right edge is fixed at 750, so more digits grow leftwards into the 98 units
    // between it and the caption's end at 652.
    place(this, m_donationLabel, kRightMiddle, Point(750.0f, 32.0f));
    m_deckNode = Tovin::LayoutLoader::createNodeByLayoutName(UsingMagicNode::kLayoutName);
    // The deck node is optional: without its layout the row still works, and showMagicCard() then
    // does nothing.
    if (m_deckNode) {
        place(this, m_deckNode, kRightMiddle, Point(1040.0f, kMiddleY), 2);
        m_deckNode->setVisible(false);
    }
    // The shift from 120 to 95 lasts, because updateRank() copies the old medal's position to each
    // new one.
    m_rankMedal->setPositionX(95.0f);
    m_rankLabel->setPositionX(95.0f);
    return true;
}

void KXUserCellInGuild::update(const std::string& name, int level, const std::string& secondLine, int score, int rank,
                               int change, int donations) {
    KXUserCell::update(name, level, secondLine, score, rank, change);
    m_donationLabel->setString(std::to_string(donations));
}

void KXUserCellInGuild::showMagicCard(bool show, const engine::Dictionary* member) {
    if (!m_deckNode) return;
    // Visibility is switched before the other checks, so hiding needs no member and showing
    // without one leaves the cards untouched.
    m_deckNode->setVisible(show);
    auto* decks = dynamic_cast<UsingMagicNode*>(m_deckNode);
    if (!show || !decks || !member) return;
    // A deck that is missing or is not an array reaches setCards() as null, since the cast gives
    // null in both cases.
    decks->setCards(dynamic_cast<const engine::Array*>(member->objectForKey("attackDeck")),
                    dynamic_cast<const engine::Array*>(member->objectForKey("defenceDeck")));
}
