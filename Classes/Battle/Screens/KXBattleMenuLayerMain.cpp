/*
 * Runs the player's side of an attack screen, from scouting the camp to leaving for home. Taps on
 * the horizontal unit table choose an entry in m_palette, and taps on the map turn that entry into
 * input for the shared battle state. The first valid drop or the end of the countdown sends the
 * start request, and a good answer starts the battle state. When the battle ends, the result is
 * posted, resent if no answer comes, and followed by the hero and bonus popups. Sequence numbers
 * of open requests are kept so that the destructor can drop them before the object goes away.
 */
#include "Battle/Screens/KXBattleMenuLayerMain.h"

#include <algorithm>

#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "core/KXApiBattle.h"
#include "core/KXAudioEngine.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXMagicCardData.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/node/Layer.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

engine::NotificationCenter* centre() {
    return engine::NotificationCenter::getInstance();
}

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// One row per load code that has a message to show. title and text are localization keys, and text
// may be null when the popup has a title but no body.
struct LoadMessage {
    int code;
    const char* title;
    const char* text;
};

constexpr LoadMessage kLoadMessages[] = {
    {KXBattleState::kLoadFailed, "UI_ATTACKFIND_TITLE_NORESULT", "UI_ATTACKFIND_CONTENT_NORESULT"},
    {KXBattleState::kLoadWaiting, "UI_ATTACKFIND_TITLE_NORESULT", "UI_NET_ERROR_CONTENT"},
    {KXBattleState::kLoadOpponentLoggedIn, "UI_ATTACKFIND_TITLE_NORESULT", "UI_BATTLE_CONTENT_RIVAL_LOGIN"},
    {KXBattleState::kLoadOpponentUnderAttack, "UI_ATTACKFIND_TITLE_NORESULT", "UI_BATTLE_CONTENT_RIVAL_ATTACKED"},
    {KXBattleState::kLoadShieldActive, "UI_ATTACKFIND_TITLE_NORESULT", "UI_BATTLE_CONTENT_SHIELDACTIVATED"},
    {KXBattleState::kLoadAnotherMemberAttacking, "UI_ATTACKFIND_TITLE_NORESULT", "UI_RAID_CONTENT_BOSS_ATTACKED"},
    {10, "UI_BP_NO_BP_TITLE", nullptr},
};

// Size of the info panel in its own coordinates. Labels and icons are placed from these values:
// amounts end at x = 200 * 0.5 + 80 = 180 and icons sit at x = 200 * 0.5 - 60 = 40.
constexpr float kInfoWidth = 200.0f;
constexpr float kInfoHeight = 342.0f;

// The 16-byte buffer holds any 32-bit int: the longest text, -2147483648, takes 11 characters plus
// the terminator.
engine::LabelTTF* numberLabel(int value, float size) {
    return KXUtil::createLabel(KXStringBuffer<16>("%d", value).c_str(), size);
}

}  // namespace

KXBattleMenuLayerMain::KXBattleMenuLayerMain(KXBattleState* state) : KXBattleMenuLayer(state) {}

// Open requests name this object as their callback target, so they are dropped here; an answer
// arriving later would otherwise call into a destroyed layer. The palette entries also hold cell
// pointers, which are released with them.
KXBattleMenuLayerMain::~KXBattleMenuLayerMain() {
    discardOwnRequests();
    KXBattleUnitCellData::releaseCells(m_palette);
}

// ---- construction

bool KXBattleMenuLayerMain::init(const std::string& id) {
    // The order below matters. The palette and info panel must exist before updateStatus() writes
    // amounts into the labels, and the loading layer stays up until the screen has been built. A
    // camp that did not load still gets its panels, with the error message over them, but no hint
    // or countdown.
    if (!KXBattleMenuLayer::init(id)) return false;
    showLoadCodeMessage();
    buildPalette();
    buildInfoPanel();
    if (m_id.empty()) buildNextButton();
    updateStatus();
    if (KXRootScene* root = KXUtil::getRootScene()) root->removeLoadingLayer();
    if (m_state->getLoadCode() == KXBattleState::kLoaded) buildHintAndCountdown();
    if (m_fieldLayer != nullptr) {
        m_fieldLayer->setTouchReceiver(this);
        m_fieldLayer->showTerritory();
    }
    return true;
}

// Shows the message of the row whose code equals the state's load code and stops there. A code
// without a row shows nothing. A null body key becomes an empty string, because text() needs a
// real key.
void KXBattleMenuLayerMain::showLoadCodeMessage() {
    for (const LoadMessage& message : kLoadMessages) {
        if (message.code != m_state->getLoadCode()) continue;
        beginErrorMessage(message.title, message.text != nullptr ? text(message.text) : std::string(),
                          "UI_ATTACKFIND_BUTTON_HOME");
        return;
    }
}

void KXBattleMenuLayerMain::buildPalette() {
    // The table takes its cell count from m_palette, so the entries have to be loaded before
    // reloadData() runs at the end of this method.
    KXBattleUnitCellData::loadDataSourceByBattleState(*m_state, m_palette);
    m_strip = KXUtil::sprite("units_back.png");
    m_strip->setScale(1.548f);
    m_strip->setAnchorPoint(Point(0.0f, 0.0f));
    m_strip->setPosition(Point(0.0f, bottomEdge() - 12.0f));
    const float width = m_strip->getContentSize().width;
    // Replaces just the horizontal scale so that the strip spans the visible width, while the
    // vertical scale stays 1.548. With a 1000 wide image and 1280 between the edges, scaleX
    // becomes 1.28. The width test avoids a division by zero.
    if (width > 0.0f) m_strip->setScaleX((rightEdge() - leftEdge()) / width);
    addChild(m_strip, 3, kStripTag);

    m_unitTable = engine::TableView::create(this, engine::Size(kTableWidth, kTableHeight));
    m_unitTable->setDirection(engine::ScrollView::Direction::Horizontal);
    m_unitTable->setDelegate(this);
    m_unitTable->setAnchorPoint(Point(0.0f, 0.0f));
    m_unitTable->setPosition(Point(10.0f, bottomEdge() + 17.0f));
    m_unitTable->setTouchPriority(getTouchPriority() + kTablePriorityStep);
    addChild(m_unitTable, 9);
    m_unitTable->reloadData();
}

