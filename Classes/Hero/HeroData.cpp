/*
 * Builds one hero's record from the master tables and computes what is shown or sorted from it.
 * Type and grades go in first and pull in the master, skill and camp records; the derived limit
 * and the base stats follow from those, and values from a dictionary may then replace some of
 * them. The getters work out bonuses, healing and remaining times on each call, so they follow the
 * clock. Nearly everything tolerates a missing master or camp record.
 */
#include "Hero/HeroData.h"

#include <cstdlib>

#include "core/KXGameParameter.h"
#include "core/KXHeroCampData.h"
#include "core/KXHeroData.h"
#include "core/KXHeroSkillData.h"
#include "core/KXLocalizedString.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Values.h"

namespace Tovin {

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int kMoveTypeYes = 2;

// Whole seconds, cut toward zero: 0.9 s ahead gives 0, and a moment already past gives a negative
// number.
int64_t secondsUntil(int32_t serverSeconds) {
    return (KXTimeStamp(serverSeconds).microseconds() - KXTimeStamp().microseconds()) / kMicrosPerSecond;
}

int32_t serverNowSeconds() {
    return static_cast<int32_t>(KXTimeStamp().absoluteTime() - KXTimeStamp::getCorrectTime());
}

// The record of the hero's own camp kind; the master data's look-up would hand over the next kind's first grade.
const KXHeroCampData* campRecord(const KXHeroData* master, int campGrade) {
    if (!master) return nullptr;
    const KXHeroCampData* camp = KXGameParameter::sharedParameter()->getHeroCampData(master->HeroCampId, campGrade);
    return camp && camp->TypeId == master->HeroCampId ? camp : nullptr;
}

// Records without a master never go first; two without a master keep no order between them.
template <typename Key>
bool masterFirst(const HeroData* a, const HeroData* b, Key key) {
    // A record with a master beats one without. The reverse, and two without, give false, which
    // keeps the order strict as a sort requires.
    if (!a->master || !b->master) return a->master && !b->master;
    return key(*a) > key(*b);
}

int readInt(const engine::Dictionary* dictionary, const char* key) {
    return dictionary->valueForKey(key)->intValue();
}

}  // namespace

HeroData::HeroData() : createdAt(serverNowSeconds()) {}

// The order matters: the camp look-up needs the master, the limit needs both, and the stats need
// the master and the new grade. A master or skill already present is kept, while the camp record
// is looked up afresh on each call.
void HeroData::setData(int heroTypeId, int heroGrade, int heroGradeLimit, int campGrade) {
    typeId = heroTypeId;
    grade = heroGrade;
    gradeLimit = heroGradeLimit;
    heroCampGrade = campGrade;
    KXGameParameter* parameters = KXGameParameter::sharedParameter();
    if (!master) master = parameters->getHeroData(typeId);
    if (!skill && master) skill = parameters->getHeroSkillData(master->SkillId);
    campData = campRecord(master, heroCampGrade);
    heroCampGradeLimit = derivedCampGradeLimit();
    update();
}

int HeroData::derivedCampGradeLimit() const {
    // Without all three numbers the camp may grow no further than it stands.
    if (!master || !campData || master->GradeLimitUpSpeed == 0) return heroCampGrade;
    // The integer division counts only full steps above the master's limit. With a hero limit of
    // 24, a master limit of 10 and step 5, 14 / 5 gives 2; camp step 2 and camp base 3 then make 2
    // * 2 + 3 = 7.
    return (gradeLimit - master->GradeLimit) / master->GradeLimitUpSpeed * campData->GradeLimitUpSpeed +
           campData->GradeLimit;
}

void HeroData::setExtraDataByDictionary(const engine::Dictionary* dictionary) {
    if (!dictionary) return;
    healingCompleteTime = readInt(dictionary, "healingCompleteTime");
    boostTime = readInt(dictionary, "boostTime");
    xp = readInt(dictionary, "xp");
    createdAt = readInt(dictionary, "createdAt");
    // Replaces the limit that setData derived, so this has to run after setData, which would
    // compute it again.
    heroCampGradeLimit = readInt(dictionary, "heroCampGradeLimit");
    skillLevel = readInt(dictionary, "skillLevel");
    update();
}

void HeroData::setUniqueId(const std::string& uniqueId, int64_t created) {
    id = uniqueId;
    // Zero means no creation time was given, and the one set at construction stays.
    if (created != 0) createdAt = static_cast<int32_t>(created);
}

