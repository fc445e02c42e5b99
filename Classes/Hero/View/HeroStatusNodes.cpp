/*
 * Fills the pages that show a hero's values, its camp's bonuses and its skill, and builds the
 * caption rows and gauges they are made of. The layout hands each page its rows through
 * onAssignMember; onNodeLoaded then sets the first captions, and for a gauge row creates the
 * gauges. After that setData copies a hero's values into the rows and keeps no pointer to the
 * hero, so it has to run again when the hero changes. The advanced flag and value of the base page
 * are read inside setData, so they must be set before it. Members the layout left out stay null
 * and are skipped.
 */
#include "Hero/View/HeroStatusNodes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Hero/HeroData.h"
#include "Hero/HeroDataManager.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroCampData.h"
#include "core/KXHeroData.h"
#include "core/KXHeroSkillData.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"

namespace {

// Room for 31 characters and the terminator; snprintf is given this size, so a longer text is cut
// off at the end.
constexpr std::size_t kNumberLength = 32;
constexpr float kCaptionFontSize = 28.0f;
constexpr float kSemiColonGap = 10.0f;
constexpr float kSeparatorInset = 20.0f;
constexpr engine::Color3B kBaseColour{0, 255, 255};
constexpr engine::Color3B kBonusColour{196, 255, 0};
constexpr engine::Color3B kIncreaseColour{255, 0, 0};
// Heights of the three cost rows, first to last: 40 apart from 125 in the camp preview, 30 apart
// from 165 otherwise.
constexpr float kCostHeightsAdvanced[3] = {125.0f, 85.0f, 45.0f};
constexpr float kCostHeightsPlain[3] = {165.0f, 135.0f, 105.0f};

// The arguments go through C variadics, so their types must match the pattern: an int for %d, a
// double for %f, and no std::string.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[kNumberLength];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// A row the layout did not bind is skipped, so setCaptions can name every row without checking.
void setCaption(HeroValueNode* row, const char* key, bool withLine) {
    if (row) row->setTagString(text(key), withLine);
}

// A gauge row has no caption of its own; its value node carries it, and the overload above copes
// when that node is null.
void setCaption(HeroValueGageNode* row, const char* key, bool withLine) {
    if (row) setCaption(row->getValueNode(), key, withLine);
}

// 30 of 120 gives 25. A maximum of 0 or less gives 0 instead of dividing, and a value above the
// maximum gives more than 100, since nothing is clamped here.
float percent(float value, float max) {
    return max > 0.0f ? value / max * 100.0f : 0.0f;
}

// The camp values a page shows; a hero whose camp grade has no record shows zeros.
struct CampValues {
    int grade = 0;
    int hp = 0;
    int attack = 0;
    int move = 0;
    int recovery = 0;
};

// Takes null so that callers can pass getCampData() straight in. The attack bonus loses its sign:
// -40 and 40 both come out as 40.
CampValues campValues(const KXHeroCampData* camp) {
    if (!camp) return {};
    return {camp->Grade, camp->HpBonus, std::abs(camp->AttackValueBonus), camp->MoveSpeedBonus, camp->RecoverySpeed};
}

}  // namespace

// ---- HeroValueNode ------------------------------------------------------------------------------------------

bool HeroValueNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    // Names that belong to another target are declined, and so are unknown names at the end.
    if (target != this) return false;
    if (memberName == "tagLabel") return KX_BIND_LAYOUT_MEMBER(m_tagLabel, node);
    if (memberName == "valueLabel") return KX_BIND_LAYOUT_MEMBER(m_valueLabel, node);
    if (memberName == "addLabel") return KX_BIND_LAYOUT_MEMBER(m_addLabel, node);
    if (memberName == "semiColon") return KX_BIND_LAYOUT_MEMBER(m_semiColon, node);
    return false;
}