void KXBattleMenuLayerMain::buildInfoPanel() {
    engine::Node* header = getContainer();
    // Without a status header the panel hangs on this layer itself. finishBattle() and
    // hideCupLabels() look for the panel by tag on the header, so they find it just when the
    // header was there.
    if (header == nullptr) header = this;
    // This local point hides the centre() helper of the same name for the rest of the method.
    const Point centre(leftEdge() + 110.0f, topEdge() - 190.0f);
    // The 64 by 64 image is cut so that its middle 16 by 16 part stretches and the 24 pixel
    // corners keep their shape at any panel size.
    engine::Scale9Sprite* back = engine::Scale9Sprite::create("gray_back.png", engine::Rect(0.0f, 0.0f, 64.0f, 64.0f),
                                                              engine::Rect(24.0f, 24.0f, 16.0f, 16.0f));
    if (back != nullptr) {
        back->setContentSize(engine::Size(210.0f, kInfoHeight));
        back->setPosition(centre);
        header->addChild(back, 100);
    }
    engine::Node* panel = engine::Node::create();
    panel->setContentSize(engine::Size(kInfoWidth, kInfoHeight));
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(centre);
    header->addChild(panel, 100, kInfoPanelTag);

    const std::string& name = m_state->getOpponentName();
    if (!name.empty()) {
        engine::LabelTTF* label = KXUtil::createLabel(name, 30.0f);
        const float width = label->getContentSize().width;
        // Shrinks a long name to fit, and leaves a short one at full size. The limit is 200 - 10 =
        // 190, so a name 250 wide is scaled by 190 / 250 = 0.76.
        if (width > kInfoWidth - 10.0f) label->setScale((kInfoWidth - 10.0f) / width);
        label->setPosition(Point(kInfoWidth * 0.5f, kInfoHeight - 30.0f));
        panel->addChild(label, 0, kOpponentNameTag);
    }
    engine::LabelTTF* available = KXUtil::createLabel(text("UI_BATTLE_LABEL_AVAILABLE_RESOURCE"), 22.0f);
    available->setAnchorPoint(Point(0.0f, 0.5f));
    available->setPosition(Point(0.0f, 270.0f));
    panel->addChild(available);
    if (m_state->getLostCup() != 0) {
        engine::LabelTTF* caption = KXUtil::createLabel(text("UI_BATTLE_LABEL_LOST_CUP"), 22.0f);
        caption->setAnchorPoint(Point(0.0f, 0.5f));
        caption->setPosition(Point(0.0f, 70.0f));
        panel->addChild(caption, 0, kLostCupCaptionTag);
        // The state holds the loss as an amount and the label shows it negated: 12 is displayed as
        // -12. When the loss is zero the label is not created and m_lostCupLabel is left alone,
        // which is why its users test for null.
        m_lostCupLabel = numberLabel(-m_state->getLostCup(), 24.0f);
        m_lostCupLabel->setAnchorPoint(Point(1.0f, 0.5f));
        m_lostCupLabel->setPosition(Point(kInfoWidth * 0.5f + 80.0f, 35.0f));
        panel->addChild(m_lostCupLabel);
        engine::Sprite* icon = KXUtil::sprite("karma.png");
        icon->setScale(0.75f);
        icon->setPosition(Point(kInfoWidth * 0.5f - 60.0f, 35.0f));
        panel->addChild(icon);
    }
    buildLootRows(panel);
}

// Rows keep their index whether shown or not, so the tags say which value a row holds.
void KXBattleMenuLayerMain::buildLootRows(engine::Node* panel) {
    // Ties a value to its icon and to the member that will point at its label. The pointer to a
    // member pointer lets one loop fill four different fields.
    struct Row {
        int value;
        const char* icon;
        engine::LabelTTF** label;
    };
    const Row rows[] = {
        {m_state->getAvailableElixir(), "elixir.png", &m_elixirLabel},
        {m_state->getAvailableCoin(), "coin.png", &m_coinLabel},
        {m_state->getAvailablePan(), "ether.png", &m_panLabel},
        {m_state->getWinCup(), "karma.png", &m_winCupLabel},
    };
    float y = 230.0f;
    for (int i = 0; i < 4; ++i) {
        // A zero value takes no space, since y moves down just for rows that are shown. With no
        // coins, the elixir row is at 230, the pan row at 190 and the cup row at 150, while their
        // tag offsets remain 0, 2 and 3.
        if (rows[i].value == 0) continue;
        engine::LabelTTF* label = numberLabel(rows[i].value, 24.0f);
        label->setAnchorPoint(Point(1.0f, 0.5f));
        label->setPosition(Point(kInfoWidth * 0.5f + 80.0f, y));
        panel->addChild(label, 0, kRowLabelTag + i);
        engine::Sprite* icon = KXUtil::sprite(rows[i].icon);
        icon->setScale(0.75f);
        icon->setPosition(Point(kInfoWidth * 0.5f - 60.0f, y));
        panel->addChild(icon, 0, kRowIconTag + i);
        *rows[i].label = label;
        y -= 40.0f;
    }
}

