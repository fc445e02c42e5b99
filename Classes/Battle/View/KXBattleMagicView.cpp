/*
 * Plays the effects and sounds of a cast magic card at the view's place on the field. startEffect
 * takes size and duration from castLook, which asks timedSeconds for the length and, for a double
 * card, looks up both halves in the shared game parameters. On later turns playHitEffect has the
 * first say, and the healing burst follows only when the card names no hit effect. Card, magic
 * record and level are read through the battle unit on demand.
 */
#include "Battle/View/KXBattleMagicView.h"

#include "Battle/Sim/KXBattleMagic.h"
#include "core/KXAudioEngine.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXMagicCardData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "shell/EffectManager.h"

namespace {

constexpr int kAreaTarget = 4;
constexpr int kPointTarget = 1;
constexpr int kDoubleCard = 777;
constexpr int kGrowsWithLevel = 2;
constexpr int kUnitCard = 1;

bool isTimed(const KXMagicCardData& magic) {
    const int type = magic.DurationType;
    return magic.TargetType == kAreaTarget && (type == 2 || type == 4 || type == 5);
}

bool hasArea(const KXMagicCardData& magic) {
    return magic.TargetType == kAreaTarget || magic.TargetType == kPointTarget;
}

struct Half {
    const KXMagicCardData* magic = nullptr;
    int maxLevel = 1;
};

// An unknown card gives the default Half, with a null record and maximum level 1, so castLook
// tests the record before using it.
Half halfOf(int cardId) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    const KXCardListData* card = parameter->getCardListData(cardId);
    if (card == nullptr) return {};
    return {parameter->getMagicCardData(card->MagicTypeId), card->DefaultMaxLevel};
}

}  // namespace

KXBattleMagicView* KXBattleMagicView::create(KXBattleMagic& magic) {
    // The caller receives an autoreleased view on which initView has not run yet.
    auto* view = new KXBattleMagicView(magic, kStaticObject);
    view->autorelease();
    return view;
}

KXBattleMagic& KXBattleMagicView::magic() const {
    return static_cast<KXBattleMagic&>(*m_unit);
}

// A one-level card (maximum level 1) keeps its base time instead of dividing by zero.
float KXBattleMagicView::timedSeconds(const KXMagicCardData& magic, int level, int maxLevel) {
    if (!isTimed(magic)) return 0.0f;
    int value = magic.DurationValue1Base;
    if (magic.GrowType == kGrowsWithLevel && maxLevel > 1) {
        // Level 1 gives the base value and the top level the maximum. With base 10000, maximum
        // 20000 and level 3 of 5, the share is 0.5 and the card lasts 15 seconds.
        const float share = static_cast<float>(level - 1) / static_cast<float>(maxLevel - 1);
        value = static_cast<int>(static_cast<float>(magic.DurationValue1Base) +
                                 share * static_cast<float>(magic.DurationValue1Max - magic.DurationValue1Base));
    }
    return static_cast<float>(value) / 1000.0f;
}

KXBattleMagicView::CastLook KXBattleMagicView::castLook(const KXMagicCardData& magic, int level, int maxLevel) {
    // A double card keeps the card ids of its halves in the two target values, so they must not be
    // read as sizes here.
    if (magic.TargetType != kDoubleCard) return {magic.TargetValue1 * 2, timedSeconds(magic, level, maxLevel)};
    const Half first = halfOf(magic.TargetValue1);
    const Half second = halfOf(magic.TargetValue2);
    CastLook look;
    if (first.magic != nullptr && hasArea(*first.magic)) {
        look.size = first.magic->TargetValue1 * 2;
    } else if (second.magic != nullptr && hasArea(*second.magic)) {
        look.size = second.magic->TargetValue2 * 2;
    }
    // Size and time are chosen separately: a first half with a point target supplies the size,
    // while a timed second half still supplies the seconds.
    if (first.magic != nullptr && isTimed(*first.magic)) {
        look.seconds = timedSeconds(*first.magic, level, first.maxLevel);
    } else if (second.magic != nullptr) {
        look.seconds = timedSeconds(*second.magic, level, second.maxLevel);
    }
    return look;
}

bool KXBattleMagicView::initView() {
    if (!KXMapObject::init(m_unit->getUnitType(), 1)) return false;
    return setProperSprite();
}

void KXBattleMagicView::startEffect() {
    const KXCardListData& card = magic().getCard();
    const std::string name = Tovin::EffectManager::Instance()->magicEffectByImg(card.Img);
    if (name.empty() || !isSafeName(name)) return;
    const CastLook look = castLook(magic().getMagic(), magic().getLevel(), card.DefaultMaxLevel);
    Tovin::EffectManager::Instance()->effectWithPosition(name, getIconCenter(), look.size, 0.0f, look.seconds);
    KXAudioEngine::sharedEngine()->playEffect(name);
}

void KXBattleMagicView::startEffect(KXBattleUnit*) {}

// The result tells whether the card names a hit effect, not whether one was drawn: a name that
// isSafeName rejects still returns true and so keeps durationEffect from showing the healing
// burst.
bool KXBattleMagicView::playHitEffect() {
    const std::string& hit = magic().getCard().Hit;
    if (hit.empty()) return false;
    if (isSafeName(hit)) Tovin::EffectManager::Instance()->effectWithPosition(hit, getIconCenter(), 1, 0.0f, 0.0f);
    return true;
}

void KXBattleMagicView::durationEffect(KXBattleUnit*) {
    playHitEffect();
}

void KXBattleMagicView::durationEffect() {
    if (playHitEffect()) return;
    const KXMagicCardData& record = magic().getMagic();
    if (record.EffectValue1Base >= 0 || record.CardType != kUnitCard || getChildByTag(kHealBurstTag) != nullptr) {
        return;
    }
    // One burst a second however many turns the healing lasts.
    engine::Node* pause = engine::Node::create();
    // The empty node serves as a timer: while it is a child under this tag, further calls return
    // early, and after one second it removes itself.
    addChild(pause, 0, kHealBurstTag);
    pause->runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), engine::RemoveSelf::create()}));
    Tovin::EffectManager::Instance()->effectWithPosition("Heal_Hit", getPosition(), record.TargetValue1 * 2, 0.0f,
                                                         0.0f);
    KXAudioEngine::sharedEngine()->playEffect("Elf_Attack");
}