// Sets the caption and, when asked, adds the separator. Passing false for withLine only skips
// adding one; a separator that is already there stays.
void HeroValueNode::setTagString(const std::string& caption, bool withLine) {
    if (m_tagLabel) {
        KXUtil::addShadowToLabel(m_tagLabel);
        m_tagLabel->setString(caption);
        if (m_semiColon) {
            // Has to follow setString: the right edge of the caption moves with its text, and the
            // semicolon stands 10 beyond it.
            m_semiColon->setPositionX(m_tagLabel->boundingBox().getMaxX() + kSemiColonGap);
        }
    }
    // The tag is how an earlier separator is found again; without this check each new caption
    // would add another line.
    if (!withLine || getChildByTag(kSeparatorTag)) return;
    const float width = getContentSize().width;
    engine::Node* line = KXUtil::createPlaneLine(width - kSeparatorInset, engine::Color3B::WHITE);
    // Centred under the row.
    line->setContentSize(engine::Size(width - kSeparatorInset, 0.0f));
    line->setAnchorPoint(engine::Point(0.5f, 0.0f));
    line->setPosition(engine::Point(width * 0.5f, 0.0f));
    addChild(line, 0, kSeparatorTag);
}

// A new font size changes the caption's width, so the same caption is set again to move the
// semicolon along with it. This passes true for withLine, so a row that had no separator gets one
// here.
void HeroValueNode::setFontSize(float size) {
    for (engine::LabelTTF* label : {m_tagLabel, m_addLabel, m_valueLabel}) {
        if (label) label->setFontSize(size);
    }
    setTagString(m_tagLabel ? m_tagLabel->getString() : std::string(), true);
}

// Call this after the texts are set: the value label is placed at the left edge of the add label,
// and that edge can move when the add label's text changes.
void HeroValueNode::_showLabel(bool showAdd, bool showValue) {
    if (m_addLabel) m_addLabel->setVisible(showAdd);
    if (!m_valueLabel) return;
    m_valueLabel->setVisible(showValue);
    if (showValue && m_addLabel) m_valueLabel->setPositionX(m_addLabel->boundingBox().getMinX());
}

void HeroValueNode::setAddText(const std::string& value) {
    if (m_addLabel) m_addLabel->setString(value);
}

// A single value uses the add label alone. Hiding the value label matters when the row showed a
// two-part value before, as its first part would otherwise remain visible.
void HeroValueNode::setStringValue(const std::string& value) {
    setAddText(value);
    _showLabel(true, false);
}

void HeroValueNode::setValue(int value) {
    setStringValue(format("%d", value));
}

// The argument's type picks the overload: 2 shows as 2, but 2.0f shows as 2.0. Callers that want a
// whole number cast to int first.
void HeroValueNode::setValue(float value) {
    setStringValue(format("%.1f", static_cast<double>(value)));
}

// 120 and 30 read as 120 + 30, with 120 in the value label and the rest in the add label. Both
// texts are set before _showLabel lines them up.
void HeroValueNode::setPlusValue(int value, int plus) {
    if (m_valueLabel) m_valueLabel->setString(format("%d", value));
    setAddText(format(" + %d", plus));
    _showLabel(true, true);
}

// Grade 5 of 20 reads as 5/20, split over the two labels in the same way as setPlusValue.
void HeroValueNode::setSeparatedValue(int value, int limit) {
    if (m_valueLabel) m_valueLabel->setString(format("%d", value));
    setAddText(format("/%d", limit));
    _showLabel(true, true);
}

// ---- HeroValueGageNode --------------------------------------------------------------------------------------

bool HeroValueGageNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "valueNode") return KX_BIND_LAYOUT_MEMBER(m_valueNode, node);
    if (memberName == "gageBase") return KX_BIND_LAYOUT_MEMBER(m_gageBase, node);
    return false;
}

// The gauges are children of the gauge base, so the base must be bound by now. Without it no gauge
// is made, and setGageValue then updates only the text.
void HeroValueGageNode::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    if (!m_gageBase) return;
    // Both arrays run from gauge 3 down to gauge 1 and must keep the same order, as one index
    // picks the member and its colour.
    engine::ProgressTimer** gauges[3] = {&m_gauge3, &m_gauge2, &m_gauge1};
    const engine::Color3B colours[3] = {kIncreaseColour, kBonusColour, kBaseColour};
    // Added from the total to the base, so the base is drawn on top.
    for (int i = 0; i < 3; ++i) {
        engine::ProgressTimer* gauge = KXUILayer::setupProgressTimer("hero_gage_front.png", engine::Color3B::WHITE);
        // A gauge that could not be made leaves its member null, which setGageValue checks for
        // each gauge.
        if (!gauge) continue;
        gauge->setAnchorPoint(engine::Point(0.5f, 0.5f));
        gauge->setPosition(KXUtil::calcPositionInNode(m_gageBase, 0.5f));
        gauge->setColor(colours[i]);
        m_gageBase->addChild(gauge);
        *gauges[i] = gauge;
    }
}

