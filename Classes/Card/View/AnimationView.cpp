/*
 * Runs the draw as a chain of layout timelines in which the callback of one stage starts the next.
 * startAnimation stores the list and runs the book timeline, onBookOpenCallback turns the pages
 * and starts the flash, finishFlashTimelineCallback fills the card views and starts the cut-in,
 * and finishCutInCardTimelineCallback ends the draw or goes round again. m_nextIndex is the state
 * these steps share: it always points at the next card to show. The card list is borrowed, so it
 * must stay alive and unchanged until the last cut-in.
 */
#include "Card/View/AnimationView.h"

#include "Card/CardController.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/CardView.h"
#include "core/KXApi.h"
#include "core/KXAudioEngine.h"
#include "core/KXCardListData.h"
#include "engine/action/Animate.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Animation.h"
#include "engine/ui/MenuItem.h"
#include "shell/EffectManager.h"
#include "shell/KXRootScene.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

// The middle of a 1280 x 720 screen, where each flash effect is placed.
const Point kScreenCentre(640.0f, 360.0f);

// Swaps only the displayed frame, taken from a temporary sprite, so the target keeps its position,
// scale and children. When the picture can't be made into a sprite, the target keeps its old look.
void setImage(engine::Sprite* sprite, const char* image) {
    if (!sprite) return;
    engine::Sprite* source = KXUtil::sprite(image);
    if (source) sprite->setDisplayFrame(source->displayFrame());
}

}  // namespace

// Covers a page animation that is still held when the view is destroyed. onExit clears the pointer
// after its own release, so the two never release the same reference twice.
AnimationView::~AnimationView() {
    if (m_pageAnimation) m_pageAnimation->release();
}

// Names meant for another target are refused. For this view the tables are tried in order and the
// first one that takes the name ends the search, so a new layout member needs a row in the table
// of its type.
bool AnimationView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<CardView> cards[] = {{"cardView", &m_cardView}};
    const KXLayoutMember<CardDetailsView> details[] = {{"cardDetailsView", &m_cardDetailsView}};
    const KXLayoutMember<engine::Sprite> sprites[] = {
        {"rareCaptionSprite", &m_rareCaptionSprite},         {"magicCircleSprite", &m_magicCircleSprite},
        {"circleLightSprite", &m_circleLightSprite},         {"backgroundSprite", &m_backgroundSprite},
        {"backgroundCoverSprite", &m_backgroundCoverSprite},
    };
    const KXLayoutMember<engine::MenuItemImage> items[] = {{"closeMenu", &m_closeMenu}};
    return KX_BIND_LAYOUT_TABLE(cards, memberName, node) || KX_BIND_LAYOUT_TABLE(details, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(sprites, memberName, node) || KX_BIND_LAYOUT_TABLE(items, memberName, node);
}

// These strings are the link between the layout's timelines and the stages of the draw. A callback
// renamed here but not in the layout would no longer be found, and the chain would stop at that
// stage.
engine::SEL_CallFuncN AnimationView::onResolveCallFuncSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "onBookOpenCallback") return callfuncN_selector(AnimationView::onBookOpenCallback);
    if (name == "finishFlashTimelineCallback") return callfuncN_selector(AnimationView::finishFlashTimelineCallback);
    if (name == "finishCutInCardTimelineCallback") {
        return callfuncN_selector(AnimationView::finishCutInCardTimelineCallback);
    }
    if (name == "playEntranceSound") return callfuncN_selector(AnimationView::playEntranceSound);
    if (name == "playGetSound") return callfuncN_selector(AnimationView::playGetSound);
    return nullptr;
}

// The back key waits while the draw plays.
void AnimationView::onEnter() {
    KXUICardLayer::onEnter();
    if (KXRootScene* scene = KXRootScene::of(this)) {
        scene->pushAppFlag(KXRootScene::kAppFlagModal);
        // Remembers that a flag was really pushed, so that onExit pops one only in that case and
        // leaves the flags of other screens alone when no root scene was found.
        m_flagRaised = true;
    }
}

void AnimationView::onExit() {
    if (m_flagRaised) {
        if (KXRootScene* scene = KXRootScene::of(this)) scene->popAppFlag();
        m_flagRaised = false;
    }
    // Clearing the pointer after the release matters twice: the destructor won't release again,
    // and a late onBookOpenCallback finds null and skips the page turning.
    if (m_pageAnimation) {
        m_pageAnimation->release();
        m_pageAnimation = nullptr;
    }
    if (Tovin::CardController* controller = getCardController()) controller->setViewEnable(true);
    KXUICardLayer::onExit();
}

void AnimationView::runTimeline(const char* name) {
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(this)) {
        timelines->runTimeline(name);
    }
}

