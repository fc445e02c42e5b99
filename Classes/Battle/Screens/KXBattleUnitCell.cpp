/*
 * Builds the battle's palette of units, clan troops, heroes and cards, and draws a table cell for
 * an entry. loadDataSourceByBattleState() fills the entries from the record; create() builds a
 * cell, whose setup method stores it in its entry. Afterwards updateData() reads the record into
 * the entry and passes the result to the cell through updateIcon(). The entry keeps a counted
 * reference to its cell until releaseCells() drops it, while the cell points back to entry and
 * record without owning them.
 */
#include "Battle/Screens/KXBattleUnitCell.h"

#include <algorithm>

#include "Battle/Sim/KXBattleHero.h"
#include "Card/CardUtil.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

const engine::Color3B kGrey{80, 80, 80};
const engine::Color3B kDim{166, 166, 166};
constexpr float kMiddle = KXBattleUnitCell::kWidth * 0.5f;
constexpr const char* kStatusChanged = "BattleUnitStatusChanged";

const KXBattleHeroManager::Data* heroRecord(KXBattleState* record, int index) {
    return record != nullptr ? record->getHeroManager().getAttackerDataByIndex(index) : nullptr;
}

// A SkillId of 0 stands for no skill, and so does a missing hero or master.
bool heroHasSkill(const KXBattleHeroManager::Data* hero) {
    return hero != nullptr && hero->master != nullptr && hero->master->SkillId != 0;
}

// Colours sprites and bitmap labels; a node of another type is left alone.
void tint(engine::Node* node, const engine::Color3B& colour) {
    if (auto* rgba = dynamic_cast<engine::Sprite*>(node)) {
        rgba->setColor(colour);
    } else if (auto* label = dynamic_cast<engine::LabelBMFont*>(node)) {
        label->setColor(colour);
    }
}

}  // namespace

// ---- entries

void KXBattleUnitCellData::loadDataSourceByBattleState(KXBattleState& record,
                                                       std::vector<KXBattleUnitCellData>& palette) {
    const auto& units = record.getUnits();
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Entries without master data are skipped, but index stays the position in the record's
        // list: if the second of three units has none, the entries carry 0 and 2. updateData()
        // depends on that to find its unit again.
        if (units[i].master == nullptr) continue;
        palette.push_back({kUnit, units[i].master->TypeId, units[i].remaining, static_cast<int>(i), true, nullptr});
    }
    // The clan troops share one entry with type 0 and a count of 1, as they are tracked as used or
    // unused, not by number.
    if (!record.isEmptyAttackerClanUnit()) palette.push_back({kClan, 0, 1, 0, true, nullptr});
    const auto& heroes = record.getHeroManager().getAttackerData();
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        palette.push_back({kHero, heroes[i].typeId(), 1, static_cast<int>(i), true, nullptr});
    }
    const auto& deck = record.getAttackDeck();
    for (std::size_t i = 0; i < deck.size(); ++i) {
        palette.push_back({kCard, deck[i].typeId, 1, static_cast<int>(i), true, nullptr});
    }
}

void KXBattleUnitCellData::updateData(KXBattleState* record) {
    switch (kind) {
        case kUnit: {
            const auto& units = record->getUnits();
            // An index outside the list leaves the last count standing.
            if (index >= 0 && static_cast<std::size_t>(index) < units.size()) count = units[index].remaining;
            break;
        }
        case kClan:
            // The condition groups as (used or empty), so either one gives 0.
            count = record->isClanUnitUsed() || record->isEmptyAttackerClanUnit() ? 0 : 1;
            break;
        case kHero:
            if (const KXBattleHeroManager::Data* hero = heroRecord(record, index)) {
                // A hero without a unit stays enabled; one whose unit has died is disabled, and
                // nothing in this method enables it again. The count is the skill uses left: a
                // limit of 3 with 1 used gives 2.
                if (hero->unit != nullptr && !hero->isAlive()) enabled = false;
                count = hero->skillLimit - hero->skillUses;
            }
            break;
        case kCard: {
            const auto& deck = record->getAttackDeck();
            if (index >= 0 && static_cast<std::size_t>(index) < deck.size()) count = deck[index].used != 0 ? 0 : 1;
            break;
        }
        default:
            break;
    }
    // An entry may have no cell yet; then its data alone changes, and the cell picks it up when it
    // is built.
    if (cell != nullptr) cell->updateIcon(*this, record);
}

void KXBattleUnitCellData::updateCell(KXBattleState* record, std::vector<KXBattleUnitCellData>& palette, int kind,
                                      int type) {
    for (KXBattleUnitCellData& entry : palette) {
        if (entry.kind == kind && entry.type == type) entry.updateData(record);
    }
}