engine::ProgressTimer* HeroValueGageNode::getGauge(int index) const {
    switch (index) {
        case 1:
            return m_gauge1;
        case 2:
            return m_gauge2;
        case 3:
            return m_gauge3;
        default:
            return nullptr;
    }
}

// Writes the text and the three gauges from the same numbers. With base 100, bonus 20, increase 30
// and maximum 200 the text is 120 + 30, and the gauges stand at 50, 60 and 75 percent. Without the
// increase the text is 100 + 20, and gauges 2 and 3 both stand at 60.
void HeroValueGageNode::setGageValue(int base, int bonus, int increase, float max) {
    // An increase of 0 is not the same as an absent one: it still shows as + 0, while kAbsent
    // changes the form of the text.
    const bool hasIncrease = increase != kAbsent;
    if (m_valueNode) {
        // With no base the bonus takes its place as the main value: bonus 50 reads as 50, or as 50
        // + 20 with an increase of 20.
        if (base == kAbsent) {
            if (hasIncrease) {
                m_valueNode->setPlusValue(bonus, increase);
            } else {
                m_valueNode->setValue(bonus);
            }
        } else if (hasIncrease) {
            m_valueNode->setPlusValue(base + bonus, increase);
        } else {
            m_valueNode->setPlusValue(base, bonus);
        }
    }
    // The markers become 0 only after the text is chosen. The text needs to tell absent from 0,
    // but in the sums below a marker would count as -1.
    if (base == kAbsent) base = 0;
    if (!hasIncrease) increase = 0;
    const float withBonus = percent(static_cast<float>(base + bonus), max);
    const float total = percent(static_cast<float>(base + bonus + increase), max);
    if (m_gauge1) m_gauge1->setPercentage(percent(static_cast<float>(base), max));
    if (m_gauge2) m_gauge2->setPercentage(withBonus);
    if (!m_gauge3) return;
    // An animation from an earlier call may still be running, and it would go on overwriting the
    // percentage set here.
    m_gauge3->stopAllActions();
    // Only a real gain is animated. Gauge 3 starts level with gauge 2, so the increase seems to
    // grow out of the end of the bonus.
    if (increase > 0) {
        m_gauge3->setPercentage(withBonus);
        m_gauge3->runAction(engine::ProgressFromTo::create(kIncreaseSeconds, withBonus, total));
    } else {
        m_gauge3->setPercentage(total);
    }
}

// ---- CustomLabelCreator -------------------------------------------------------------------------------------

CustomLabelCreator& CustomLabelCreator::pushItem(const std::string& piece, const engine::Color3B& colour) {
    // The pieces appear on the line in the order they were pushed; returning the creator lets
    // calls be chained.
    m_items.emplace_back(piece, colour);
    return *this;
}

CustomLabelCreator& CustomLabelCreator::pushItem(int number, const engine::Color3B& colour) {
    return pushItem(format("%d", number), colour);
}

// Builds a new node on each call and leaves the pieces in place, so the same creator can make the
// line again, for example in another size.
engine::Node* CustomLabelCreator::createLabel(float fontSize) const {
    engine::Node* line = engine::Node::create();
    for (const auto& [piece, colour] : m_items) {
        engine::LabelTTF* label = KXUtil::createLabel(piece, fontSize, true, false);
        label->setColor(colour);
        label->setAnchorPoint(engine::Point(0.0f, 0.0f));
        // The line's width so far is the x of the next piece: pieces 40 and 25 wide stand at 0 and
        // 40, and the line ends up 65 wide.
        const engine::Size size = line->getContentSize();
        label->setPosition(engine::Point(size.width, 0.0f));
        line->addChild(label);
        line->setContentSize(engine::Size(size.width + label->getContentSize().width, 0.0f));
    }
    return line;
}