void KXBattleMenuLayerMain::buildNextButton() {
    engine::MenuItemSprite* button =
        KXUtil::menuItemImage("button_green.png", this, menu_selector(KXBattleMenuLayerMain::pushNext));
    const std::string caption =
        KXLocalizedString::replaceTextWithTag(text("UI_ATTACKFIND_BUTTON_NEXT"), "<number>",
                                              std::to_string(KXGameParameter::sharedParameter()->getMatchCost()));
    engine::LabelTTF* label = KXUtil::createLabel(caption, 30.0f);
    const engine::Size size = button->getContentSize();
    label->setPosition(Point(size.width * 0.5f, size.height * 0.5f));
    button->addChild(label, 1);
    engine::Sprite* coin = KXUtil::resourceImage(2);
    coin->setScale(0.75f);
    coin->setPosition(Point(size.width * 0.15f, size.height * 0.5f));
    button->addChild(coin, 2);
    button->setAnchorPoint(Point(1.0f, 0.5f));
    button->setPosition(Point(rightEdge() - 8.0f, bottomEdge() + 246.0f));
    // The tag does more than help with removal: pushNext() treats a missing button as a sign that
    // changing opponent is no longer possible.
    addItemToDefaultMenu(button, kNextButtonTag);
    // The destruction panel stays out of sight while the player can still move on to another camp;
    // startBattle() shows it again.
    if (m_destructionPanel != nullptr) m_destructionPanel->setVisible(false);
}

void KXBattleMenuLayerMain::buildHintAndCountdown() {
    engine::LabelTTF* hint = KXUtil::createLabel(text(getBattleHint()), 32.0f);
    hint->setPosition(Point(640.0f, topEdge() - 100.0f));
    const engine::Size size = hint->getContentSize();
    // The shade is a child of the hint at z-order -1, so it lies behind the text and moves and
    // disappears with it. It sticks out 20 at each side and 5 above and below: a 200 by 40 hint
    // gets a 240 by 50 shade placed at (-20, -5).
    engine::LayerColor* shade =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 64), size.width + 40.0f, size.height + 10.0f);
    shade->setPosition(Point(-20.0f, -5.0f));
    hint->addChild(shade, -1);
    addChild(hint, 9, kHintTag);
    if (!m_showStartCountdown) return;
    engine::LabelTTF* time = KXUtil::createLabelWithSize(text("UI_BATTLE_LABEL_STARTTIME"), 28.0f,
                                                         engine::Size(360.0f, 36.0f), engine::TextAlignment::Right);
    time->setAnchorPoint(Point(1.0f, 0.0f));
    time->setPosition(Point(rightEdge() - 10.0f, bottomEdge() + 366.0f));
    addChild(time, 9, kTimeLabelTag);
    if (KXBattleTurnClock* clock = getTurnClock()) {
        clock->beginAutoBattleCountDown();
        clock->setTimeLabelVisibility(true);
    }
}

// The two observers added here are removed in onExit(), so the layer reacts to these notifications
// just while it is on stage. The pairs must stay matched, as the center would otherwise go on
// calling this object.
void KXBattleMenuLayerMain::onEnter() {
    KXBattleMenuLayer::onEnter();
    centre()->addObserver(this, callfuncO_selector(KXBattleMenuLayerMain::onUpdateUnitIcon), "BattleUpdateUnitIcon");
    centre()->addObserver(this, callfuncO_selector(KXBattleMenuLayerMain::onCountDownEnd), "BattleCountDownEnd");
}

void KXBattleMenuLayerMain::onExit() {
    centre()->removeObserver(this, "BattleUpdateUnitIcon");
    centre()->removeObserver(this, "BattleCountDownEnd");
    KXBattleMenuLayer::onExit();
}

// ---- palette

engine::Size KXBattleMenuLayerMain::cellSizeForTable(engine::TableView*) {
    return engine::Size(KXBattleUnitCell::kWidth, KXBattleUnitCell::kHeight);
}

unsigned int KXBattleMenuLayerMain::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(m_palette.size());
}

engine::TableViewCell* KXBattleMenuLayerMain::tableCellAtIndex(engine::TableView*, unsigned int index) {
    if (index >= m_palette.size()) return nullptr;
    KXBattleUnitCell* cell = KXBattleUnitCell::create(m_state, m_palette[index]);
    // Cells are built on demand, so the highlight is restored from m_selectedIndex each time one
    // is created. A cell that scrolls out and comes back therefore still looks selected.
    if (cell != nullptr) cell->selectCell(static_cast<int>(index) == m_selectedIndex);
    return cell;
}

void KXBattleMenuLayerMain::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (cell != nullptr) selectPaletteEntry(cell->getIdx());
}

// Handles a tap on a palette entry. For most entries it moves the selection, but a hero that is
// already fighting uses its skill instead. That is why a second tap on the selected entry is
// ignored except for heroes.
void KXBattleMenuLayerMain::selectPaletteEntry(unsigned index) {
    if (index >= m_palette.size()) return;
    KXBattleUnitCellData& entry = m_palette[index];
    if (static_cast<int>(index) == m_selectedIndex && entry.kind != KXBattleUnitCellData::kHero) return;
    if (entry.kind == KXBattleUnitCellData::kHero) {
        KXBattleHeroManager& heroes = m_state->getHeroManager();
        const KXBattleHeroManager::Data* hero = heroes.getAttackerDataByIndex(entry.index);
        // addSkillInput() stands last in the chain, so a skill is recorded for the current turn
        // just when the hero exists, is alive and has its skill ready. The cut-in follows an
        // accepted input and nothing else.
        if (hero != nullptr && hero->unit != nullptr && hero->isAlive() && hero->skillReady != 0 &&
            heroes.addSkillInput(hero->typeId(), m_state->getCurrentTurn(), true)) {
            queueCutIn(1, hero->typeId());
        }
    }
    // This test comes after the skill step on purpose: a hero entry that is no longer enabled can
    // still fire its skill, but it cannot become the selection.
    if (!entry.enabled) return;
    // m_selectedIndex is negative while nothing is chosen, so the sign is tested before the cast
    // to an unsigned type. The old entry may also have no cell at the moment, in which case there
    // is no highlight to clear.
    if (m_selectedIndex >= 0 && static_cast<std::size_t>(m_selectedIndex) < m_palette.size()) {
        if (KXBattleUnitCell* old = m_palette[m_selectedIndex].cell) old->selectCell(false);
    }
    m_selectedIndex = static_cast<int>(index);
    if (entry.cell != nullptr) entry.cell->selectCell(true);
}