void KXBattleUnitCellData::releaseCells(std::vector<KXBattleUnitCellData>& palette) {
    for (KXBattleUnitCellData& entry : palette) {
        // Gives back the reference taken in saveReference(). Clearing the pointer makes a second
        // call do nothing and stops later updates from reaching a freed cell.
        if (entry.cell != nullptr) entry.cell->release();
        entry.cell = nullptr;
    }
}

// ---- cell

KXBattleUnitCell* KXBattleUnitCell::create(KXBattleState* record, KXBattleUnitCellData& entry) {
    auto* cell = new KXBattleUnitCell(record, entry);
    if (!cell->init() || !cell->build()) {
        // build() fails on an unknown kind before a setup method has stored the cell in the entry,
        // so this release frees it without leaving a pointer behind.
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// The address of the entry is kept, so the entry must not move while the cell lives: growing the
// vector that holds it would leave m_entry dangling.
KXBattleUnitCell::KXBattleUnitCell(KXBattleState* record, KXBattleUnitCellData& entry)
    : m_entry(&entry), m_record(record) {}

KXBattleUnitCell::~KXBattleUnitCell() = default;

bool KXBattleUnitCell::build() {
    setContentSize(engine::Size(kWidth, kHeight));
    setupBase();
    switch (m_entry->kind) {
        case KXBattleUnitCellData::kUnit:
            setupUnit();
            break;
        case KXBattleUnitCellData::kClan:
            setupClan();
            break;
        case KXBattleUnitCellData::kHero:
            setupHero();
            break;
        case KXBattleUnitCellData::kCard:
            setupCard();
            break;
        default:
            return false;
    }
    // An entry that was disabled before this cell existed has to appear grey from the start.
    if (!m_entry->enabled) setDisabled();
    return true;
}

void KXBattleUnitCell::setupBase() {
    // Removing the children frees the gauge and the ready mark too, so both pointers are cleared
    // before they can be used again. The layers are the base at -1, the icon at the default 0, the
    // count plate at 5 and the label at 10.
    removeAllChildrenWithCleanup(true);
    m_gauge = nullptr;
    m_ready = nullptr;
    m_base = KXUtil::sprite("unit_blank.png");
    m_base->setPosition(Point(kMiddle, kHeight * 0.5f));
    addChild(m_base, -1);
    m_countLabel = engine::LabelBMFont::create("", KXUtil::kCounterFont);
    m_countLabel->setScale(0.65f);
    m_countLabel->setAnchorPoint(Point(0.5f, 0.0f));
    m_countLabel->setPosition(Point(kMiddle, 0.0f));
    addChild(m_countLabel, 10);
    m_countBack = KXUtil::sprite("unit_count_back.png");
    m_countBack->setAnchorPoint(Point(0.5f, 0.0f));
    m_countBack->setPosition(Point(kMiddle, 2.0f));
    addChild(m_countBack, 5);
}

void KXBattleUnitCell::placeIcon(const char* image) {
    m_icon = KXUtil::sprite(image);
    // An image 166 wide is drawn 113 wide, hung from the top edge of the cell.
    m_icon->setScale(113.0f / 166.0f);
    m_icon->setAnchorPoint(Point(0.5f, 1.0f));
    m_icon->setPosition(Point(kMiddle, kHeight));
    addChild(m_icon);
}

void KXBattleUnitCell::setupUnit() {
    placeIcon(KXStringBuffer<48>("unit_icon_%d.png", m_entry->type));
    setCountLabel(m_entry->count);
    const auto& units = m_record->getUnits();
    // The status is read here once, since changes notified before the cell entered the scene did
    // not reach it.
    if (static_cast<std::size_t>(m_entry->index) < units.size()) setupStatusIcon(units[m_entry->index]);
    // The order matters: updateData() calls updateIcon() on the cell stored in the entry, so this
    // cell must be stored first, and its icon and label must already exist. The other setup
    // methods follow the same order.
    saveReference(*m_entry);
    m_entry->updateData(m_record);
}

void KXBattleUnitCell::setupClan() {
    placeIcon("unit_icon_clan.png");
    m_countLabel->setString("");
    saveReference(*m_entry);
    m_entry->updateData(m_record);
}

void KXBattleUnitCell::setupHero() {
    placeIcon(KXStringBuffer<48>("unit_icon_%d.png", m_entry->type));
    KXUtil::replaceSprite("hero_skill_gage.png", m_countBack);
    m_gauge = engine::ProgressTimer::create(KXUtil::sprite("hero_skill_gage_front.png"));
    m_gauge->setType(engine::ProgressTimer::Type::Bar);
    // With the midpoint at the left edge and change along x alone, the bar fills from left to
    // right.
    m_gauge->setMidpoint(Point(0.0f, 0.5f));
    m_gauge->setBarChangeRate(Point(1.0f, 0.0f));
    m_gauge->setAnchorPoint(Point(0.5f, 0.5f));
    const engine::Size back = m_countBack->getContentSize();
    m_gauge->setPosition(Point(back.width * 0.5f, back.height * 0.5f));
    m_countBack->addChild(m_gauge);
    m_countLabel->setString("");
    saveReference(*m_entry);
    m_entry->updateData(m_record);
    // A hero with a skill starts at 0 and is refreshed on each scheduled tick. Without one the
    // gauge is a full, dimmed and half-transparent bar that is never updated.
    if (heroHasSkill(heroRecord(m_record, m_entry->index))) {
        m_gauge->setPercentage(0.0f);
        schedule(schedule_selector(KXBattleUnitCell::updateGauge));
    } else {
        m_gauge->getSprite()->setColor(kDim);
        m_gauge->setOpacity(160);
        m_gauge->setPercentage(100.0f);
    }
}

void KXBattleUnitCell::setupCard() {
    m_countBack->setVisible(false);
    const KXCardListData* card = KXGameParameter::sharedParameter()->getCardListData(m_entry->type);
    const int rarity = card != nullptr ? card->Rarity : 1;
    placeIcon(Tovin::CardUtil::getCardImageName(card).c_str());
    const engine::Size size = m_icon->getContentSize();
    // The smaller ratio keeps the whole picture inside the cell without distortion: ratios of 0.5
    // and 0.6 give 0.5. An image without a size keeps scale 1, which avoids dividing by zero.
    const float scale =
        size.width > 0.0f && size.height > 0.0f ? std::min(kWidth / size.width, kHeight / size.height) : 1.0f;
    m_icon->setScale(scale);
    const int shared = Tovin::CardUtil::getFrameRarity(rarity);
    engine::Sprite* frame = KXUtil::sprite(KXStringBuffer<32>("Card%dFrame.png", shared).c_str());
    frame->setAnchorPoint(Point(0.0f, 0.0f));
    // Frame and back are children of the icon, in front of and behind it, so they share its scale.
    // Their tags let setDisabled() find them.
    m_icon->addChild(frame, 1, kFrameTag);
    engine::Sprite* back = KXUtil::sprite(KXStringBuffer<32>("Card%dBack.png", shared).c_str());
    back->setAnchorPoint(Point(0.0f, 0.0f));
    m_icon->addChild(back, -1, kBackTag);
    saveReference(*m_entry);
    m_entry->updateData(m_record);
}

void KXBattleUnitCell::onEnter() {
    engine::TableViewCell::onEnter();
    // Status changes are announced by unit type, so cells of the other kinds do not listen.
    if (m_entry->kind == KXBattleUnitCellData::kUnit) {
        engine::NotificationCenter::getInstance()->addObserver(
            this, callfuncO_selector(KXBattleUnitCell::onUnitStatusChanged), kStatusChanged);
    }
}

void KXBattleUnitCell::onExit() {
    engine::NotificationCenter::getInstance()->removeObserver(this, kStatusChanged);
    engine::TableViewCell::onExit();
}

void KXBattleUnitCell::onUnitStatusChanged(engine::Ref* typeId) {
    auto* type = dynamic_cast<engine::Integer*>(typeId);
    // The payload must be an Integer holding this cell's type; null or another object makes the
    // cast null and is ignored.
    if (type == nullptr || type->getValue() != m_entry->type) return;
    const auto& units = m_record->getUnits();
    if (static_cast<std::size_t>(m_entry->index) < units.size()) setupStatusIcon(units[m_entry->index]);
}

void KXBattleUnitCell::selectCell(bool selected) {
    if (!selected) {
        removeChildByTag(kSelectTag, true);
        return;
    }
    // The mark is found by its tag, so selecting a selected cell adds no second one.
    if (getChildByTag(kSelectTag) != nullptr) return;
    engine::Sprite* mark = KXUtil::sprite("unit_select.png");
    mark->setAnchorPoint(Point(0.5f, 0.0f));
    mark->setPosition(Point(kMiddle, -8.0f));
    addChild(mark, 10, kSelectTag);
}

void KXBattleUnitCell::setCountLabel(int count) {
    if (count >= 1) {
        m_countLabel->setString(KXStringBuffer<16>("x%d", count).c_str());
        m_countLabel->setVisible(true);
    } else {
        m_countLabel->setVisible(false);
    }
}

void KXBattleUnitCell::setDisabled() {
    for (engine::Node* node : {static_cast<engine::Node*>(m_base), static_cast<engine::Node*>(m_countBack),
                               static_cast<engine::Node*>(m_icon), static_cast<engine::Node*>(m_countLabel)}) {
        if (node != nullptr) tint(node, kGrey);
    }
    if (m_icon == nullptr) return;
    // The icon's tint is not relied on to reach its children, so a card's frame and back are
    // coloured separately. Units and heroes have neither, and the lookup then finds nothing.
    for (const int tag : {kFrameTag, kBackTag}) {
        if (engine::Node* child = m_icon->getChildByTag(tag)) tint(child, kGrey);
    }
}

void KXBattleUnitCell::setupStatusIcon(const KXBattleState::UnitData& unit) {
    if (unit.master == nullptr) return;
    const float speed =
        m_record->getCardEffect().getCharacterBonusParam(static_cast<KXCharacterType::Type>(unit.master->TypeId)).speed;
    // A speed below 1 adds the blinking mark unless it is already there, exactly 1 takes it away,
    // and above 1 changes nothing.
    if (speed > 1.0f) return;
    if (speed == 1.0f) {
        removeChildByTag(kStatusIconTag, true);
        return;
    }
    if (getChildByTag(kStatusIconTag) != nullptr) return;
    engine::Sprite* mark = KXUtil::sprite("buy_time.png");
    mark->setScale(1.5f);
    mark->setColor(kDim);
    mark->setPosition(Point(22.6f, 67.5f));
    // Fading out and in takes 0.75 s each, so one blink lasts 1.5 s.
    mark->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeOut::create(0.75f), engine::FadeIn::create(0.75f)})));
    addChild(mark, 100, kStatusIconTag);
}