void AnimationView::startAnimation(int apiType, int gachaType,
                                   const std::vector<Tovin::CardManager::CardData*>& cards) {
    m_apiType = apiType;
    m_gachaType = gachaType;
    // Only the address is kept. A temporary vector passed here would be gone by the time the first
    // timeline callback reads it.
    m_cards = &cards;
    m_nextIndex = 0;
    engine::Log::info("card: draw animation of %d card%s", static_cast<int>(cards.size()),
                      cards.size() == 1 ? "" : "s");
    // With no card there is nothing to cut in, so control goes back at once with the caller's
    // apiType and no timeline is started.
    if (cards.empty()) {
        engine::Log::info("card: draw animation ended");
        if (Tovin::CardController* controller = getCardController()) controller->endAnimation(apiType);
        return;
    }
    if (isPremiumLook()) {
        // The premium picture is added as a child at the middle of the background, for example at
        // (50, 30) in a sprite of 100 x 60. Scaling the background then enlarges the child with
        // it.
        if (m_backgroundSprite) {
            engine::Sprite* back = KXUtil::sprite("premium_back.png");
            back->setPosition(Point(m_backgroundSprite->getContentSize().width / 2.0f,
                                    m_backgroundSprite->getContentSize().height / 2.0f));
            m_backgroundSprite->addChild(back);
            m_backgroundSprite->setScale(kPremiumScale);
        }
        setImage(m_backgroundCoverSprite, "premium_back.png");
        if (m_backgroundCoverSprite) m_backgroundCoverSprite->setScale(kPremiumScale);
        setImage(m_magicCircleSprite, "magic_circle_yellow.png");
        if (m_magicCircleSprite) m_magicCircleSprite->setScale(kPremiumScale);
        setImage(m_circleLightSprite, "magic_circle_yellow_light.png");
        if (m_circleLightSprite) m_circleLightSprite->setScale(kPremiumScale);
    }
    // Collects page1.png to page11.png in order. A page without a picture is skipped, which
    // shortens the animation; with all eleven at 0.15 seconds each it lasts 1.65 seconds.
    std::vector<engine::SpriteFrame*> frames;
    for (int page = 1; page <= kPageCount; ++page) {
        engine::Sprite* sprite = KXUtil::sprite(KXStringBuffer<32>("page%d.png", page));
        if (sprite && sprite->displayFrame()) frames.push_back(sprite->displayFrame());
    }
    // Drops the animation of an earlier start before the pointer is replaced. The new one is
    // retained because it is first used later, when the book timeline calls back.
    if (m_pageAnimation) m_pageAnimation->release();
    m_pageAnimation = engine::Animation::createWithSpriteFrames(frames, kPageDelay);
    m_pageAnimation->setRestoreOriginalFrame(true);
    m_pageAnimation->retain();
    runTimeline("BookOpenTimeline");
}

void AnimationView::onBookOpenCallback(engine::Node*) {
    // The book sprite starts without a picture and gets its pages from the animation. As the
    // animation restores the original frame, the last page doesn't stay on screen. The flash
    // timeline starts right away, alongside the page turning.
    engine::Sprite* book = engine::Sprite::create();
    book->setPosition(Point::ZERO);
    book->setAnchorPoint(Point::ZERO);
    book->setScale(kPageScale);
    addChild(book);
    if (m_pageAnimation) book->runAction(engine::Animate::create(m_pageAnimation));
    runTimeline("FlashTimeline");
}

void AnimationView::showCaption(int rarity) {
    if (!m_rareCaptionSprite) return;
    // Rarities 3 and 4 share one caption and 5 has its own. Rarity 1, or the 0 passed for a card
    // without a master record, hides the sprite, so the caption of the previous card can't linger.
    const char* caption = rarity == 3 || rarity == 4 ? "RareGet_ja.png" : rarity == 5 ? "SRareGet_ja.png" : nullptr;
    m_rareCaptionSprite->setVisible(caption != nullptr);
    if (caption) setImage(m_rareCaptionSprite, caption);
}

void AnimationView::finishFlashTimelineCallback(engine::Node*) {
    // Guards against a callback that arrives before startAnimation or after the last card.
    if (!m_cards || m_nextIndex >= m_cards->size()) return;
    const Tovin::CardManager::CardData* card = (*m_cards)[m_nextIndex];
    showCaption(card && card->cardListData ? card->cardListData->Rarity : 0);
    if (m_cardView) m_cardView->setCardData(card);
    if (m_cardDetailsView) {
        // setCardData stores the card and sets only a few texts; reloadView fills in the level,
        // experience and parameters, so it has to come second.
        m_cardDetailsView->setCardData(card);
        m_cardDetailsView->reloadView();
    }
    runTimeline("CutInCardTimeline");
    engine::Node* effect = Tovin::EffectManager::Instance()->createEffect(
        isPremiumLook() ? "Lottery_flash_premium" : "Lottery_flash", false);
    if (effect) {
        effect->setPosition(kScreenCentre);
        addChild(effect);
        m_flashEffect = effect;
    }
    // Advances once the card is on show, so the cut-in callback can compare the index with the
    // list size to see whether cards remain.
    ++m_nextIndex;
}

void AnimationView::finishCutInCardTimelineCallback(engine::Node*) {
    // A single draw ends on its details, and the controller is not called from here.
    if (m_gachaType == kNormalGacha || m_gachaType == kPremiumGacha) {
        runTimeline("FadeInDetailTimeline");
        engine::Log::info("card: draw animation ended");
        return;
    }
    // Later cards go straight to the next cut-in without replaying the book or the flash timeline.
    // With three cards the index is 1, 2 and 3 after the successive cut-ins, and at 3 the list is
    // used up and the controller takes over.
    if (m_cards && m_nextIndex < m_cards->size()) {
        finishFlashTimelineCallback(nullptr);
        return;
    }
    engine::Log::info("card: draw animation ended");
    if (Tovin::CardController* controller = getCardController()) {
        controller->endAnimation(KXApi::kCardSequencePremiumLot);
    }
}

// Reached by name through onResolveCallFuncSelector, as is playGetSound, so the layout sets the
// moment of the sound.
void AnimationView::playEntranceSound(engine::Node*) {
    KXAudioEngine::sharedEngine()->playEffect("Lottery_Entrance");
}

void AnimationView::playGetSound(engine::Node*) {
    KXAudioEngine::sharedEngine()->playEffect("Lottery_Get");
}
