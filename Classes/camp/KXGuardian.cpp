/*
 * Produces what a defence shows about itself: its picture name, its damage and hitpoint bars, and
 * an information block of four labelled rows above a description. The figures come from the
 * building record of a grade, and the static text helpers take such a record directly, so they
 * need no building. createInfoWindowNode starts from the base class's node, picks the record of
 * the current or the next grade, turns it into row texts through those helpers and lays them out
 * by row index. Picture lookup also reports through a flag whether a second animation frame
 * exists.
 */
#include "camp/KXGuardian.h"

#include "camp/KXBuildingStatus.h"
#include "camp/KXBuildingStatusRows.h"
#include "core/KXLocalizedString.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kBlockWidth = 400.0f;
constexpr float kBlockHeight = 140.0f;
// Measured upwards from the block's bottom edge in steps of 33, so index 0 is the top row. This
// table, kRowLabels and the values array in createInfoWindowNode share one index and must be
// reordered together.
constexpr float kRowHeights[4] = {101.0f, 68.0f, 35.0f, 2.0f};
constexpr const char* kRowLabels[4] = {"UI_TROOPSUPGRADE_LABEL_TARGET", "UI_TROOPSUPGRADE_LABEL_TARGETTYPE",
                                       "UI_TROOPSUPGRADE_LABEL_DAMAGETYPE", "UI_TROOPSUPGRADE_LABEL_RANGE"};
constexpr const char* kValueFont = "TBUDGothic-B.ttf";
// Divides a record's attack ranges into the figures shown to the player.
constexpr int kTileUnits = 96;

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// A null font selects KXUtil's own label instead of a named font file; the row captions use that,
// the row values do not.
engine::LabelTTF* blackLabel(const std::string& value, float size, const char* font) {
    engine::LabelTTF* label = font ? engine::LabelTTF::create(value, font, size) : KXUtil::createLabel(value, size);
    label->setColor(engine::Color3B::BLACK);
    return label;
}

}  // namespace

std::string KXGuardian::spriteNameOf(const KXGameParameter::BuildingData* record, int variant, bool& animationFrame) {
    // Without a record the name is empty and animationFrame keeps the value it came with.
    if (!record) return std::string();
    // Has to come before the frame lookup below, which finds only frames that are already in the
    // cache.
    KXUtil::loadTextureCache(record, true, true);
    char name[128];
    KXUtil::getBuildingSpriteName(record, record->ImageGrade, variant, 1, name, sizeof(name));
    char second[128];
    KXUtil::getBuildingSpriteName(record, record->ImageGrade, variant, 2, second, sizeof(second));
    // The flag is only ever raised here, never lowered; a caller that wants a fresh answer has to
    // clear it before the call.
    if (engine::SpriteFrameCache::getInstance()->spriteFrameByName(second)) animationFrame = true;
    return name;
}

std::string KXGuardian::getSpriteName(int grade) {
    return spriteNameOf(getBuildingData(grade), 1, m_animationFrame);
}

void KXGuardian::addDamageAndHitpoints(KXBuildingStatus& status, bool forNextGrade) const {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    const KXGameParameter::BuildingData* max = getBuildingDataMax();
    // Outside the next-grade view this stays null, which attackOf turns into 0, the same as for a
    // grade that has no record.
    const KXGameParameter::BuildingData* next = forNextGrade ? getBuildingData(getGrade() + 1) : nullptr;
    const auto attackOf = [](const KXGameParameter::BuildingData* r) { return r ? r->AttackValue : 0; };
    status.addStatus(KXBuildingStatus::kDamage, attackOf(record), attackOf(max), attackOf(next));
    KXBuildingStatusRows::addHitpointRow(status, *this, forNextGrade);
}

KXBuildingStatus KXGuardian::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    addDamageAndHitpoints(status, forNextGrade);
    return status;
}

std::string KXGuardian::targetTypeText(const KXGameParameter::BuildingData& record) {
    // The combined case must be tested first, since a record with both flags would also match the
    // air test. A record with neither flag falls through to the ground text.
    if (record.IsAirTarget && record.IsGroundTarget) return text("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_GROUND_AIR");
    if (record.IsAirTarget) return text("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_AIR");
    return text("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_GROUND");
}

std::string KXGuardian::damageTypeText(const KXGameParameter::BuildingData& record) {
    // A radius of 0 reads as single target, a radius of 1 or more as area damage.
    return text(record.AttackRadius < 1 ? "UI_TROOPSUPGRADE_CONTENT_DAMAGETYPE_SINGLE"
                                        : "UI_TROOPSUPGRADE_CONTENT_DAMAGETYPE_AREA");
}

