/*
 * Builds the information panel of a unit type and, derived from it, the panel that researches the
 * unit's next grade. init runs the virtual buildInterFace and createStatusBar, so the derived
 * panel reuses the layout and swaps parts of it. A research paid from stock is sent and deducted
 * at once, while one topped up with gems is deducted only after a valid answer. Both ways end in
 * startResearch, which replaces the open panels with the laboratory's research panel. Grades and
 * resources come from the shared user status, costs and values from the shared game parameters.
 */
#include "camp/KXUICharacterInfoLayer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "camp/KXLab.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXUIInfoLayer.h"
#include "camp/KXUIResearchLayer.h"
#include "core/KXApiLab.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;

namespace {

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

KXUserStatus* status() {
    return KXUserStatus::sharedStatus();
}

float pictureScale(int type) {
    if (type == 10) return 0.46f;
    if (type == 11) return 0.6f;
    return 0.7f;
}

// Air is tested first, so a unit with neither target flag is listed as attacking ground.
std::string targetTypeText(const KXGameParameter::CharacterData& unit) {
    if (!unit.IsAirTarget) return KXLocalizedString::get("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_GROUND");
    if (unit.IsGroundTarget) return KXLocalizedString::get("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_GROUND_AIR");
    return KXLocalizedString::get("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_AIR");
}

// The type kHideUnitType has a fixed text instead of the one looked up by AttackBonusTarget. The
// bonus is added only above 1: an effect of 2 appends the bonus text with a 2 in it, an effect of
// 1 appends nothing.
std::string favouriteText(int type, const KXGameParameter::CharacterData& unit) {
    std::string text = type == KXUICharacterInfoLayer::kHideUnitType
                           ? KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_FAVO_ENEMIES")
                           : KXLocalizedString::getFavoriteTarget(unit.AttackBonusTarget);
    if (unit.AttackBonusEffect > 1) {
        text += KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_TROOPSUPGRADE_CONTENT_DAMAGEBONUS"),
                                                     unit.AttackBonusEffect);
    }
    return text;
}

// Rows run downwards from the top, 33 apart: row 0 lies at y 167, row 5 at 2 and row 6 at -31,
// below the table's own origin. The value is anchored at its right end, so longer values grow
// towards the name.
void addPropertyRow(engine::Node* table, int row, const std::string& name, const std::string& value) {
    const float width = table->getContentSize().width;
    const float y = 167.0f - 33.0f * static_cast<float>(row);
    engine::LabelTTF* nameLabel = KXUtil::createLabel(name, 24.0f);
    nameLabel->setAnchorPoint(Point(0.0f, 0.0f));
    nameLabel->setPosition(Point(0.0f, y));
    table->addChild(nameLabel);
    engine::LabelTTF* valueLabel = KXUtil::createLabel(value, 24.0f);
    valueLabel->setAnchorPoint(Point(1.0f, 0.0f));
    valueLabel->setPosition(Point(width - 5.0f, y));
    table->addChild(valueLabel);
    engine::Node* line = KXUtil::createPlaneLine(width, Color3B::WHITE);
    line->setPosition(Point(width / 2.0f, y));
    table->addChild(line);
}

}  // namespace

// --- Information panel