// Answers notifications sent on behalf of this screen's own state and refreshes the selected
// entry, which is the one a drop has just used up. Other entries are refreshed through
// onUpdateUnitCell().
void KXBattleMenuLayerMain::onUpdateUnitIcon(engine::Ref* sender) {
    if (sender != m_state || m_fieldLayer == nullptr) return;
    if (m_selectedIndex >= 0 && static_cast<std::size_t>(m_selectedIndex) < m_palette.size()) {
        m_palette[m_selectedIndex].updateData(m_state);
    }
}

void KXBattleMenuLayerMain::onUpdateUnitCell(int kind, int type) {
    KXBattleUnitCellData::updateCell(m_state, m_palette, kind, type);
}

// ---- taps

KXiVec2 KXBattleMenuLayerMain::clampTile(const KXBattleMap& field, int& x, int& y) {
    const KXVec2 tile = field.convertToTileCoordinate(KXVec2(static_cast<float>(x), static_cast<float>(y)));
    const int column = static_cast<int>(tile.x);
    const int row = static_cast<int>(tile.y);
    const int clampedColumn = std::clamp(column, kLowestTile, kHighestTile);
    const int clampedRow = std::clamp(row, kLowestTile, kHighestTile);
    // A tap on a border tile is treated like one beyond it. If the column comes out as
    // kHighestTile + 3, it is clamped to kHighestTile, x and y move to the position of that tile,
    // and the tile is computed again from there. Taps further inside keep their exact position.
    if (clampedColumn == kLowestTile || clampedColumn == kHighestTile || clampedRow == kLowestTile ||
        clampedRow == kHighestTile) {
        const KXVec2 centre = field.getPositionAt(clampedColumn, clampedRow);
        x = static_cast<int>(centre.x);
        y = static_cast<int>(centre.y);
        const KXVec2 again = field.convertToTileCoordinate(centre);
        return KXiVec2(static_cast<int>(again.x), static_cast<int>(again.y));
    }
    return KXiVec2(column, row);
}

void KXBattleMenuLayerMain::onBattleMapTouchEnd(int x, int y) {
    if (m_state->getLoadCode() != KXBattleState::kLoaded || m_fieldLayer == nullptr) return;
    // This call may rewrite x and y, so the unit drop below must use them after it and not before.
    const KXiVec2 tile = clampTile(m_fieldLayer->getField(), x, y);
    if (m_selectedIndex < 0 || static_cast<std::size_t>(m_selectedIndex) >= m_palette.size()) return;
    // A copy, not a reference: a played card posts BattleUpdateUnitIcon, whose handler updates
    // this same palette entry while dropCard() is still reading it.
    const KXBattleUnitCellData entry = m_palette[m_selectedIndex];
    if (!entry.enabled) return;
    if (entry.kind == KXBattleUnitCellData::kCard) {
        dropCard(entry, tile);
    } else {
        dropUnit(entry, x, y, tile);
    }
}

// Plays a card on a tile. Unlike units, cards are not tested against the territory. An index
// outside the deck is ignored silently, while a used card tells the player so.
void KXBattleMenuLayerMain::dropCard(const KXBattleUnitCellData& entry, const KXiVec2& tile) {
    const auto& deck = m_state->getAttackDeck();
    if (entry.index < 0 || static_cast<std::size_t>(entry.index) >= deck.size()) return;
    if (deck[entry.index].used != 0) {
        alert(text("UI_BATTLE_NO_CARD"));
        return;
    }
    // The first drop before the battle is parked and the start request goes out in its place;
    // nothing is spent yet. A card parks tile coordinates, whereas dropUnit() parks a map
    // position, so code reading m_pendingDrop has to know which kind of entry was dropped.
    if (m_state->getPhase() == KXBattleState::kPhaseBefore && m_pendingDrop.x == kNoPendingDrop) {
        m_pendingDrop = Point(static_cast<float>(tile.x), static_cast<float>(tile.y));
        callBattleStartAPI();
        return;
    }
    // The card is marked as used after the input has been accepted, so a refused input costs
    // nothing. The notification then follows the change, which lets the refreshed icon show the
    // new state.
    if (!m_state->addCardInput(deck[entry.index].typeId, deck[entry.index].level, tile.x, tile.y,
                               m_state->getCurrentTurn())) {
        return;
    }
    m_state->useAttackerCard(entry.index);
    centre()->postNotification("BattleUpdateUnitIcon", m_state);
    queueCutIn(0, entry.type);
}