std::string KXGuardian::rangeText(const KXGameParameter::BuildingData& record) {
    // Divided as floating point so that parts of a tile survive: 912 / 96 gives 9.5.
    const double range = static_cast<float>(record.MaxAttackRange) / static_cast<float>(kTileUnits);
    const std::string value =
        KXLocalizedString::replaceWithNumber(text("UI_TROOPSUPGRADE_CONTENT_RANGEVALUE"), range, 1);
    // Whole division drops the fraction: 384 gives 4 and puts "4 - " before the maximum, while 95
    // gives 0 and shows the maximum alone.
    const int minimum = record.MinAttackRange / kTileUnits;
    if (minimum < 1) return value;
    return std::to_string(minimum) + " - " + value;
}

std::string KXGuardian::cutText(const std::string& value) {
    return KXLocalizedString::truncatedText(value, kMaxValueBytes);
}

engine::Node* KXGuardian::createInfoWindowNode(bool forNextGrade) {
    engine::Node* node = KXStaticObject::createInfoWindowNode(forNextGrade);
    const KXGameParameter::BuildingData* record = getBuildingData(forNextGrade ? getGrade() + 1 : getGrade());
    // A grade without a record leaves the base node as it is, with neither block nor description.
    if (!record) return node;
    const engine::Size size = node->getContentSize();
    engine::Node* block = engine::Node::create();
    block->setContentSize(engine::Size(kBlockWidth, kBlockHeight));
    block->setAnchorPoint(Point(0.5f, 1.0f));
    // Anchored at its top centre, the block rises 20 above the node: on a node 500 high it spans
    // 380 to 520.
    block->setPosition(Point(size.width / 2.0f, size.height + 20.0f));
    // The favourite target is asked for with a fixed argument and does not depend on the record,
    // unlike the three texts after it.
    const std::string values[4] = {KXLocalizedString::getFavoriteTarget(1), cutText(targetTypeText(*record)),
                                   cutText(damageTypeText(*record)), cutText(rangeText(*record))};
    for (int row = 0; row < 4; ++row) {
        const float y = kRowHeights[row];
        engine::LabelTTF* label = blackLabel(text(kRowLabels[row]), 24.0f, nullptr);
        label->setAnchorPoint(Point(0.0f, 0.0f));
        label->setPosition(Point(5.0f, y - 2.0f));
        block->addChild(label);
        engine::LabelTTF* value = blackLabel(values[row], 24.0f, kValueFont);
        // Anchored on the right, a longer value grows to the left; 395 in a block of 400 leaves
        // the same margin of 5 that the caption has on its side.
        value->setAnchorPoint(Point(1.0f, 0.0f));
        value->setPosition(Point(395.0f, y));
        block->addChild(value);
        engine::Node* line = KXUtil::createPlaneLine(kBlockWidth, engine::Color3B::WHITE);
        line->setPosition(Point(200.0f, y - 2.0f));
        block->addChild(line);
    }
    node->addChild(block);
    engine::LabelTTF* description =
        KXUtil::createLabelWithSize(KXLocalizedString::getBuildingDescriptionByID(getType()), 24.0f,
                                    engine::Size(740.0f, 120.0f), engine::TextAlignment::Left);
    description->setAnchorPoint(Point(0.5f, 0.0f));
    description->setPosition(Point(size.width / 2.0f, 0.0f));
    // The tag lets the description be found again among the node's children.
    node->addChild(description, 1, kDescriptionTag);
    return node;
}

// Builds a row that is not attached to anything; the caller has to add it. A null text becomes an
// empty label, and the right text ends exactly at the given width.
engine::Node* KXGuardian::setStatusLabel(const char* left, const char* right, int width) {
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(static_cast<float>(width), 30.0f));
    engine::LabelTTF* first = engine::LabelTTF::create(left ? left : "", kValueFont, 32.0f);
    first->setAnchorPoint(Point(0.0f, 0.0f));
    row->addChild(first);
    engine::LabelTTF* second = engine::LabelTTF::create(right ? right : "", kValueFont, 32.0f);
    second->setAnchorPoint(Point(1.0f, 0.0f));
    second->setPosition(Point(static_cast<float>(width), 0.0f));
    row->addChild(second);
    return row;
}