void HeroData::update() {
    // Without a master the stats keep their former values.
    if (!master) return;
    hp = master->getHP(grade);
    attack = master->getAttackValue(grade);
    moveSpeed = master->getMoveSpeed(grade);
    attackRange = master->AttackRange;
    attackInterval = master->AttackInterval;
    attackRadius = master->AttackRadius;
    scoutRange = master->ScoutRange;
}

float HeroData::atkPerSec() const {
    // A hero that never waits between attacks has no rate to show.
    if (attackInterval == 0) return 0.0f;
    // The interval is in milliseconds: 1500 gives about 0.67 attacks per second.
    return static_cast<float>(1.0 / (attackInterval / 1000.0));
}

int HeroData::damage() const {
    return std::abs(attack);
}

int HeroData::bonusHp() const {
    return hp + (campData ? campData->HpBonus : 0);
}

int HeroData::bonusAtk() const {
    // Each part loses its sign before the sum, so -40 with a bonus of 10 gives 50 and not 30.
    return std::abs(attack) + (campData ? std::abs(campData->AttackValueBonus) : 0);
}

int HeroData::bonusMove() const {
    return moveSpeed + (campData ? campData->MoveSpeedBonus : 0);
}

int HeroData::currentHp() const {
    const int full = bonusHp();
    const KXTimeStamp heal(healingCompleteTime);
    const KXTimeStamp now;
    // A healing time of zero or one already reached means full health.
    if (heal <= KXTimeStamp(0) || now >= heal) return full;
    const int64_t left = (heal.microseconds() - now.microseconds()) / kMicrosPerSecond;
    const double perSecond = (campData ? campData->RecoverySpeed : 0) / 3600.0;
    // Counts back from full by what is still to be recovered. With 1000 full, 360 per hour and 600
    // s left, 0.1 * 600 = 60 is missing and 940 is returned. Without a camp record the rate is 0
    // and the result is full.
    return static_cast<int>(full - left * perSecond);
}

int64_t HeroData::remainingBoostTime() const {
    return secondsUntil(boostTime);
}

int64_t HeroData::remainingRecoveryTime() const {
    return secondsUntil(healingCompleteTime);
}

bool HeroData::canCampUpgrade() const {
    // Being below the limit is not enough: the building data must also hold a record for the
    // camp's next grade.
    return heroCampGrade < heroCampGradeLimit && campData &&
           KXGameParameter::sharedParameter()->getBuildingData(campData->TypeId, campData->Grade + 1);
}

std::string HeroData::attackTypeString() const {
    // A hero without a master takes the default branch and gets an empty string.
    switch (master ? master->AttackType : 0) {
        case 1:
            return KXLocalizedString::get("UI_HERO_STATUS_RANGE_SHORT");
        case 2:
            return KXLocalizedString::get("UI_HERO_STATUS_RANGE_LONG");
        case 3:
            return KXLocalizedString::get("UI_HERO_STATUS_RANGE_AOE");
        default:
            return std::string();
    }
}

std::string HeroData::targetString() const {
    const bool air = master && master->IsAirTarget;
    const bool ground = master && master->IsGroundTarget;
    if (air && ground) return KXLocalizedString::get("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_GROUND_AIR");
    if (air) return KXLocalizedString::get("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_AIR");
    if (ground) return KXLocalizedString::get("UI_TROOPSUPGRADE_CONTENT_TARGETTYPE_GROUND");
    return std::string();
}

std::string HeroData::favoriteString() const {
    return KXLocalizedString::getFavoriteTarget(1);
}

std::string HeroData::moveTypeString() const {
    const bool moves = master && master->MoveType == kMoveTypeYes;
    return KXLocalizedString::get(moves ? "UI_HERO_STATUS_MOVE_TYPE_YES" : "UI_HERO_STATUS_MOVE_TYPE_NO");
}

bool HeroData::compCreatedDate(const HeroData* a, const HeroData* b) {
    return a->createdAt > b->createdAt;
}

bool HeroData::compLv(const HeroData* a, const HeroData* b) {
    return a->grade > b->grade;
}

// Heroes on the map come first; within each group the higher grade leads.
bool HeroData::compIsParty(const HeroData* a, const HeroData* b) {
    if (a->onMap != b->onMap) return a->onMap;
    return a->grade > b->grade;
}

bool HeroData::compRarity(const HeroData* a, const HeroData* b) {
    return masterFirst(a, b, [](const HeroData& hero) { return hero.master->RarityId; });
}

bool HeroData::compTypeID(const HeroData* a, const HeroData* b) {
    return masterFirst(a, b, [](const HeroData& hero) { return hero.typeId; });
}

}  // namespace Tovin