// ---- HeroStatusNode -----------------------------------------------------------------------------------------

bool HeroStatusNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    // The names are matched exactly as spelled, so a name changed here must change in the layout
    // and in getRow too.
    const KXLayoutMember<HeroValueNode> rows[] = {{"lvLabel", &m_lvLabel},
                                                  {"atkSpeedLabel", &m_atkSpeedLabel},
                                                  {"attackRangeLabel", &m_attackRangeLabel},
                                                  {"searchRagneLabel", &m_searchRagneLabel},
                                                  {"atkTypeLabel", &m_atkTypeLabel},
                                                  {"atkTargetLabel", &m_atkTargetLabel},
                                                  {"favoriteTargetLabel", &m_favoriteTargetLabel},
                                                  {"moveTypeLabel", &m_moveTypeLabel}};
    const KXLayoutMember<HeroValueGageNode> gauges[] = {
        {"hpGage", &m_hpGage}, {"atkGage", &m_atkGage}, {"moveSpeedGage", &m_moveSpeedGage}};
    return KX_BIND_LAYOUT_TABLE(rows, memberName, node) || KX_BIND_LAYOUT_TABLE(gauges, memberName, node);
}

// Gives null both for an unknown name and for a row the layout did not bind. Gauge rows have
// another type and are found through getGauge.
HeroValueNode* HeroStatusNode::getRow(const std::string& name) const {
    const std::pair<const char*, HeroValueNode*> rows[] = {{"lvLabel", m_lvLabel},
                                                           {"atkSpeedLabel", m_atkSpeedLabel},
                                                           {"attackRangeLabel", m_attackRangeLabel},
                                                           {"searchRagneLabel", m_searchRagneLabel},
                                                           {"atkTypeLabel", m_atkTypeLabel},
                                                           {"atkTargetLabel", m_atkTargetLabel},
                                                           {"favoriteTargetLabel", m_favoriteTargetLabel},
                                                           {"moveTypeLabel", m_moveTypeLabel}};
    for (const auto& [rowName, row] : rows) {
        if (name == rowName) return row;
    }
    return nullptr;
}

HeroValueGageNode* HeroStatusNode::getGauge(const std::string& name) const {
    if (name == "hpGage") return m_hpGage;
    if (name == "atkGage") return m_atkGage;
    if (name == "moveSpeedGage") return m_moveSpeedGage;
    return nullptr;
}

void HeroStatusNode::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setCaption(m_lvLabel, "UI_HERO_STATUS_HEROLV", true);
    if (m_lvLabel) m_lvLabel->setFontSize(kCaptionFontSize);
    // The attack wording stands until setData knows whether the hero heals.
    setCaptions(false);
}

// Runs on each setData because a page may go from a healer to an attacker and back. Five rows
// change their wording with healer; the others keep one caption for both.
void HeroStatusNode::setCaptions(bool healer) {
    setCaption(m_lvLabel, "UI_HERO_STATUS_HEROLV", true);
    setCaption(m_hpGage, "UI_HERO_STATUS_HP", false);
    setCaption(m_atkGage, healer ? "UI_HERO_STATUS_HEAL" : "UI_HERO_STATUS_ATTACK", false);
    setCaption(m_moveSpeedGage, "UI_HERO_STATUS_MOVE", false);
    setCaption(m_atkSpeedLabel, healer ? "UI_HERO_STATUS_HEAL_SPPED" : "UI_HERO_STATUS_ATK_SPPED", true);
    setCaption(m_attackRangeLabel, healer ? "UI_HERO_STATUS_HEAL_RANGE" : "UI_HERO_STATUS_ATK_RANGE", true);
    setCaption(m_searchRagneLabel, "UI_HERO_STATUS_SEARCH_RANGE", true);
    setCaption(m_atkTypeLabel, healer ? "UI_HERO_STATUS_HEAL_TYPE" : "UI_HERO_STATUS_ATK_TYPE", true);
    setCaption(m_atkTargetLabel, healer ? "UI_HERO_STATUS_HEAL_TARGET" : "UI_HERO_STATUS_ATK_TARGET", true);
    setCaption(m_favoriteTargetLabel, "UI_HERO_STATUS_ATK_TARGET_HIGH", true);
    setCaption(m_moveTypeLabel, "UI_HERO_STATUS_MOVE_TYPE", false);
}

