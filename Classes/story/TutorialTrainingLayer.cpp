/*
 * Runs the training step: the page adds nine units to the shared user status, lets one more be
 * queued, finishes it on request and then closes the panel. Texts and arrow follow m_part, which
 * goes from 1 to 2 when the tutorial is attached and to 3 when a unit is queued. The switcher puts
 * this page first and refuses to close until the status holds ten units; a successful close sends
 * one event to the tutorial. setTutorial has to reach the page before queueing for the texts to
 * advance.
 */
#include "story/TutorialTrainingLayer.h"

#include <algorithm>
#include <cstdio>

#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXUtil.h"
#include "story/KXTutorial.h"

namespace {

constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";
constexpr int kSpeechBoxPart = 2;
constexpr int kQueuedPart = 3;

KXUserStatus* status() {
    return KXUserStatus::sharedStatus();
}

// The screen the panel stack hangs on, null outside one.
KXMainGameLayer* homeOf(engine::Node* node) {
    // Starts at the node itself and climbs through the parents until one is the home layer.
    for (; node; node = node->getParent()) {
        if (auto* home = dynamic_cast<KXMainGameLayer*>(node)) return home;
    }
    return nullptr;
}

}  // namespace

// --- Page

TutorialTrainingLayer* TutorialTrainingLayer::create(KXMercenaryCenter* building, KXUITrainingSwitchLayer* switcher) {
    auto* page = new TutorialTrainingLayer(building, switcher);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool TutorialTrainingLayer::hasTrainedEnough() {
    return status()->getCharacterCount(kUnitType) >= kUnitsToClose;
}

bool TutorialTrainingLayer::init() {
    if (!KXUITrainingLayer::init()) return false;
    // Goes straight into the shared status, once for each page initialised. With 9 given, one
    // trained unit reaches the 10 that hasTrainedEnough asks for.
    for (int i = 0; i < kGivenUnits; ++i) status()->addCharacter(kUnitType);
    pointAt(getUnitCell());
    return true;
}

KXIndicator* TutorialTrainingLayer::getArrow() const {
    return dynamic_cast<KXIndicator*>(getChildByTag(kArrowTag));
}

// Beside what it points at, wherever the page's layout puts that.
void TutorialTrainingLayer::pointAt(const engine::Node* target) {
    KXIndicator* arrow = getArrow();
    // One arrow serves the whole page: it is found again by its tag, and made on the first call
    // alone.
    if (!arrow) {
        arrow = KXIndicator::createWithFileName(kArrowImage, KXIndicator::kDown);
        if (!arrow) return;
        addChild(arrow, kArrowZOrder, kArrowTag);
    }
    // A null target, such as a unit cell that was not found, hides the arrow instead of leaving it
    // at its old place.
    arrow->setVisible(target != nullptr);
    if (!target) return;
    arrow->setDirection(KXIndicator::kDown);
    const engine::Point touch = arrow->placeBeside(target);
    arrow->run();
    // The trace names where a finger would touch what the arrow points at.
    engine::Log::info("tutorial: arrow at %d,%d", static_cast<int>(touch.x), static_cast<int>(touch.y));
}

const engine::Node* TutorialTrainingLayer::getUnitCell() const {
    for (int index = 0; index < getUnitGrid()->getIconCount(); ++index) {
        if (getUnitTypeByMenuIndex(index) == kUnitType) return getUnitGrid()->getMenuSprite(index);
    }
    return nullptr;
}

void TutorialTrainingLayer::setTutorial(KXTutorial* tutorial) {
    if (!tutorial || tutorial->isEnded()) return;
    m_state = tutorial->getStep().tutorialState;
    m_image = tutorial->getStep().tutorialImage;
    // updateText counts up before it looks up texts, so starting at 1 makes part 2 the first one
    // shown here.
    m_part = 1;
    pointAt(getUnitCell());
    updateText();
}

void TutorialTrainingLayer::updateText() {
    ++m_part;
    removeSpeechBox();
    const std::vector<KXText::TextSource> sources = KXTutorial::stepTexts(m_state, m_part, m_image);
    m_speechBox = sources.empty() ? nullptr : KXText::createWithSources(sources);
    // A part without texts counts as already read. Ending it at once keeps the arrow moving on, as
    // no box will report the end later.
    if (!m_speechBox) {
        showTextEnded(nullptr);
        return;
    }
    m_speechBox->setDelegate(this);
    addChild(m_speechBox, kSpeechBoxZOrder);
}

void TutorialTrainingLayer::removeSpeechBox() {
    if (!m_speechBox) return;
    // Cleared before the removal so that the box cannot call back into the page while it is being
    // taken down.
    m_speechBox->setDelegate(nullptr);
    m_speechBox->removeFromParentAndCleanup(true);
    m_speechBox = nullptr;
}

void TutorialTrainingLayer::showTextEnded(KXText* /*speechBox*/) {
    removeSpeechBox();
    // The finish button matters only once a unit is queued, which is part 3; the end of part 2
    // leaves the arrow on the unit cell.
    if (m_part == kQueuedPart) pointAt(getFinishItem());
}

bool TutorialTrainingLayer::isAffordable(int type) const {
    // A grade below 1 is looked up as grade 1, so a unit the player has no grade for still finds a
    // record.
    const auto* record =
        KXGameParameter::sharedParameter()->getCharacterData(type, std::max(1, status()->getCharacterGrade(type)));
    if (!record || !getBuilding()->isAbleTraining(type)) return false;
    // Units in training take room as well as housed ones. With 9 housed, none in training and a
    // cost of 1, the maximum must be at least 10.
    return status()->getHousingSizeMAX() >=
           status()->getAllTraining() + status()->getHousingSize() + record->HousingCost;
}

bool TutorialTrainingLayer::queueOnce(int type) {
    if (m_queued || !isAffordable(type)) return false;
    addTraining(type);
    // An empty queue means the unit was not taken. Leaving m_queued false then lets the player try
    // again.
    if (getBuilding()->isQueueEmpty()) return false;
    m_queued = true;
    // Needs m_queued set first, since the label's count depends on it.
    updateCampCapacity();
    // Hidden before updateText, which may point at the finish button at once when the next part
    // has no texts; the other order would hide that arrow again.
    if (KXIndicator* arrow = getArrow()) arrow->setVisible(false);
    engine::Log::info("tutorial: unit %d queued", type);
    // m_part is still 0 when no running tutorial was attached, and then there is no step whose
    // texts could advance.
    if (m_part >= kSpeechBoxPart) updateText();
    return true;
}

void TutorialTrainingLayer::pushCharacter(UnitMenuBase* menu, int index) {
    if (menu == getQueueGrid()) return;
    queueOnce(getUnitTypeByMenuIndex(index));
}

bool TutorialTrainingLayer::longTouch(UnitMenuBase* menu) {
    if (menu == getQueueGrid()) return false;
    queueOnce(getUnitTypeByMenuIndex(menu->getSelectedIndex()));
    // A held touch queues at most one unit, and both paths answer false.
    return false;
}

engine::MenuItemSprite* TutorialTrainingLayer::createFinishItem() {
    engine::MenuItemSprite* item =
        KXUtil::menuItemImage("button_green.png", this, menu_selector(TutorialTrainingLayer::pushFinishUsingGem));
    engine::LabelTTF* label = KXUtil::createLabel(KXLocalizedString::get("UI_SELECTITEM_BUTTON_SPEEDUP"), 40.0f);
    label->setPosition(KXUtil::calcPositionInNode(item, 0.5f));
    item->addChild(label, 1, kButtonLabelTag);
    return item;
}

void TutorialTrainingLayer::pushFinishUsingGem(engine::Ref* /*sender*/) {
    // An empty queue or missing room leaves everything as it is, so the button can be pressed
    // again later.
    if (getBuilding()->isQueueEmpty() || !hasRoomForQueue()) return;
    getBuilding()->instantTraining();
    // The page is rebuilt from the emptied queue before closeWhenTrained may take the panel away.
    buildPlate();
    closeWhenTrained();
}

void TutorialTrainingLayer::closeWhenTrained() {
    if (!hasTrainedEnough()) return;
    if (KXIndicator* arrow = getArrow()) arrow->setVisible(false);
    if (KXMainGameLayer* home = homeOf(this)) home->showMessage(KXLocalizedString::get("UI_TRAIN_CONTENT_FINISH"));
    // The button's own page goes with the switcher; it lives until the frame ends.
    retain();
    autorelease();
    if (getSwitcher()) getSwitcher()->quitLayer();
}

void TutorialTrainingLayer::updateCampCapacity() {
    char text[32];
    // A queued unit is counted as if it had arrived: the label reads 10 / 10 from then on. Before
    // that it shows the housing in use, for example 9 / 10.
    std::snprintf(text, sizeof text, "%d / %d", m_queued ? kUnitsToClose : getBuilding()->getHousingSize(),
                  kUnitsToClose);
    getCapacityLabel()->setString(text);
}

// --- Switcher

TutorialTrainingSwitchLayer* TutorialTrainingSwitchLayer::create(KXMercenaryCenter* building) {
    auto* switcher = new TutorialTrainingSwitchLayer();
    if (!switcher->init(building)) {
        delete switcher;
        return nullptr;
    }
    switcher->autorelease();
    return switcher;
}

KXUITrainingLayer* TutorialTrainingSwitchLayer::createPage(KXMercenaryCenter* building, bool first) {
    // Pages after the first belong to other buildings and stay ordinary, so the nine units are not
    // given again for them.
    if (!first) return KXUITrainingSwitchLayer::createPage(building, first);
    return TutorialTrainingLayer::create(building, this);
}

TutorialTrainingLayer* TutorialTrainingSwitchLayer::getTutorialPage() const {
    // The cast also yields null when the front page is an ordinary one.
    return getPages().empty() ? nullptr : dynamic_cast<TutorialTrainingLayer*>(getPages().front());
}

void TutorialTrainingSwitchLayer::setTutorial(KXTutorial* tutorial) {
    if (TutorialTrainingLayer* page = getTutorialPage()) page->setTutorial(tutorial);
}

void TutorialTrainingSwitchLayer::quitLayer() {
    // Too few units make this a no-op that can be repeated; m_closed is set only on a real close,
    // so the event goes out once.
    if (m_closed || !TutorialTrainingLayer::hasTrainedEnough()) return;
    m_closed = true;
    // Holds the switcher through the base close, which may release it, until the event has been
    // sent.
    retain();
    KXUITrainingSwitchLayer::quitLayer();
    KXTutorial::notify(KXTutorial::kEventTrainingClosed);
    release();
}
