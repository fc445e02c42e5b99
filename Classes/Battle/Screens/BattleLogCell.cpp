/*
 * Fills one battle log row from a dictionary and starts a revenge or a replay from it. The layout
 * reader binds the nodes through onAssignMember(), then onNodeLoaded() decorates them and notes
 * the resting x of the movable node, which fillElixir() needs later. cellUpdate() may run again
 * with other rows, so it replaces or hides what the former row left. It also stores the ids and
 * opponent flags that the button handlers read, so a press acts on the row filled in last.
 */
#include "Battle/Screens/BattleLogCell.h"

#include <algorithm>

#include "Battle/Screens/KXBattleMenuLayer.h"
#include "Card/View/UsingMagicNode.h"
#include "Hero/HeroUtil.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiBattle.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

const Color3B kGainColour{174, 225, 255};
const Color3B kLossColour{250, 34, 49};
const Color3B kGreyedColour{128, 128, 128};
const Color3B kWhite{255, 255, 255};
constexpr float kSeparatorLength = 770.0f;

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

const std::string& stringOf(const engine::Dictionary* row, const char* key) {
    return row->valueForKey(key)->text();
}

int intOf(const engine::Dictionary* row, const char* key) {
    return row->valueForKey(key)->intValue();
}

bool boolOf(const engine::Dictionary* row, const char* key) {
    return row->valueForKey(key)->boolValue();
}

// Bound nodes may be null when the layout lacks them; this helper and showNode() skip those.
void setText(engine::LabelTTF* label, const std::string& value) {
    if (label) label->setString(value);
}

void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Gives null when the stored object is not an array, and fillUnits() then skips that list.
const engine::Array* arrayOf(const engine::Dictionary* row, const char* key) {
    return dynamic_cast<const engine::Array*>(row->objectForKey(key));
}

engine::Node* heroIcon(const engine::Dictionary* hero) {
    engine::SpriteFrame* frame = Tovin::HeroUtil::heroIcon(intOf(hero, "typeId"));
    // Without a frame an empty sprite stands in, so the level is still shown.
    engine::Sprite* icon = frame ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
    const KXStringBuffer<32> level("Lv. %d", intOf(hero, "level"));
    const float middle = icon->getContentSize().width / 2.0f;
    // The level is drawn twice to get a shadow: a dark, slightly larger copy at z 1 sits 2 to the
    // right and 2 lower (y 3 against 5) than the plain text at z 2.
    engine::LabelBMFont* shade = engine::LabelBMFont::create(level.c_str(), KXUtil::kCounterFont);
    shade->setScale(0.74f);
    shade->setColor(Color3B{40, 40, 40});
    shade->setAnchorPoint(Point(0.5f, 0.0f));
    shade->setPosition(Point(middle + 2.0f, 3.0f));
    icon->addChild(shade, 1);
    engine::LabelBMFont* plain = engine::LabelBMFont::create(level.c_str(), KXUtil::kCounterFont);
    plain->setScale(0.72f);
    plain->setAnchorPoint(Point(0.5f, 0.0f));
    plain->setPosition(Point(middle, 5.0f));
    icon->addChild(plain, 2);
    return icon;
}

}  // namespace

int BattleLogCell::starCount(int totalStar) {
    // 5 gives 3, 2 stays 2 and -1 gives 0, so the result can bound a loop over m_stars.
    return std::clamp(totalStar, 0, kMaxStars);
}