// A null hero leaves the page as it was. The code below serves both forms of the page: values
// without a gauge are read from next, which is a copy of the hero itself when the page is not
// advanced.
void HeroStatusNode::setData(const Tovin::HeroData* hero) {
    if (!hero) return;
    setCaptions(hero->isHealer());
    const CampValues camp = campValues(hero->getCampData());
    // Sets the scale of the gauges: a full gauge stands for the bonus totals of this hero type's
    // maximum data at the same grade limit.
    const Tovin::HeroData max = Tovin::HeroDataManager::createMaxData(hero->typeId, hero->gradeLimit);
    // The plain page shows the hero itself; the level-up preview compares it with the reached grade.
    const Tovin::HeroData next = m_isAdvanced ? Tovin::HeroDataManager::createData(hero->typeId, m_advancedValue,
                                                                                   hero->gradeLimit, hero->gradeLimit)
                                              : *hero;
    const int absent = HeroValueGageNode::kAbsent;
    // With 500 hp now and 540 at the reached grade this gives 40. On the plain page it gives
    // kAbsent, which makes setGageValue show the base and the camp bonus as separate parts.
    const auto increase = [&](int now, int then) { return m_isAdvanced ? then - now : absent; };
    if (m_lvLabel) m_lvLabel->setSeparatedValue(next.grade, next.gradeLimit);
    if (m_hpGage) {
        // With 500 hp and a camp bonus of 50 the plain page reads 500 + 50. In the preview, with
        // 540 hp to come, it reads 550 + 40, as the camp bonus is then part of the first number.
        m_hpGage->setGageValue(hero->hp, camp.hp, increase(hero->hp, next.hp), static_cast<float>(max.bonusHp()));
    }
    if (m_atkGage) {
        m_atkGage->setGageValue(hero->damage(), camp.attack, increase(hero->damage(), next.damage()),
                                static_cast<float>(max.bonusAtk()));
    }
    if (m_moveSpeedGage) {
        m_moveSpeedGage->setGageValue(hero->moveSpeed, camp.move, increase(hero->moveSpeed, next.moveSpeed),
                                      static_cast<float>(max.bonusMove()));
    }
    if (m_atkSpeedLabel) m_atkSpeedLabel->setValue(next.atkPerSec());
    // The cast picks the whole-number overload and drops any fraction, here and for the scout
    // range.
    if (m_attackRangeLabel) m_attackRangeLabel->setValue(static_cast<int>(next.attackRange));
    if (m_searchRagneLabel) m_searchRagneLabel->setValue(static_cast<int>(next.scoutRange));
    if (m_atkTypeLabel) m_atkTypeLabel->setStringValue(next.attackTypeString());
    if (m_atkTargetLabel) m_atkTargetLabel->setStringValue(next.targetString());
    if (m_favoriteTargetLabel) m_favoriteTargetLabel->setStringValue(next.favoriteString());
    if (m_moveTypeLabel) m_moveTypeLabel->setStringValue(next.moveTypeString());
}

// ---- HeroCampStatusNode -------------------------------------------------------------------------------------