void KXBattleUnitCell::saveReference(KXBattleUnitCellData& entry) {
    // Storing the same cell twice would take a second reference that releaseCells() gives back
    // only once. An entry has one cell, so a rebuilt cell replaces the former one, whose reference
    // is released here.
    if (entry.cell == this) return;
    retain();
    if (entry.cell != nullptr) entry.cell->release();
    entry.cell = this;
}

void KXBattleUnitCell::updateIcon(KXBattleUnitCellData& entry, KXBattleState* record) {
    setCountLabel(entry.count);
    if (entry.kind == KXBattleUnitCellData::kHero) {
        // Hides the label again after setCountLabel() may have shown it, because a hero's
        // remaining uses are not displayed as a number.
        m_countLabel->setVisible(false);
        const KXBattleHeroManager::Data* hero = heroRecord(record, entry.index);
        // A fielded hero is spent when dead or out of skill uses. With a limit of 0 the comparison
        // 0 >= 0 already holds, so such a hero is greyed as soon as it has a unit.
        if (hero != nullptr && hero->unit != nullptr && (!hero->isAlive() || hero->skillUses >= hero->skillLimit)) {
            entry.enabled = false;
            setDisabled();
            if (m_icon != nullptr) {
                // A blink stopped halfway would leave the icon partly transparent, so full opacity
                // is restored along with it.
                m_icon->setOpacity(255);
                m_icon->stopActionByTag(kBlinkActionTag);
            }
        }
    } else if (entry.count < 1) {
        setDisabled();
    }
    if (m_base != nullptr) m_base->setColor(kDim);
}

void KXBattleUnitCell::updateGauge(float) {
    const KXBattleHeroManager::Data* hero = heroRecord(m_record, m_entry->index);
    // A hero that has not been fielded has no unit to ask, so its gauge stays at 0.
    const float rate = hero != nullptr && hero->unit != nullptr ? hero->unit->getSkillGageRate() : 0.0f;
    engine::Node* holder = m_gauge->getParent();
    if (rate >= 1.0f) {
        m_gauge->setPercentage(100.0f);
        // This runs on every tick, so the ready mark is created just once on reaching full charge.
        // It sits on the gauge's parent at the gauge's own position.
        if (m_ready == nullptr) {
            m_ready = KXUtil::sprite("hero_skill_ok.png");
            m_ready->setPosition(m_gauge->getPosition());
            holder->addChild(m_ready);
        }
        return;
    }
    // The rate is a fraction: 0.4 becomes 40 percent.
    m_gauge->setPercentage(rate * 100.0f);
    if (m_ready != nullptr) {
        m_ready->removeFromParentAndCleanup(true);
        // Removal may free the sprite, so the pointer is cleared; that also lets the mark be
        // created anew at the next full charge.
        m_ready = nullptr;
    }
}