bool BattleLogCell::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    // Pairs each layout name with a pointer to the field it fills; this->*member then picks that
    // field in this cell. A further label needs an entry here and a field in the class.
    static const std::pair<const char*, engine::LabelTTF * BattleLogCell::*> kLabels[] = {
        {"nameLabel", &BattleLogCell::m_nameLabel},           {"timeLabel", &BattleLogCell::m_timeLabel},
        {"guildNameLabel", &BattleLogCell::m_guildNameLabel}, {"trophyLabel", &BattleLogCell::m_trophyLabel},
        {"revengeLabel", &BattleLogCell::m_revengeLabel},     {"replayLabel", &BattleLogCell::m_replayLabel},
        {"coinLabel", &BattleLogCell::m_coinLabel},           {"panLabel", &BattleLogCell::m_panLabel},
        {"winTrophyLabel", &BattleLogCell::m_winTrophyLabel}, {"winRateLabel", &BattleLogCell::m_winRateLabel},
        {"elixirLabel", &BattleLogCell::m_elixirLabel}};
    for (const auto& [name, member] : kLabels) {
        if (memberName == name) return KX_BIND_LAYOUT_MEMBER(this->*member, node);
    }
    static const std::pair<const char*, engine::Sprite * BattleLogCell::*> kSprites[] = {
        {"resultSprite", &BattleLogCell::m_resultSprite},
        {"guildFlag", &BattleLogCell::m_guildFlag},
        {"elixirIcon", &BattleLogCell::m_elixirIcon}};
    for (const auto& [name, member] : kSprites) {
        if (memberName == name) return KX_BIND_LAYOUT_MEMBER(this->*member, node);
    }
    // The position in this list is the star's index: "star1" is bound to m_stars[0].
    static const char* const kStars[kMaxStars] = {"star1", "star2", "star3"};
    for (int i = 0; i < kMaxStars; ++i) {
        if (memberName == kStars[i]) return KX_BIND_LAYOUT_MEMBER(m_stars[i], node);
    }
    if (memberName == "unitsNode") return KX_BIND_LAYOUT_MEMBER(m_unitsNode, node);
    if (memberName == "moveNode") return KX_BIND_LAYOUT_MEMBER(m_moveNode, node);
    if (memberName == "magicNode") return KX_BIND_LAYOUT_MEMBER(m_magicNode, node);
    if (memberName == "revengeMenu") return KX_BIND_LAYOUT_MEMBER(m_revengeMenu, node);
    if (memberName == "replayMenu") return KX_BIND_LAYOUT_MEMBER(m_replayMenu, node);
    return false;
}

engine::SEL_MenuHandler BattleLogCell::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "pushRevenge") return menu_selector(BattleLogCell::pushRevenge);
    if (name == "pushReplay") return menu_selector(BattleLogCell::pushReplay);
    return nullptr;
}

void BattleLogCell::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    for (engine::LabelTTF* label : {m_coinLabel, m_panLabel, m_winTrophyLabel, m_elixirLabel}) {
        if (label) KXUtil::addShadowToLabel(label);
    }
    // Read before fillElixir() can move the node; a later reading could take the shifted place for
    // the resting one.
    if (m_moveNode) m_moveNodeX = m_moveNode->getPositionX();
    const float height = getContentSize().height;
    // One line at the bottom edge and one at the top. The x centres the fixed length: a cell 800
    // wide gives (800 - 770) / 2 = 15, a narrower one than 770 a negative x.
    for (float y : {0.0f, height}) {
        engine::Node* line = KXUtil::createPlaneLine(kSeparatorLength, kWhite);
        line->setPosition(Point((getContentSize().width - kSeparatorLength) / 2.0f, y));
        addChild(line);
    }
}

// The names here are short forms, not the layout's: "guild" stands for "guildNameLabel". Null
// comes back for an unknown name and also for a label that was not bound.
engine::LabelTTF* BattleLogCell::getLabel(const std::string& name) const {
    if (name == "name") return m_nameLabel;
    if (name == "time") return m_timeLabel;
    if (name == "guild") return m_guildNameLabel;
    if (name == "trophy") return m_trophyLabel;
    if (name == "revenge") return m_revengeLabel;
    if (name == "replay") return m_replayLabel;
    if (name == "coin") return m_coinLabel;
    if (name == "pan") return m_panLabel;
    if (name == "winTrophy") return m_winTrophyLabel;
    if (name == "winRate") return m_winRateLabel;
    if (name == "elixir") return m_elixirLabel;
    return nullptr;
}