bool HeroCampStatusNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<HeroValueNode> rows[] = {{"lvLabel", &m_lvLabel}, {"healSpeedLabel", &m_healSpeedLabel}};
    const KXLayoutMember<HeroValueGageNode> gauges[] = {
        {"hpBonusLabel", &m_hpBonusLabel}, {"atkBonusLabel", &m_atkBonusLabel}, {"moveSpeedLabel", &m_moveSpeedLabel}};
    const KXLayoutMember<engine::Node> nodes[] = {{"normalNode", &m_normalNode}, {"upgradeNode", &m_upgradeNode}};
    // Icon and cost label with the same index belong to one cost row; showCostRows reaches the row
    // through its icon, and setData writes the amount into its label.
    const KXLayoutMember<engine::Sprite> sprites[] = {{"sprite1", &m_sprites[0]},
                                                      {"sprite2", &m_sprites[1]},
                                                      {"sprite3", &m_sprites[2]},
                                                      {"upgradeBack", &m_upgradeBack}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"cost1", &m_costs[0]}, {"cost2", &m_costs[1]}, {"cost3", &m_costs[2]}};
    return KX_BIND_LAYOUT_TABLE(rows, memberName, node) || KX_BIND_LAYOUT_TABLE(gauges, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(nodes, memberName, node) || KX_BIND_LAYOUT_TABLE(sprites, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(labels, memberName, node);
}

HeroValueGageNode* HeroCampStatusNode::getGauge(const std::string& name) const {
    if (name == "hpBonusLabel") return m_hpBonusLabel;
    if (name == "atkBonusLabel") return m_atkBonusLabel;
    if (name == "moveSpeedLabel") return m_moveSpeedLabel;
    return nullptr;
}

// The row node itself is never bound, so it is reached from its icon. Null when the icon was not
// bound; showCostRows skips such a row.
engine::Node* HeroCampStatusNode::getCostRow(int i) const {
    return m_sprites[i] ? m_sprites[i]->getParent() : nullptr;
}

void HeroCampStatusNode::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setCaption(m_lvLabel, "UI_HERO_STATUS_JOBLV", true);
    if (m_lvLabel) m_lvLabel->setFontSize(kCaptionFontSize);
    setCaptions(false);
}

// Only the attack row depends on whether the hero heals. Each row here gets a separator, unlike
// the gauge rows of the hero page.
void HeroCampStatusNode::setCaptions(bool healer) {
    setCaption(m_lvLabel, "UI_HERO_STATUS_JOBLV", true);
    setCaption(m_hpBonusLabel, "UI_HERO_STATUS_HP", true);
    setCaption(m_atkBonusLabel, healer ? "UI_HERO_STATUS_HEAL" : "UI_HERO_STATUS_ATTACK", true);
    setCaption(m_moveSpeedLabel, "UI_HERO_STATUS_MOVE", true);
    setCaption(m_healSpeedLabel, "UI_HERO_STATUS_RECOVERY_SPEED", true);
}

// The array reference accepts only tables of exactly three heights. Rows are moved even while
// hidden, so they already stand in place when shown.
void HeroCampStatusNode::showCostRows(bool shown, const float (&heights)[3]) {
    for (int i = 0; i < 3; ++i) {
        engine::Node* row = getCostRow(i);
        if (!row) continue;
        row->setVisible(shown);
        row->setPositionY(heights[i]);
    }
}