KXUICharacterInfoLayer* KXUICharacterInfoLayer::create(int type) {
    auto* panel = new KXUICharacterInfoLayer(type);
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// Requires a grade 1 record, because buildInterFace falls back to it and uses it without another
// check. The virtual calls are made here and not in the constructor, where they would not reach
// the derived panel's versions.
bool KXUICharacterInfoLayer::init() {
    if (!KXUILayer::init() || !getCharacterData(1)) return false;
    buildInterFace();
    createStatusBar();
    createQuitMenu();
    createReturnMenu();
    return true;
}

const KXGameParameter::CharacterData* KXUICharacterInfoLayer::getCharacterData(int grade) const {
    return master()->getCharacterData(m_type, grade);
}

// Walks up from grade 1 and stops at the first missing record, so the grades must have no gaps:
// with records for 1 to 5 and 7 it returns 5. The result is null when grade 1 is missing.
const KXGameParameter::CharacterData* KXUICharacterInfoLayer::getCharacterDataMAX() const {
    const KXGameParameter::CharacterData* highest = nullptr;
    for (int grade = 1; const auto* record = getCharacterData(grade); ++grade) highest = record;
    return highest;
}

int KXUICharacterInfoLayer::getShownGrade() const {
    const int grade = status()->getCharacterGrade(m_type);
    return grade > 0 ? grade : 1;
}

void KXUICharacterInfoLayer::removeDescription() {
    removeChildByTag(kDescriptionTag, true);
}

void KXUICharacterInfoLayer::buildInterFace() {
    const KXGameParameter::CharacterData* unit = getCharacterData(getShownGrade());
    if (!unit) unit = getCharacterData(1);
    engine::Sprite* base = KXUtil::sprite("info_base.png");
    base->setPosition(Point(640.0f, 360.0f));
    addChild(base);
    engine::Sprite* picture = KXUtil::sprite(KXUtil::getCharacterImage(m_type).c_str());
    picture->setPosition(Point(400.0f, 300.0f));
    picture->setScale(pictureScale(m_type));
    addChild(picture);
    engine::Sprite* plate = KXUtil::sprite("unit_desctiption.png");
    plate->setPosition(Point(400.0f, 150.0f));
    // The tag lets the research panel remove the plate later, and the description goes with it as
    // its child.
    addChild(plate, 1, kDescriptionTag);
    engine::LabelTTF* description =
        KXUtil::createLabelWithSize(KXLocalizedString::getUnitDescriptionByID(m_type), 20.0f,
                                    engine::Size(460.0f, 160.0f), engine::TextAlignment::Left);
    description->setPosition(Point(plate->getContentSize().width / 2.0f, plate->getContentSize().height / 2.0f));
    plate->addChild(description);

    m_table = engine::Node::create();
    m_table->setContentSize(engine::Size(465.0f, 210.0f));
    m_table->setPosition(Point(650.0f, 160.0f));
    addChild(m_table);
    addPropertyRow(m_table, 0, KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_HOUSING"),
                   std::to_string(unit->HousingCost));
    // Widened to 64 bits before the multiplication, so a long training time cannot overflow an
    // int; 90 becomes 90000.
    addPropertyRow(m_table, 1, KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_TIME"),
                   KXTimeStamp::formatTimeWithAbsoluteTime(static_cast<int64_t>(unit->TrainingTime) * 1000, 3));
    // Integer division drops the remainder, so a speed of 25 is shown as 2.
    addPropertyRow(m_table, 2, KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_SPEED"),
                   std::to_string(unit->MoveSpeed / 10));
    addPropertyRow(m_table, 3, KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_DAMAGETYPE"),
                   KXLocalizedString::get(unit->AttackRadius != 0 ? "UI_TROOPSUPGRADE_CONTENT_DAMAGETYPE_AREA"
                                                                  : "UI_TROOPSUPGRADE_CONTENT_DAMAGETYPE_SINGLE"));
    addPropertyRow(m_table, 4, KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_TARGETTYPE"), targetTypeText(*unit));
    addPropertyRow(m_table, 5, KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_TARGET"), favouriteText(m_type, *unit));
    // This unit type gets a seventh row, its ability value divided by 1000 with one decimal: 2500
    // reads 2.5.
    if (m_type == kHideUnitType) {
        char hide[32];
        std::snprintf(hide, sizeof hide, "%.1f", static_cast<double>(unit->AbilityValue) / 1000.0);
        addPropertyRow(m_table, 6, KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_HIDE_TIME"), hide);
    }
    char level[32];
    // Uses the stored grade and not getShownGrade, so a unit never researched reads Level 0 above
    // the values of grade 1.
    std::snprintf(level, sizeof level, "(Level %d)", status()->getCharacterGrade(m_type));
    setTitleLabel((KXLocalizedString::getUnitNameByID(m_type) + level).c_str(), Point(0.0f, 0.0f), 42.0f);
}

// Each row takes the current value, the value that the bar is measured against, and the next
// grade's value. That last one is 0 when next is false or when no higher grade exists. Without
// records the result has no rows.
KXBuildingStatus KXUICharacterInfoLayer::prepareStatusBarData(bool next) {
    KXBuildingStatus rows;
    const int grade = getShownGrade();
    const KXGameParameter::CharacterData* unit = getCharacterData(grade);
    const KXGameParameter::CharacterData* highest = getCharacterDataMAX();
    if (!unit || !highest) return rows;
    const KXGameParameter::CharacterData* after = next ? getCharacterData(grade + 1) : nullptr;
    // A negative attack value marks a healer: -40 becomes a heal row of 40. The buff type replaces
    // either choice with its own row kind.
    int attackType = unit->AttackValue < 0 ? KXBuildingStatus::kUnitHeal : KXBuildingStatus::kUnitDamage;
    if (m_type == kBuffUnitType) attackType = KXBuildingStatus::kUnitBuffAttack;
    rows.addStatus(attackType, std::abs(unit->AttackValue), std::abs(highest->AttackValue),
                   after ? std::abs(after->AttackValue) : 0);
    // Hit points and training cost are measured against one and a half times the highest grade, so
    // even that grade leaves room: 200 hit points are set against 300. Attack is measured against
    // the highest grade itself.
    rows.addStatus(KXBuildingStatus::kHitpointValue, unit->Hp, static_cast<int>(highest->Hp * 1.5),
                   after ? after->Hp : 0);
    rows.addStatus(
        unit->TrainingCostType == 1 ? KXBuildingStatus::kTrainingCostPan : KXBuildingStatus::kTrainingCostElixir,
        unit->TrainingCost, static_cast<int>(highest->TrainingCost * 1.5), after ? after->TrainingCost : 0);
    return rows;
}

void KXUICharacterInfoLayer::addBars(bool next) {
    engine::Node* bars = KXUIInfoLayer::createStatusBar(prepareStatusBarData(next), 30);
    bars->setPosition(Point(660.0f, 515.0f));
    addChild(bars);
}

void KXUICharacterInfoLayer::createStatusBar() {
    addBars(false);
}

// Closing clears everything the manager has open, not just this panel. Without a manager the panel
// closes alone.
void KXUICharacterInfoLayer::quitLayer() {
    if (KXUILayerManager* manager = getManager()) {
        manager->clearUI(true);
    } else {
        KXUILayer::quitLayer();
    }
}

void KXUICharacterInfoLayer::returnLayer() {
    // The base version is named on purpose: a plain quitLayer would reach the override above and
    // clear the whole stack.
    KXUILayer::quitLayer();
}

// --- Research panel

KXUICharaGradeUpLayer::KXUICharaGradeUpLayer(int type, KXLab* lab) : KXUICharacterInfoLayer(type), m_lab(lab) {
    // Held for the panel's lifetime, because the button and the gem answer use the laboratory long
    // after construction. The destructor releases it.
    if (m_lab) m_lab->retain();
}

KXUICharaGradeUpLayer::~KXUICharaGradeUpLayer() {
    // A gem request still waiting has this panel as its target, so it is dropped before the panel
    // is gone. A sequence of 0 means that nothing is waiting.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
    if (m_lab) m_lab->release();
}

KXUICharaGradeUpLayer* KXUICharaGradeUpLayer::create(int type, KXLab* lab) {
    // Refused here because buildInterFace reads the laboratory's flags without a null check.
    if (!lab) return nullptr;
    auto* panel = new KXUICharaGradeUpLayer(type, lab);
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// Lets the base build the whole panel, then takes away the description to make room for the
// research time and button. At the highest grade there is no next record, so the panel keeps the
// base title and gets no button.
void KXUICharaGradeUpLayer::buildInterFace() {
    KXUICharacterInfoLayer::buildInterFace();
    removeDescription();
    const int next = status()->getCharacterGrade(m_type) + 1;
    const KXGameParameter::CharacterData* record = getCharacterData(next);
    if (!record) return;
    engine::MenuItemSprite* button =
        createMenuItem("button_green_small.png", this, menu_selector(KXUICharaGradeUpLayer::pushUpGrade),
                       kResearchButtonTag, nullptr, Color3B::WHITE);
    button->setPosition(Point(900.0f, 80.0f));
    engine::Sprite* cost = KXUtil::createResourceLabel(record->LabCost, 32.0f, record->LabCostType, Color3B::WHITE);
    cost->setPosition(Point(button->getContentSize().width / 2.0f, button->getContentSize().height / 2.0f));
    button->addChild(cost, 1);
    // Decided once, while the panel is built; pushUpGrade asks the laboratory again when the
    // button is pressed.
    button->setEnabled(!m_lab->hasFlag(KXStaticObject::kFlagTraining));
    addItemToDefaultMenu(button, kResearchButtonTag);
    setTitleLabel(
        KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_TROOPSUPGRADE_TITLE_TROOPSUPGRADE"), next)
            .c_str(),
        Point(0.0f, 0.0f), 42.0f);
    // LabTime is multiplied by 3600, so a value of 2 is passed on as 7200.
    engine::Node* time = KXUIInfoLayer::upGradeTimeSprite(record->LabTime * 3600);
    time->setPosition(Point(400.0f, 80.0f));
    addChild(time);
}

// Asks for the next grade's values too, so the bars can show what the research gains.
void KXUICharaGradeUpLayer::createStatusBar() {
    addBars(true);
}

// Pays from stock if it suffices, otherwise offers to cover the shortfall with gems. The research
// state is checked again because it may have changed since the panel was built.
void KXUICharaGradeUpLayer::pushUpGrade(engine::Ref* /*sender*/) {
    if (!m_lab->isAbleReserching(m_type)) return;
    const KXGameParameter::CharacterData* record = getCharacterData(status()->getCharacterGrade(m_type) + 1);
    if (!record) return;
    int missing = record->LabCost;
    if (status()->isAbleConsumeResource(record->LabCostType, missing)) {
        const KXMainGameLayer::CampChangeAnswer answer = KXMainGameLayer::campChangeAnswer();
        KXApiLab::upgradeUnit(m_type, m_lab->getTileID(), answer.target, answer.callback);
        // Deducted right after sending, without waiting for the answer, which goes to the main
        // layer's handler and not to this panel. The amount is the record's cost, because missing
        // may have been altered by the check.
        status()->consumeResource(record->LabCostType, record->LabCost);
        startResearch();
        return;
    }
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
        // The popup gets the shortfall and calls back into this panel when the player agrees to
        // pay with gems.
        home->openNeedResourcePopup(record->LabCostType, missing, false, this,
                                    menu_selector(KXUICharaGradeUpLayer::buyResourceUsingGemAndResearch));
    }
}

// Sends the request only; resources and gems stay untouched until a valid answer arrives. The
// startConnect call is matched by a stopConnect on both paths of the answer.
void KXUICharaGradeUpLayer::buyResourceUsingGemAndResearch(engine::Ref* /*sender*/) {
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
    KXApiLab::upgradeUnitBuyResource(
        m_type, m_lab->getTileID(), this,
        static_cast<KXApi::SEL_ApiResponse>(&KXUICharaGradeUpLayer::receiveSResponseForResearchUsingGem));
    // Read directly after sending, so that it is the number of this request and not of a later
    // one.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUICharaGradeUpLayer::receiveSResponseForResearchUsingGem(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    // Cleared before anything else, since the request is answered and the destructor has nothing
    // left to drop.
    m_requestSequence = 0;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // A missing or invalid answer costs nothing and starts nothing; the panel stays open for
    // another try.
    if (!response || !KXApi::isValidSyncResponse(response)) {
        if (home) home->stopConnect();
        return;
    }
    const KXGameParameter::CharacterData* record = getCharacterData(status()->getCharacterGrade(m_type) + 1);
    if (record) {
        int missing = record->LabCost;
        // Called for its effect on missing, as the result is not used: the full cost goes in and
        // the shortfall comes out. It must run before the stock is emptied. With a cost of 500 and
        // 300 in stock, gems are charged for 200 and the 300 are used up.
        status()->isAbleConsumeResource(record->LabCostType, missing);
        status()->consumeResource(KXResourceData::kGem, KXUtil::calcGemForResources(missing, record->LabCostType));
        status()->consumeAllResource(record->LabCostType);
    }
    if (home) home->stopConnect();
    startResearch();
}

// The laboratory starts its work first, even when there is no main layer to show it. With one, the
// open panels make way for the research panel.
void KXUICharaGradeUpLayer::startResearch() {
    m_lab->beginResearch(m_type);
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    KXLab* lab = m_lab;
    // The panel's own hold on the laboratory ends with the panel, so the laboratory gets a
    // separate one until the new research panel has been created.
    lab->retain();
    // The panel goes with the stack; it lives until the frame ends.
    retain();
    autorelease();
    home->getUIManager()->clearUI(false);
    // From here on only the locals home and lab are used, not the members of the panel just
    // cleared away. If creation fails, no panel is opened in its place.
    if (KXUIResearchLayer* research = KXUIResearchLayer::create(lab))
        home->getUIManager()->pushUILayer(research, false);
    lab->release();
}