void BattleLogCell::cellUpdate(const engine::Dictionary* row, bool showDecks) {
    // A null row leaves the cell as it was, with the former ids and flags.
    if (!row) return;
    // Written on each update, because a row without revenge or replay puts another text into these
    // labels further down.
    setText(m_revengeLabel, text("UI_BATTLELOG_BUTTON_REVENGE"));
    setText(m_replayLabel, text("UI_BATTLELOG_BUTTON_REPLAY"));
    const int64_t time = row->valueForKey("time")->int64Value();
    // A battle fought before the last update cannot be replayed. With an update at 2000, a battle
    // at 1999 is outdated and one at 2000 is not.
    const bool outdated = time < KXSaveData::sharedData()->getLastUpdatedTime();
    if (outdated) setText(m_replayLabel, text("UI_BATTLELOG_CONTENT_REPLAYNOTAVAILABLE_UPDATE"));

    // These are copies, so the button handlers do not need the row after this call.
    m_userId = stringOf(row, "userId");
    m_replayId = stringOf(row, "replayId");
    m_opponentLoggedIn = boolOf(row, "opponentIsLoggedIn");
    m_opponentShieldActive = boolOf(row, "shieldIsActive");

    setText(m_timeLabel, KXTimeStamp::getFormatEventTimeByServerTime(static_cast<int>(time)));
    setText(m_nameLabel, stringOf(row, "userName"));
    setText(m_coinLabel, stringOf(row, "coin"));
    setText(m_panLabel, stringOf(row, "pan"));
    setText(m_trophyLabel, stringOf(row, "userCup"));
    setText(m_guildNameLabel, stringOf(row, "guildName"));
    fillElixir(row);

    const int changeCup = intOf(row, "changeCup");
    if (m_winTrophyLabel) {
        m_winTrophyLabel->setString(KXStringBuffer<16>("%d", changeCup).c_str());
        // A change of 0 counts as a gain for the colour; only a negative one is red.
        m_winTrophyLabel->setColor(changeCup < 0 ? kLossColour : kGainColour);
    }
    setText(m_winRateLabel, KXStringBuffer<16>("%d%%", intOf(row, "destroyRate")).c_str());
    const int totalStar = intOf(row, "totalStar");
    const int stars = starCount(totalStar);
    // Runs over all the stars, not just the earned ones, so that 2 after a former 3 hides the last
    // star again.
    for (int i = 0; i < kMaxStars; ++i) showNode(m_stars[i], i < stars);
    if (m_resultSprite) {
        // The stars belong to the attacker, so a single one already means that the player lost the
        // defence.
        engine::Sprite* result = KXUtil::getLocalizedImage(totalStar > 0 ? "lose_" : "win_");
        if (engine::SpriteFrame* frame = result->displayFrame()) m_resultSprite->setDisplayFrame(frame);
    }

    const bool revenge = boolOf(row, "isRevenge");
    showNode(m_revengeMenu, revenge);
    if (!revenge && m_revengeLabel) {
        // With no star the camp held, and the label stays blank instead of saying that revenge is
        // not available.
        m_revengeLabel->setString(totalStar > 0 ? text("UI_BATTLELOG_CONTENT_REVENGENOTAVAILABLE") : std::string());
        m_revengeLabel->setColor(kGreyedColour);
    }
    // Both conditions count: a row marked as replayable still loses its button when it is
    // outdated.
    const bool replay = boolOf(row, "isReplay") && !outdated;
    showNode(m_replayMenu, replay);
    if (!replay && m_replayLabel) {
        // For an outdated battle the more exact text set at the top is kept.
        if (!outdated) m_replayLabel->setString(text("UI_BATTLELOG_CONTENT_REPLAYNOTAVAILABLE"));
        m_replayLabel->setColor(kGreyedColour);
    }

    // fillUnits() adds a new scroll view on each call, so the former one has to go first.
    if (m_unitsNode) m_unitsNode->removeAllChildrenWithCleanup(true);
    if (showDecks && m_magicNode) m_magicNode->setCards(arrayOf(row, "attackDeck"), arrayOf(row, "defenceDeck"));
    fillUnits(row);
    if (m_guildFlag) {
        engine::Sprite* flag = KXGuildUtil::getFlagSprite(intOf(row, "guildIconId"));
        if (engine::SpriteFrame* frame = flag ? flag->displayFrame() : nullptr) m_guildFlag->setDisplayFrame(frame);
    }
}

void BattleLogCell::fillElixir(const engine::Dictionary* row) {
    if (KXUserStatus::sharedStatus()->isUnLockElixir()) {
        setText(m_elixirLabel, stringOf(row, "elixir"));
        showNode(m_elixirIcon, true);
        // An earlier call may have shifted the node while elixir was locked, so its resting place
        // is restored.
        if (m_moveNode) m_moveNode->setPositionX(m_moveNodeX);
        return;
    }
    setText(m_elixirLabel, std::string());
    showNode(m_elixirIcon, false);
    // Closes the gap left by the hidden icon: the node takes over the icon's x.
    if (m_moveNode && m_elixirIcon) m_moveNode->setPositionX(m_elixirIcon->getPositionX());
}