// Works in three steps: which parts are visible, what the next camp grade costs, and then the
// values, as a preview or as they are now. A null hero changes nothing.
void HeroCampStatusNode::setData(const Tovin::HeroData* hero) {
    if (!hero) return;
    setCaptions(hero->isHealer());
    const CampValues cur = campValues(hero->getCampData());
    // The upgrade is offered only if the hero's data allows it and the user status has this hero
    // set.
    const bool can = hero->canCampUpgrade() && KXUserStatus::sharedStatus()->isHeroSet(hero->id);
    // The preview shows the upgrade node and hides the normal one. Otherwise the normal node shows
    // only when an upgrade is possible, and the backing goes with either of them.
    if (m_upgradeNode) m_upgradeNode->setVisible(m_isAdvanced);
    if (m_normalNode) m_normalNode->setVisible(!m_isAdvanced && can);
    if (m_upgradeBack) m_upgradeBack->setVisible(m_isAdvanced || can);

    // The building table can know a grade the camp table lacks; such a grade has nothing to preview or pay.
    const Tovin::HeroData nextHero =
        Tovin::HeroDataManager::createData(hero->typeId, hero->grade, hero->gradeLimit, hero->heroCampGrade + 1);
    // Left null when there is neither a preview nor a possible upgrade. The cost is then null as
    // well, and that hides the price rows further down.
    const KXHeroCampData* nextCamp = (m_isAdvanced || can) ? nextHero.getCampData() : nullptr;
    const KXGameParameter::BuildingData* cost =
        nextCamp ? KXGameParameter::sharedParameter()->getBuildingData(nextCamp->TypeId, nextCamp->Grade) : nullptr;
    if (cost) {
        KXResourceData price;
        for (int type : {KXResourceData::kCoin, KXResourceData::kPan, KXResourceData::kElixir})
            price.setLimit(kCostLimit, type);
        const std::pair<int, int> pairs[3] = {{cost->BuildingCostType, cost->BuildingCost},
                                              {cost->BuildingCostType2, cost->BuildingCost2},
                                              {cost->BuildingCostType3, cost->BuildingCost3}};
        // Adds to what is already there, so two costs of the same type are merged: 100 and 50
        // coins show as 150, not as the last one alone.
        for (const auto& [type, amount] : pairs) price.setResource(price.getResource(type) + amount, type);
        // The order on screen is fixed by this array, whatever order the building record lists its
        // costs in.
        const int shown[3] = {KXResourceData::kCoin, KXResourceData::kPan, KXResourceData::kElixir};
        for (int i = 0; i < 3; ++i) {
            if (m_costs[i]) m_costs[i]->setString(format("%d", price.getResource(shown[i])));
        }
    }
    // An advanced page whose next grade has no camp record falls through to the plain values
    // below, since there is nothing to compare with.
    const bool preview = m_isAdvanced && nextCamp;
    showCostRows(cost != nullptr, preview ? kCostHeightsAdvanced : kCostHeightsPlain);

    // Only the camp values of the maximum data set the scale here. If they have no record the
    // maxima are 0, and percent then leaves the gauges empty.
    const CampValues max =
        campValues(Tovin::HeroDataManager::createMaxData(hero->typeId, hero->gradeLimit).getCampData());
    const int absent = HeroValueGageNode::kAbsent;
    if (preview) {
        const CampValues next = campValues(nextCamp);
        // Camp grade 2 with a limit of 10 reads as 2 → 3 / 10.
        if (m_lvLabel)
            m_lvLabel->setStringValue(format("%d → %d / %d", cur.grade, next.grade, hero->heroCampGradeLimit));
        // A camp has no base value, so the current bonus leads and the difference follows. With 50
        // now, 70 next and a maximum of 200 the text is 50 + 20; gauge 1 is empty, gauge 2 stands
        // at 25 percent and gauge 3 grows from 25 to 35.
        if (m_hpBonusLabel) m_hpBonusLabel->setGageValue(absent, cur.hp, next.hp - cur.hp, static_cast<float>(max.hp));
        if (m_atkBonusLabel)
            m_atkBonusLabel->setGageValue(absent, cur.attack, next.attack - cur.attack, static_cast<float>(max.attack));
        if (m_moveSpeedLabel)
            m_moveSpeedLabel->setGageValue(absent, cur.move, next.move - cur.move, static_cast<float>(max.move));
        if (m_healSpeedLabel) m_healSpeedLabel->setPlusValue(cur.recovery, next.recovery - cur.recovery);
        // Leaving here keeps the plain values below from overwriting the preview.
        return;
    }
    if (m_lvLabel) m_lvLabel->setSeparatedValue(cur.grade, hero->heroCampGradeLimit);
    // With base and increase both absent the bonus stands alone in the text, and gauges 2 and 3
    // are equally long.
    if (m_hpBonusLabel) m_hpBonusLabel->setGageValue(absent, cur.hp, absent, static_cast<float>(max.hp));
    if (m_atkBonusLabel) m_atkBonusLabel->setGageValue(absent, cur.attack, absent, static_cast<float>(max.attack));
    if (m_moveSpeedLabel) m_moveSpeedLabel->setGageValue(absent, cur.move, absent, static_cast<float>(max.move));
    if (m_healSpeedLabel) m_healSpeedLabel->setValue(cur.recovery);
}

// ---- HeroSkillStatusNode ------------------------------------------------------------------------------------

bool HeroSkillStatusNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<HeroValueNode> rows[] = {{"nameLabel", &m_nameLabel},   {"lvLabel", &m_lvLabel},
                                                  {"typeLabel", &m_typeLabel},   {"atkValueLabel", &m_atkValueLabel},
                                                  {"delayLabel", &m_delayLabel}, {"atkRangeLabel", &m_atkRangeLabel}};
    if (KX_BIND_LAYOUT_TABLE(rows, memberName, node)) return true;
    // The description is a bare label and not a caption row, so it is bound apart from the table.
    if (memberName == "skillInfo") return KX_BIND_LAYOUT_MEMBER(m_skillInfo, node);
    return false;
}