// Places a unit, the clan troops or a hero. The territory test comes before the start request, so
// a tap on forbidden ground neither starts the battle nor uses up the parked drop.
void KXBattleMenuLayerMain::dropUnit(const KXBattleUnitCellData& entry, int x, int y, const KXiVec2& tile) {
    if (!m_fieldLayer->getField().isValidTileCoord(tile.x, tile.y) ||
        m_fieldLayer->isViolateTerritory(tile.x, tile.y)) {
        alert(text("UI_BATTLE_CONTENT_INVALIDPLACEMENT"));
        m_fieldLayer->territoryFadeout();
        return;
    }
    if (m_state->getPhase() == KXBattleState::kPhaseBefore && m_pendingDrop.x == kNoPendingDrop) {
        m_pendingDrop = Point(static_cast<float>(x), static_cast<float>(y));
        callBattleStartAPI();
        return;
    }
    bool accepted = false;
    switch (entry.kind) {
        case KXBattleUnitCellData::kUnit:
            accepted = m_state->addInputUnit(static_cast<unsigned>(entry.index), x, y);
            break;
        case KXBattleUnitCellData::kClan:
            accepted = m_state->addClanUnitInput(x, y);
            break;
        // Cards were sent to dropCard() by the caller, so what is left here is a hero.
        default:
            accepted = m_state->addInputHero(static_cast<unsigned>(entry.index), x, y);
            break;
    }
    if (accepted) return;
    alert(text(entry.kind == KXBattleUnitCellData::kHero ? "UI_HERO_BATTLE_ALREADY_PUT"
                                                         : "UI_BATTLE_CONTENT_ALLTROOPSUSED"));
    // A refused drop also ends the field's repeated generation, so holding the finger down does
    // not go on asking for units that cannot be placed.
    m_fieldLayer->stopScheduleToGenerateCharacter();
}

void KXBattleMenuLayerMain::alert(const std::string& message) {
    if (KXRootScene* root = KXRootScene::of(this)) root->alertMessage(message);
}

// ---- start

void KXBattleMenuLayerMain::onCountDownEnd(engine::Ref*) {
    if (m_defaultMenu != nullptr) m_defaultMenu->removeChildByTag(kNextButtonTag, true);
    callBattleStartAPI();
}

// Both a first drop and the countdown lead here, and m_startRequested lets one request through. It
// stays set after a failed answer as well, because that path leads to the error message and home,
// not to a second attempt.
void KXBattleMenuLayerMain::callBattleStartAPI() {
    if (m_startRequested) return;
    m_startRequested = true;
    if (m_state->isRevenge()) {
        KXApiBattle::revenge(m_state->getRivalUserId(), this,
                             api_response_selector(KXBattleMenuLayerMain::receiveAPIRenposeBattleStart));
    } else {
        KXApiBattle::start(m_state->getBattleId(), this,
                           api_response_selector(KXBattleMenuLayerMain::receiveAPIRenposeBattleStart));
    }
    // Read straight after the call so that it names the request just made; discardOwnRequests()
    // uses it if the layer is destroyed before the answer. Zero means no request is open.
    m_startSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    addConnectingLayer();
    pauseBattle();
}

// Clears the open request before anything else, since it has been answered. Anything but status
// 200, a null response included, ends in an error message with the way home, and the battle state
// is left unstarted.
void KXBattleMenuLayerMain::receiveAPIRenposeBattleStart(KXNetwork*, KXApi::ResponseData* response) {
    m_startSequence = 0;
    removeConnectingLayer();
    if (m_startHandled) return;
    if (response == nullptr || response->status != 200) {
        beginErrorMessage("UI_NET_ERROR_TITLE", KXLocalizedString::getNetworkErrorMessage(response),
                          "UI_ATTACKFIND_BUTTON_HOME");
        return;
    }
    beginStartedBattle();
}

void KXBattleMenuLayerMain::beginStartedBattle() {
    m_startHandled = true;
    // This is the state's own startBattle(), not the method of the same name below, which changes
    // the look of the screen.
    m_state->startBattle();
    if (m_fieldLayer != nullptr) {
        m_fieldLayer->setHeldDrop(true);
        m_fieldLayer->territoryFadeout();
    }
    // The turn clock was paused while waiting for the server. With nothing queued, its step time
    // is reset before it resumes, so the waiting time is not counted as battle time. With a cut-in
    // queued, the clock is left paused here and the effect runs first.
    if (getCutInQueue().empty()) {
        if (KXBattleTurnClock* clock = getTurnClock()) {
            clock->resetStepClock();
            clock->setPaused(false);
        }
    } else {
        beginCardCutInEffect();
    }
    // getElapsedSeconds() measures from this stamp, so it is also the base for the time limit on
    // resending the result.
    m_battleClock.update();
}

// Switches the screen from scouting to fighting: the hint fades, the next button goes, the
// destruction panel appears and the captions change. Cards that cast themselves at the start are
// collected by the field and announced together.
void KXBattleMenuLayerMain::startBattle() {
    if (engine::Node* hint = getChildByTag(kHintTag)) {
        hint->runAction(engine::Sequence::create({engine::FadeOut::create(1.5f), engine::RemoveSelf::create()}));
        // The shade behind the hint needs a fade of its own. The hint removes itself after 1.5
        // seconds and takes its children with it.
        for (engine::Node* child : hint->getChildren()) child->runAction(engine::FadeTo::create(1.8f, 0));
    }
    if (m_defaultMenu != nullptr) m_defaultMenu->removeChildByTag(kNextButtonTag, true);
    if (m_destructionPanel != nullptr) m_destructionPanel->setVisible(true);
    if (auto* time = dynamic_cast<engine::LabelTTF*>(getChildByTag(kTimeLabelTag))) {
        time->setString(text("UI_BATTLE_LABEL_ENDTIME"));
    }
    changeEndBattleButtonText("UI_BATTLESURRENDER_BUTTON_SURRENDER");
    if (m_fieldLayer != nullptr) {
        std::vector<int> cast;
        m_fieldLayer->getField().invokeAutomaticMagicCard(cast, true, true);
        showMagicStartMessage(cast);
    }
    schedule(schedule_selector(KXBattleMenuLayerMain::checkFirstTurn), 0.1f);
}

