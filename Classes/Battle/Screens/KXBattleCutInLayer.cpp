/*
 * Plays the cut-in of a card or hero skill over the battle and then removes itself. setCardType()
 * or setHeroSkill() puts in the picture and name, then starts sound, timeline and end timer
 * through play(). The layout must be bound before that, or there is nothing to fill. The timer and
 * a tap both end in finishEffect(), and only the card cut-in shakes its background.
 */
#include "Battle/Screens/KXBattleCutInLayer.h"

#include <random>

#include "Battle/View/KXBattleUnitView.h"
#include "Card/CardUtil.h"
#include "core/KXAudioEngine.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroData.h"
#include "core/KXHeroSkillData.h"
#include "core/KXLocalizedString.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/node/Sprite.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

namespace {

constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;

// The jitter is only for the eye: it must never draw from the battle's generator, whose sequence the record
// replays.
std::minstd_rand& jitterRandom() {
    // Shared by all cut-ins and seeded by default, so the shaking follows the same sequence in
    // each run of the program.
    static std::minstd_rand generator;
    return generator;
}

// The window offset along one axis; a background no larger than the screen on that axis stays put.
float jitter(float scaled, float design) {
    // A background scaled to 1400 on a 1280 screen has 120 to spare and gives an offset from 0
    // down to -119. The early return also keeps the remainder below from dividing by zero.
    const int spare = static_cast<int>(scaled - design);
    if (spare <= 0) return 0.0f;
    return -static_cast<float>(static_cast<int>(jitterRandom()() % static_cast<unsigned>(spare)));
}

}  // namespace

KXBattleCutInLayer::~KXBattleCutInLayer() {
    if (m_releaseTextures) engine::TextureCache::getInstance()->removeUnusedTextures();
}

bool KXBattleCutInLayer::init() {
    if (!KXUILayer::init()) return false;
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

bool KXBattleCutInLayer::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "backgroundSprite") return KX_BIND_LAYOUT_MEMBER(m_backgroundSprite, node);
    if (memberName == "cardSprite") return KX_BIND_LAYOUT_MEMBER(m_cardSprite, node);
    if (memberName == "nameLabel") return KX_BIND_LAYOUT_MEMBER(m_nameLabel, node);
    return false;
}

bool KXBattleCutInLayer::onTouchBegan(engine::Touch*) {
    // Claims the touch, so that its end reaches onTouchEnded().
    return true;
}

void KXBattleCutInLayer::onTouchEnded(engine::Touch*) {
    finishEffect(0.0f);
}

void KXBattleCutInLayer::setCardType(int cardTypeId) {
    const KXCardListData* card = KXGameParameter::sharedParameter()->getCardListData(cardTypeId);
    const std::string picture = Tovin::CardUtil::getCardImageName(card);
    if (!picture.empty() && m_cardSprite != nullptr) {
        KXUtil::replaceSprite(picture.c_str(), m_cardSprite);
        const int rarity = Tovin::CardUtil::getFrameRarity(card->Rarity);
        engine::Sprite* frame = KXUtil::sprite(KXStringBuffer<32>("Card%dFrame.png", rarity).c_str());
        engine::Sprite* back = KXUtil::sprite(KXStringBuffer<32>("Card%dBack.png", rarity).c_str());
        // With the anchor in the corner, frame and back line up with the picture's lower left; z 1
        // puts the frame before it and z -1 the back behind it.
        frame->setAnchorPoint(engine::Point(0.0f, 0.0f));
        back->setAnchorPoint(engine::Point(0.0f, 0.0f));
        m_cardSprite->addChild(frame, 1);
        m_cardSprite->addChild(back, -1);
    }
    if (card != nullptr && m_nameLabel != nullptr)
        m_nameLabel->setString(KXLocalizedString::getCardNameByID(cardTypeId));
    startCardCutin();
}

void KXBattleCutInLayer::setHeroSkill(int heroTypeId) {
    const KXHeroData* hero = KXHeroData::getData(heroTypeId);
    const KXHeroSkillData* skill = hero != nullptr ? KXHeroSkillData::getData(hero->SkillId) : nullptr;
    // The hero's name becomes part of a file name, so it is used only after isSafeName() accepts
    // it. Otherwise picture and label stay as the layout made them, and the cut-in still plays.
    if (skill != nullptr && KXBattleUnitView::isSafeName(hero->Name)) {
        const std::string cutIn = hero->Name + "_cutin.webp";
        if (m_cardSprite != nullptr) {
            // A hero without a cut-in picture of its own is shown with its ordinary image.
            if (engine::FileUtils::getInstance()->isFileExist(cutIn)) {
                KXUtil::replaceSprite(cutIn.c_str(), m_cardSprite);
            } else {
                KXUtil::replaceSprite(KXUtil::getImageName(hero->Name.c_str()).c_str(), m_cardSprite);
            }
        }
        if (m_nameLabel != nullptr) m_nameLabel->setString(KXLocalizedString::getHeroSkillNameByID(skill->getId()));
    }
    startHeroSkillCutin();
}

void KXBattleCutInLayer::play(float seconds) {
    KXAudioEngine::sharedEngine()->playEffect("Magic_Release");
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(this)) {
        timelines->runTimeline(kTimeline);
    }
    // The end depends on this timer and not on the timeline, so a layout without timelines is
    // removed as well.
    scheduleOnce(schedule_selector(KXBattleCutInLayer::finishEffect), seconds);
}

void KXBattleCutInLayer::startCardCutin() {
    schedule(schedule_selector(KXBattleCutInLayer::moveBackground));
    play(kCardSeconds);
}

void KXBattleCutInLayer::startHeroSkillCutin() {
    play(kHeroSkillSeconds);
}

void KXBattleCutInLayer::moveBackground(float) {
    if (m_backgroundSprite == nullptr) return;
    const engine::Size size = m_backgroundSprite->getContentSize();
    // The scaled size is what covers the screen, so the room to shake is measured with it.
    const float width = size.width * m_backgroundSprite->getScaleX();
    const float height = size.height * m_backgroundSprite->getScaleY();
    const float x = jitter(width, kDesignWidth);
    const float y = jitter(height, kDesignHeight);
    m_backgroundSprite->setPosition(engine::Point(x, y));
}

// A tap and the timer can both end the overlay; only the first one removes it.
void KXBattleCutInLayer::finishEffect(float) {
    if (m_finished) return;
    m_finished = true;
    // After a tap the end timer is still pending, and for a card the shaking too; both stop here.
    unscheduleAllSelectors();
    // Removal may drop the last reference and destroy the layer in the middle of this method. The
    // extra one holds it until release(), after which no member may be used.
    retain();
    removeFromParentAndCleanup(true);
    release();
}