HeroValueNode* HeroSkillStatusNode::getRow(const std::string& name) const {
    const std::pair<const char*, HeroValueNode*> rows[] = {
        {"nameLabel", m_nameLabel},         {"lvLabel", m_lvLabel},       {"typeLabel", m_typeLabel},
        {"atkValueLabel", m_atkValueLabel}, {"delayLabel", m_delayLabel}, {"atkRangeLabel", m_atkRangeLabel}};
    for (const auto& [rowName, row] : rows) {
        if (name == rowName) return row;
    }
    return nullptr;
}

// These captions are the same for every hero, so they are set once here and setData leaves them
// alone.
void HeroSkillStatusNode::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setCaption(m_nameLabel, "UI_HERO_SKILL", true);
    if (m_nameLabel) m_nameLabel->setFontSize(kCaptionFontSize);
    setCaption(m_lvLabel, "UI_HERO_STATUS_SKILLLV", true);
    setCaption(m_typeLabel, "UI_HERO_SKILL_TYPE", true);
    setCaption(m_atkValueLabel, "UI_HERO_SKILL_ATTACK", true);
    setCaption(m_delayLabel, "UI_HERO_SKILL_DELAY", true);
    setCaption(m_atkRangeLabel, "UI_HERO_SKILL_RANGE", true);
}

// The hero must have a skill, as the record is used without a check; setData makes sure of that
// before calling.
int HeroSkillStatusNode::effectValue(const Tovin::HeroData& hero) {
    const KXMagicCardData& magic = hero.getSkill()->magic;
    const int maxLevel = hero.getSkill()->MaxLevel;
    float value = static_cast<float>(magic.EffectValue1Base);
    // A one-level skill has no way to grow along; it keeps its base value.
    if (magic.GrowType == 1 && maxLevel > 1) {
        // Counting from level 1 makes the first level give the base and the last one the maximum.
        // With base 100, maximum 300 and level 5 of 9, t is 4 / 8 = 0.5 and the value is 200. The
        // casts keep the division from dropping its fraction.
        const float t = static_cast<float>(hero.skillLevel - 1) / static_cast<float>(maxLevel - 1);
        value += t * static_cast<float>(magic.EffectValue1Max - magic.EffectValue1Base);
    }
    // The fraction is cut, not rounded, and the sign is dropped: -150.7 becomes 150.
    return std::abs(static_cast<int>(value));
}

void HeroSkillStatusNode::setData(const Tovin::HeroData* hero) {
    // A hero without a skill leaves the page unchanged, so texts from an earlier hero stay.
    if (!hero || !hero->getSkill()) return;
    const int skillId = hero->getSkill()->magic.MagicTypeId;
    if (m_nameLabel) m_nameLabel->setStringValue(KXLocalizedString::getHeroSkillNameByID(skillId));
    if (m_lvLabel) m_lvLabel->setValue(static_cast<int>(hero->skillLevel));
    if (m_typeLabel) m_typeLabel->setStringValue(text("UI_HERO_SKILL_PROPERTIES_ATTACK"));
    if (m_atkValueLabel) m_atkValueLabel->setValue(effectValue(*hero));
    // The wait comes from the hero's own record, not the skill's, so it needs its own check;
    // without that record the row keeps its text.
    if (m_delayLabel && hero->getData()) {
        // A wait of 2500 shows as 2.5; dividing by 1000.0 and not by 1000 keeps the decimal.
        m_delayLabel->setStringValue(format("%.1f", hero->getData()->SkillWait / 1000.0));
    }
    if (m_atkRangeLabel) {
        m_atkRangeLabel->setStringValue(KXLocalizedString::replaceWithNumber(text("UI_HERO_SKILL_RANGE_VALUE"),
                                                                             hero->getSkill()->magic.TargetValue1));
    }
    if (m_skillInfo) m_skillInfo->setString(KXLocalizedString::getHeroSkillDescByID(skillId));
}