// Builds one message from the cards that were cast: each matching name on its own line, then the
// start text. Cards without magic data, or with other values of CardType or Triger, are skipped,
// and if none is left no message appears.
void KXBattleMenuLayerMain::showMagicStartMessage(const std::vector<int>& cast) {
    std::string message;
    KXGameParameter* master = KXGameParameter::sharedParameter();
    for (const int typeId : cast) {
        const KXCardListData* card = master->getCardListData(typeId);
        const KXMagicCardData* magic = card != nullptr ? master->getMagicCardData(card->MagicTypeId) : nullptr;
        if (magic == nullptr || magic->CardType != 2 || magic->Triger != 1) continue;
        message += KXLocalizedString::getCardNameByID(typeId) + "\n";
    }
    if (message.empty()) return;
    message += text("UI_BATTLE_MAGIC_START");
    if (KXRootScene* root = KXRootScene::of(this)) root->showMessage(message);
}

// Polled every 0.1 seconds until the first turn has begun, then stops itself and gives the visible
// unit cells their status icons. Entries without a cell are passed over.
void KXBattleMenuLayerMain::checkFirstTurn(float) {
    if (m_state->getCurrentTurn() < 1) return;
    unschedule(schedule_selector(KXBattleMenuLayerMain::checkFirstTurn));
    const auto& units = m_state->getUnits();
    for (KXBattleUnitCellData& entry : m_palette) {
        if (entry.kind != KXBattleUnitCellData::kUnit || entry.cell == nullptr) continue;
        // The cast covers both ends of the range: a negative index becomes a huge unsigned number
        // and fails the comparison.
        if (static_cast<std::size_t>(entry.index) < units.size()) entry.cell->setupStatusIcon(units[entry.index]);
    }
}

// ---- end and result

void KXBattleMenuLayerMain::finishBattle() {
    if (m_state->getPhase() == KXBattleState::kPhaseBefore) {
        if (KXBattleTurnClock* clock = getTurnClock()) {
            clock->setPaused(true);
            clock->unscheduleAllSelectors();
        }
        returnHome();
        return;
    }
    if (m_defaultMenu != nullptr) m_defaultMenu->removeAllChildrenWithCleanup(true);
    // The status layer keeps its header for its own updates: the header goes out of sight, the panel on it goes.
    if (engine::Node* header = getContainer()) {
        header->removeChildByTag(kInfoPanelTag, true);
        header->setVisible(false);
    }
    // These labels were children of the panel removed above. They must be cleared here because
    // updateStatus() and hideCupLabels() write to every label pointer that is not null.
    m_coinLabel = m_panLabel = m_elixirLabel = m_winCupLabel = m_lostCupLabel = nullptr;
    if (m_fieldLayer != nullptr) m_fieldLayer->disableLayer();
    if (KXBattleTurnClock* clock = getTurnClock()) clock->unscheduleAllSelectors();
    if (m_resultState == kResultNotSent) sendBattleResult();
}

// Sends the result, for the first time or again. m_resultState is set before anything else so that
// a second finishBattle() cannot send it in parallel. A result that fails validation is not sent,
// and the player goes home.
void KXBattleMenuLayerMain::sendBattleResult() {
    m_resultState = kResultSent;
    if (KXApiBattle::validateResult() != KXApiBattle::kValid) {
        returnHome();
        return;
    }
    // On a resend the JSON is already there and goes out unchanged, without finishing the state
    // twice. The observer is removed first so that a BattleFinished notification raised by
    // finishing the state does not come back to this layer.
    if (m_state->getResultJson().empty()) {
        centre()->removeObserver(this, "BattleFinished");
        m_state->finishBattle();
    }
    KXApiBattle::result(this, api_response_selector(KXBattleMenuLayerMain::receiveResultAPI), m_state->getResultJson());
    // Resends can leave several numbers behind, so they are kept in a list, and receiveResultAPI()
    // strikes out the one that was answered.
    m_resultSequences.push_back(KXNetwork::sharedNetrork()->getCurrentSequence());
    addConnectingLayer();
}

// The panel may already have been removed by finishBattle(), so the labels, the header, the panel
// and the caption are each tested before use.
void KXBattleMenuLayerMain::hideCupLabels() {
    for (engine::Node* label : {m_winCupLabel, m_lostCupLabel}) {
        if (label != nullptr) label->setVisible(false);
    }
    if (engine::Node* header = getContainer()) {
        if (engine::Node* panel = header->getChildByTag(kInfoPanelTag)) {
            if (engine::Node* caption = panel->getChildByTag(kLostCupCaptionTag)) caption->setVisible(false);
        }
    }
}

int KXBattleMenuLayerMain::getElapsedSeconds() const {
    return KXTimeStamp() - m_battleClock;
}

// Decides what follows a result request. Status 200 stores the rewards and shows the result. No
// answer leads to a few immediate resends and then to the retry popup while time remains. Any
// other status, or a silence past the limit, shows the result without rewards from the server.
void KXBattleMenuLayerMain::receiveResultAPI(KXNetwork*, KXApi::ResponseData* response) {
    if (response != nullptr) {
        const auto answered = std::find(m_resultSequences.begin(), m_resultSequences.end(), response->request.sequence);
        if (answered != m_resultSequences.end()) m_resultSequences.erase(answered);
    }
    m_resultState = kResultAnswered;
    removeConnectingLayer();
    const int status = response != nullptr ? response->status : KXApi::kNoAnswer;
    if (status == 200) {
        if (engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body)) {
            const engine::String* wonCup = answer->valueForKey("wonCup");
            // An empty wonCup keeps the cup value the state already has. A filled one replaces it
            // before beginResult() displays the result.
            if (wonCup != nullptr && wonCup->getCString()[0] != '\0') {
                m_resultState = kResultWonCup;
                m_state->setWinCup(wonCup->intValue());
            }
            m_bonusCoin = answer->valueForKey("bonusCoin")->intValue();
            m_bonusPan = answer->valueForKey("bonusPan")->intValue();
            setHeroResult(dynamic_cast<engine::Array*>(answer->objectForKey("heroes")));
        }
        beginResult();
        return;
    }
    if (status == KXApi::kNoAnswer) {
        if (m_resendCount < kImmediateResends) {
            // The count is shown before it is raised, so the first resend reads 0. It is not reset
            // between attempts, so once the immediate resends are used up, a further silence goes
            // directly to the popup.
            alert(KXStringBuffer<96>("%d %s", m_resendCount, text("UI_ANSWER_BUTTON_RETRY").c_str()).c_str());
            ++m_resendCount;
            sendBattleResult();
            return;
        }
        if (getElapsedSeconds() <= kLastRetrySecond) {
            beginRetryPopup();
            return;
        }
    }
    beginResult();
}