// Lays the army out as a horizontal strip in a new scroll view the size of the units node, units
// first and heroes after them.
void BattleLogCell::fillUnits(const engine::Dictionary* row) {
    if (!m_unitsNode) return;
    const Size size = m_unitsNode->getContentSize();
    engine::ScrollView* scroll = engine::ScrollView::create(size);
    scroll->setDirection(engine::ScrollView::Direction::Horizontal);
    scroll->setTouchPriority(kUnitsTouchPriority);
    engine::Node* content = scroll->getContainer();
    float x = 0.0f;
    // x is the left edge of the next icon and is shared by both loops below. The content size is
    // unscaled, hence the factor: an icon 100 wide moves x on by 40.
    const auto place = [&](engine::Node* icon) {
        icon->setScale(kIconScale);
        icon->setAnchorPoint(Point(0.0f, 0.5f));
        icon->setPosition(Point(x, size.height / 2.0f));
        content->addChild(icon);
        x += icon->getContentSize().width * kIconScale;
    };
    if (const engine::Array* units = arrayOf(row, "units")) {
        for (engine::Ref* object : units->items()) {
            const auto* unit = dynamic_cast<const engine::Dictionary*>(object);
            // Entries that are no dictionary, lack a type or have no units are skipped. They leave
            // no hole, since x moves on only in place().
            if (!unit || !unit->objectForKey("typeId") || intOf(unit, "count") <= 0) continue;
            engine::Sprite* icon =
                KXUtil::createCharacterIconWithNumber(intOf(unit, "typeId"), intOf(unit, "count"), 0);
            if (!icon) continue;
            KXUtil::addGradeStar(icon, intOf(unit, "grade"));
            place(icon);
        }
    }
    if (const engine::Array* heroes = arrayOf(row, "heroes")) {
        for (engine::Ref* object : heroes->items()) {
            const auto* hero = dynamic_cast<const engine::Dictionary*>(object);
            if (hero && hero->objectForKey("typeId")) place(heroIcon(hero));
        }
    }
    // Can be set only now, when x has become the total width: five icons of 40 give 200.
    scroll->setContentSize(Size(x, size.height));
    m_unitsNode->addChild(scroll);
}

// The checks run from the opponent to the player: opponent online, opponent shielded, the home
// layer's own validation, then the player's shield. The first two use the flags of the last
// cellUpdate(), not a fresh query.
void BattleLogCell::pushRevenge(engine::Ref* /*sender*/) {
    KXRootScene* root = KXRootScene::of(this);
    if (m_opponentLoggedIn) {
        if (root) root->alertMessage(text("UI_BATTLE_CONTENT_RIVAL_LOGIN"));
        return;
    }
    if (m_opponentShieldActive) {
        if (root) root->alertMessage(text("UI_BATTLE_CONTENT_SHIELDACTIVATED"));
        return;
    }
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home || !home->validateBattle(true, false)) return;
    // With a shield of their own, the player is asked first. Otherwise the attack starts at once.
    if (!KXUserStatus::sharedStatus()->isShieldActive()) {
        beginRevenge();
        return;
    }
    KXMessageLayer* question =
        KXMessageLayer::create(text("UI_ATTACK_TITLE_SHIELDDISABLE").c_str(),
                               text("UI_ATTACK_CONTENT_SHIELDDISABLE").c_str(), KXBattleMenuLayer::kMessageFrame);
    if (!question) return;
    // OK leads to beginRevenge(); cancel has no callback, so it starts nothing.
    question->setOKCancelCallback(this, callfuncN_selector(BattleLogCell::beginRevenge), nullptr,
                                  text("UI_ATTACK_BUTTON_SHIELDDISABLEOKAY").c_str(),
                                  text("UI_ATTACK_BUTTON_SHIELDDISABLECANCEL").c_str());
    home->getUIManager()->pushUILayer(question, true);
}

void BattleLogCell::beginRevenge(engine::Node* /*sender*/) {
    // Looked up again, because this may run later from the question instead of straight from
    // pushRevenge().
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (m_userId.empty() || !home) return;
    // The id is captured by value and not through the cell, so the function stays usable even if
    // the cell is gone when it runs.
    home->replaceToNewScene([userId = m_userId] {
        KXRootScene* scene = KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuRevenge, userId);
        if (scene) scene->addLoadingLayer(nullptr, nullptr, KXBattleMenuLayer::kLoadingPriority);
        return scene;
    });
}

void BattleLogCell::pushReplay(engine::Ref* /*sender*/) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // validateReplay() is called first, even for a row without a replay id. Any result but kValid
    // ends the press here.
    if (KXApiBattle::validateReplay() != KXApiBattle::kValid || m_replayId.empty() || !home) return;
    home->replaceToNewScene([replayId = m_replayId] {
        KXRootScene* running = KXUtil::getRootScene();
        // The running scene is covered before the replay scene is built, and the same loading
        // layer then moves to the new scene. Revenge differs: it adds the layer to the new scene
        // once that exists.
        if (running) running->addLoadingLayer(nullptr, nullptr, KXBattleMenuLayer::kLoadingPriority);
        KXRootScene* scene = KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuReplay, replayId);
        if (scene && running) running->moveLoadingLayerTo(scene);
        return scene;
    });
}