void KXBattleMenuLayerMain::beginRetryPopup() {
    m_retryPopupShown = true;
    // Started before the popup is built, so the time limit still sends the player home if the
    // popup cannot be created.
    schedule(schedule_selector(KXBattleMenuLayerMain::checkRetry), kRetryCheckInterval);
    // An earlier retry popup may still be on top when a resend fails again. It is removed so that
    // popups do not pile up.
    if (KXUILayer* top = getPanelManager().getTopUILayer(); top != nullptr && top->getTag() == kRetryPopupTag) {
        getPanelManager().popUILayer(false);
    }
    KXMessageLayer* popup = KXMessageLayer::create(text("UI_BATTLERESULT_RETRY_TITLE").c_str(),
                                                   text("UI_BATTLERESULT_RETRY_CONTENT").c_str(), kMessageFrame);
    if (popup == nullptr) return;
    popup->setOKCancelCallback(this, callfuncN_selector(KXBattleMenuLayerMain::onRetryPressed),
                               callfuncN_selector(KXBattleMenuLayerMain::onRetryCancelled),
                               text("UI_ANSWER_BUTTON_RETRY").c_str(), text("UI_ANSWER_BUTTON_CANCEL").c_str());
    popup->setTag(kRetryPopupTag);
    // The rest is kept from going below zero and shown as minutes and seconds: 125 seconds left
    // gives 125 / 60 = 2 and 125 % 60 = 5, so the label reads 2M 5S.
    const int left = std::max(0, kRetryLimitSeconds - getElapsedSeconds());
    engine::LabelBMFont* label =
        engine::LabelBMFont::create(KXStringBuffer<32>("%dM %dS", left / 60, left % 60).c_str(), KXUtil::kCounterFont);
    label->setPosition(Point(520.0f, 280.0f));
    // The label carries the same tag as the popup. They have different parents, so checkRetry()
    // can first recognize the popup by the tag and then find the label inside it.
    popup->addChild(label, 10, kRetryPopupTag);
    getPanelManager().pushUILayer(popup, true);
}

// Keeps the time in the retry popup current and goes home once the last retry second has passed.
// The limit is tested first, so it holds even when the popup is not the top layer and there is no
// label to update.
void KXBattleMenuLayerMain::checkRetry(float) {
    const int elapsed = getElapsedSeconds();
    if (elapsed > kLastRetrySecond) {
        unschedule(schedule_selector(KXBattleMenuLayerMain::checkRetry));
        returnHome();
        return;
    }
    KXUILayer* popup = getPanelManager().getTopUILayer();
    if (popup == nullptr || popup->getTag() != kRetryPopupTag) return;
    if (auto* label = dynamic_cast<engine::LabelBMFont*>(popup->getChildByTag(kRetryPopupTag))) {
        const int left = kRetryLimitSeconds - elapsed;
        label->setString(KXStringBuffer<32>("%dM %dS", left / 60, left % 60).c_str());
    }
}

void KXBattleMenuLayerMain::onRetryPressed(engine::Node*) {
    sendBattleResult();
}

void KXBattleMenuLayerMain::onRetryCancelled(engine::Node*) {
    returnHome();
}

void KXBattleMenuLayerMain::beginResult() {
    // Stops the retry timer first; if it went on running, its time limit would send the player
    // home from the result screen.
    unschedule(schedule_selector(KXBattleMenuLayerMain::checkRetry));
    removeConnectingLayer();
    if (m_strip != nullptr) m_strip->setVisible(false);
    if (m_unitTable != nullptr) {
        m_unitTable->setTouchEnabled(false);
        m_unitTable->setVisible(false);
    }
    KXBattleMenuLayer::beginResult();
}

// The pointers refer to children that are gone by now. Clearing them turns the null tests in
// beginResult(), enableLayer(), disableLayer() and updateStatus() into harmless skips.
void KXBattleMenuLayerMain::onChildrenRemoved() {
    m_strip = nullptr;
    m_unitTable = nullptr;
    m_coinLabel = m_panLabel = m_elixirLabel = m_winCupLabel = m_lostCupLabel = nullptr;
}

void KXBattleMenuLayerMain::pushResultMenu() {
    KXAudioEngine::sharedEngine()->stopAllEffect();
    runBonusStep();
}

// Shows one step after the result and is entered again when the hero panel closes. While
// takeHeroResultView() hands out a view, that view is shown; after that comes the bonus popup, or
// home directly if both bonuses are zero.
void KXBattleMenuLayerMain::runBonusStep() {
    if (engine::Node* view = takeHeroResultView()) {
        if (auto* panel = dynamic_cast<KXUILayer*>(view)) {
            panel->setFinishCallback(this, callfuncN_selector(KXBattleMenuLayerMain::onHeroResultClosed));
        }
        addChild(view, 100000);
        return;
    }
    if (m_bonusCoin == 0 && m_bonusPan == 0) {
        returnHome();
        return;
    }
    KXMessageLayer* popup = KXMessageLayer::create(text("UI_BATTLERESULT_BONUS_TITLE").c_str(),
                                                   text("UI_BATTLERESULT_BONUS_CONTENT").c_str(), kMessageFrame);
    // Without a popup there would be no button left to leave the screen, so this goes home at
    // once.
    if (popup == nullptr) {
        returnHome();
        return;
    }
    popup->setOKCallback(this, callfuncN_selector(KXBattleMenuLayerMain::onBonusClosed));
    // Both lines are drawn as soon as one bonus is not zero. With 0 pan and 50 coins the popup
    // shows +0 at height 400 and +50 at height 340.
    const struct {
        int amount;
        engine::Sprite* icon;
        float y;
    } lines[] = {{m_bonusPan, KXUtil::sprite("ether.png"), 400.0f}, {m_bonusCoin, KXUtil::resourceImage(2), 340.0f}};
    for (const auto& line : lines) {
        engine::LabelBMFont* label =
            engine::LabelBMFont::create(KXStringBuffer<16>("+%d", line.amount).c_str(), KXUtil::kCounterFont);
        label->setPosition(Point(640.0f, line.y));
        popup->addChild(label, 10);
        line.icon->setScale(0.65f);
        line.icon->setPosition(Point(580.0f, line.y));
        popup->addChild(line.icon, 10);
    }
    if (engine::Sprite* navi = KXUtil::getLocalizedImage("Navi_enjoy")) {
        navi->setScale(0.7f);
        navi->setFlipX(true);
        navi->setPosition(Point(400.0f, 330.0f));
        popup->addChild(navi, 10);
    }
    popup->setTag(kBonusPopupTag);
    addChild(popup, 100000, kBonusPopupTag);
}

void KXBattleMenuLayerMain::onHeroResultClosed(engine::Node*) {
    runBonusStep();
}

void KXBattleMenuLayerMain::onBonusClosed(engine::Node*) {
    returnHome();
}

// ---- next opponent

void KXBattleMenuLayerMain::pushNext(engine::Ref*) {
    // The button is removed when the countdown ends or the battle starts, so a tap delivered after
    // that has no effect here.
    if (m_defaultMenu == nullptr || m_defaultMenu->getChildByTag(kNextButtonTag) == nullptr) return;
    const int units = static_cast<int>(m_state->getUnits().size());
    if (KXApiBattle::validateMatch(KXUserStatus::sharedStatus()->getCoin(), units) == KXApiBattle::kLackOfCoin) {
        alert(text("UI_ATTACK_TITLE_NO_COIN"));
        return;
    }
    // The old battle is stopped and its field removed before the loading layer goes up. The scene
    // change itself waits for the scheduled replaceNextBattle(), so this tap handler is finished
    // before the layer is replaced.
    pauseBattle();
    removeFieldLayer();
    m_keepScreenOn = false;
    if (KXRootScene* root = KXRootScene::of(this)) {
        root->addLoadingLayer(this, schedule_selector(KXBattleMenuLayerMain::replaceNextBattle), kLoadingPriority);
    }
}

void KXBattleMenuLayerMain::replaceNextBattle(float) {
    cleanForReplaceScene();
    if (KXRootScene* scene = KXBattleMenuLayer::createScene(kMenuMatch, "")) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}

// ---- the rest of the screen

void KXBattleMenuLayerMain::updateStatus() {
    const struct {
        engine::LabelTTF* label;
        int left;
    } rows[] = {{m_coinLabel, m_state->getAvailableCoin() - m_state->getTakenCoin()},
                {m_panLabel, m_state->getAvailablePan() - m_state->getTakenPan()},
                {m_elixirLabel, m_state->getAvailableElixir() - m_state->getTakenElixir()}};
    // A camp without one of the resources has no label for it.
    for (const auto& row : rows) {
        if (row.label != nullptr) row.label->setString(KXStringBuffer<16>("%d", row.left).c_str());
    }
    KXBattleMenuLayer::updateStatus();
}

void KXBattleMenuLayerMain::updateDestroyedRatio() {
    // Once the first star is earned, leaving no longer counts as giving up, so the surrender
    // caption set by startBattle() changes to the end caption. The text is compared first so that
    // the label is not set again on each update.
    if (getDestructionStarCount() == 0 || m_endButtonLabel == nullptr) return;
    const std::string& ended = text("UI_BATTLEEND_BUTTON_BATTLEEND");
    if (m_endButtonLabel->getString() != ended) m_endButtonLabel->setString(ended);
}

void KXBattleMenuLayerMain::enableLayer() {
    KXBattleMenuLayer::enableLayer();
    if (m_unitTable != nullptr) m_unitTable->setTouchEnabled(true);
}

void KXBattleMenuLayerMain::disableLayer() {
    KXBattleMenuLayer::disableLayer();
    if (m_unitTable != nullptr) m_unitTable->setTouchEnabled(false);
}

// On the retry and bonus popups the back button means the same as closing them for good: the
// player goes home, and in the retry case the result is not sent again.
void KXBattleMenuLayerMain::handleBackButton(int tag) {
    if (tag == kRetryPopupTag || tag == kBonusPopupTag) {
        returnHome();
        return;
    }
    KXBattleMenuLayer::handleBackButton(tag);
}

// A matched battle is never resumed: the opponent's camp is locked while it lasts.
void KXBattleMenuLayerMain::onEnterBackground() {
    KXOS::finishApplication();
}

void KXBattleMenuLayerMain::onEnterForeground() {
    replaceOpeningScene();
}

// Drops one request and sets the caller's number to zero, so a second call does nothing. The
// network object may be absent, for example during shutdown, and is therefore tested.
void KXBattleMenuLayerMain::discardRequest(int& sequence) {
    if (sequence == 0) return;
    if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(sequence);
    sequence = 0;
}

void KXBattleMenuLayerMain::discardOwnRequests() {
    discardRequest(m_startSequence);
    for (int& sequence : m_resultSequences) discardRequest(sequence);
    m_resultSequences.clear();
}
