/*
 * Builds the lab's panel for choosing a research and, while one runs, for showing its time left
 * and ending it early with gems. Grid, plate and finish button are built from the state of the
 * retained KXLab, so a change to that state needs buildInterface again. A tap on a unit goes
 * through the refusals and, if none applies, opens the upgrade panel above this one. The gem path
 * leads from the button through a confirmation to a server request, and gems and lab change only
 * once a valid response arrives.
 */
#include "camp/KXUIResearchLayer.h"

#include <algorithm>

#include "camp/KXLab.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXUICharacterInfoLayer.h"
#include "core/KXApiLab.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;

namespace {

const Color3B kLockedTint{130, 130, 130};
constexpr int kLastUnit = 13;
constexpr float kGridHeight = 296.0f;

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

KXUserStatus* status() {
    return KXUserStatus::sharedStatus();
}

bool isElixirUnit(int type) {
    const auto* first = master()->getCharacterData(type, 1);
    return first && first->TrainingCostType == KXResourceData::kElixir;
}

// The cheap units first, then the elixir units up to the twelfth, then the rest, each group in type order.
std::vector<int> researchOrder() {
    const bool elixir = status()->isUnLockElixir();
    std::vector<int> first;
    std::vector<int> rest;
    for (int type = 1; type <= kLastUnit; ++type) {
        if (!master()->getCharacterData(type, 1)) continue;
        const bool paidInElixir = isElixirUnit(type);
        if (paidInElixir && !elixir) continue;
        // The limit for going first depends on the currency: type 7 goes into first when paid in
        // elixir but into rest when not, and then lands behind an elixir type 12. Both vectors
        // stay in type order because the loop counts upwards.
        const bool early = paidInElixir ? type <= 12 : type <= 5;
        (early ? first : rest).push_back(type);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

}  // namespace

KXUIResearchLayer::KXUIResearchLayer(KXLab* lab) : KXUILayer(kPriority, kDefaultMenuZOrder), m_lab(lab) {
    if (m_lab) m_lab->retain();
}

KXUIResearchLayer::~KXUIResearchLayer() {
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
    if (m_lab) m_lab->release();
}

KXUIResearchLayer* KXUIResearchLayer::create(KXStaticObject* lab) {
    // The cast yields null for a null pointer or a building of another class; init then refuses
    // and create returns null.
    auto* panel = new KXUIResearchLayer(dynamic_cast<KXLab*>(lab));
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool KXUIResearchLayer::init() {
    if (!m_lab || !KXUILayer::init()) return false;
    engine::Sprite* base = KXUtil::sprite("info_base.png");
    base->setPosition(Point(640.0f, 360.0f));
    addChild(base);
    buildInterface();
    if (isResearching()) schedule(schedule_selector(KXUIResearchLayer::update), kUpdateInterval);
    return true;
}

bool KXUIResearchLayer::isResearching() const {
    return m_lab->hasFlag(KXStaticObject::kFlagTraining) && m_lab->getResearchType() != 0;
}

// Time from now to the end of the research, held at 0 once that has passed: an end at 1000 with
// the clock at 1010 gives 0, not -10, so a gem price is never asked for a negative time.
int KXUIResearchLayer::remainingSeconds() const {
    return std::max(0, m_lab->calcResearchTime() - KXTimeStamp());
}

int KXUIResearchLayer::getUnitTypeByMenuIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_unitTypes.size())) return 0;
    return m_unitTypes[static_cast<size_t>(index)];
}

// Can run again on a panel already built: grid, line and plate are removed by tag before being
// replaced, and the default menu is emptied. The unit list must be filled before the grid is made,
// as the grid's indexes are looked up in it.
void KXUIResearchLayer::buildInterface() {
    removeChildByTag(kGridTag, true);
    m_unitTypes = researchOrder();
    const bool elixir = status()->isUnLockElixir();
    m_grid = UnitMenu::createWithTarget(this, static_cast<int>(m_unitTypes.size()), Point(0.0f, kGridHeight));
    m_scrollView = engine::ScrollView::create(engine::Size(elixir ? 959.0f : 895.0f, kGridHeight), m_grid);
    m_scrollView->setDirection(engine::ScrollView::Direction::Horizontal);
    m_scrollView->setContentSize(engine::Size(m_grid->getContentSize().width, kGridHeight));
    m_scrollView->setPosition(Point(200.0f, 244.0f));
    // Lower values get touches first: the grid at -112 comes before the scroll view at -111, and
    // both before the panel's own -110.
    m_grid->setTouchPriority(kPriority - 2);
    if (elixir) {
        m_scrollView->setTouchPriority(kPriority - 1);
        m_scrollView->setTouchEnabled(true);
        m_grid->setClipView(m_scrollView);
    } else {
        // Without the elixir units the grid fits its view: nothing to scroll.
        m_scrollView->setTouchEnabled(false);
    }
    addChild(m_scrollView, 0, kGridTag);
    removeChildByTag(kLineTag, true);
    engine::Node* line = KXUtil::createPlaneLine(1070.0f, Color3B::WHITE);
    line->setPosition(Point(640.0f, 240.0f));
    addChild(line, 0, kLineTag);
    setTitleLabel(KXLocalizedString::get("UI_TROOPSUPGRADE_CONTENT_CHOOSE").c_str(), Point(0.0f, 0.0f), 42.0f);
    // The finish button lives in this menu, so its pointer is cleared along with it before
    // buildPlate may add a new one.
    getDefaultMenu()->removeAllChildrenWithCleanup(true);
    m_finishItem = nullptr;
    buildPlate();
    createQuitMenu();
}

// Gives one grid cell: the unit's icon with the stars of its grade. It is tinted and carries no
// price if the unit cannot be researched now, and stays untinted without a price if the next grade
// has no record. A type with no icon gets an empty node, so the grid has a node in either case.
engine::Node* KXUIResearchLayer::createCharacterMenu(UnitMenuBase* /*menu*/, int index) {
    const int type = getUnitTypeByMenuIndex(index);
    engine::Sprite* icon = KXUtil::createCharacterIcon(type, true);
    if (!icon) return engine::Node::create();
    const int grade = status()->getCharacterGrade(type);
    KXUtil::addGradeStar(icon, grade);
    if (!m_lab->isAbleReserching(type) || isResearching() || master()->isCharacterLocked(type, grade + 1)) {
        icon->setColor(kLockedTint);
        return icon;
    }
    const auto* next = master()->getCharacterData(type, grade + 1);
    if (!next) return icon;
    // Seven-digit costs get the smaller type: 999999 is drawn at 26, 1000000 at 23.
    engine::Sprite* cost = KXUtil::createResourceLabel(next->LabCost, next->LabCost > 999999 ? 23.0f : 26.0f,
                                                       next->LabCostType, Color3B::WHITE);
    cost->setAnchorPoint(Point(0.5f, 0.0f));
    cost->setPosition(Point(icon->getContentSize().width / 2.0f, 0.0f));
    icon->addChild(cost, 5);
    return icon;
}

void KXUIResearchLayer::pushCharacter(UnitMenuBase* /*menu*/, int index) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    if (isResearching()) {
        home->alertMessage(KXLocalizedString::get("UI_TROOPSUPGRADE_RESEARCHING"));
        return;
    }
    const int type = getUnitTypeByMenuIndex(index);
    if (type < 1 || type > kLastUnit) return;
    const int grade = status()->getCharacterGrade(type);
    const char* refusal = nullptr;
    // The first reason that applies is the one shown, so a unit of grade 0 is reported as locked
    // even if the lab's grade is also too low.
    if (grade == 0) {
        refusal = "UI_TROOPSUPGRADE_LOCKED_UNIT";
    } else if (!m_lab->isSatisfyLabGrade(type)) {
        refusal = "UI_TROOPSUPGRADE_CANNOT_RESEARCH";
    } else if (master()->isCharacterLocked(type, grade + 1)) {
        refusal = "UI_TROOPSUPGRADE_STORY_LOCKED_UNIT";
    }
    if (refusal) {
        home->alertMessage(KXLocalizedString::get(refusal));
        return;
    }
    KXUICharaGradeUpLayer* panel = KXUICharaGradeUpLayer::create(type, m_lab);
    if (!panel) return;
    // This panel stays below the upgrade panel, so it is disabled here and enabled again by that
    // panel's finish callback.
    disableLayer();
    panel->setFinishCallback(this, callfuncN_selector(KXUIResearchLayer::reenable));
    home->getUIManager()->pushUILayerRemainParent(panel, true);
}

void KXUIResearchLayer::reenable(engine::Node* /*panel*/) {
    enableLayer();
}

void KXUIResearchLayer::buildPlate() {
    removeChildByTag(kPlateTag, true);
    // The label went with the old plate; null tells update that there is nothing to write to.
    m_timeLabel = nullptr;
    if (!isResearching()) return;
    engine::Node* plate = engine::Node::create();
    addChild(plate, 1, kPlateTag);
    const int type = m_lab->getResearchType();
    engine::Sprite* icon = KXUtil::createCharacterIcon(type, true);
    const float iconWidth = icon ? icon->getContentSize().width : 0.0f;
    if (icon) {
        icon->setPosition(Point(iconWidth / 2.0f + 220.0f, 115.0f));
        plate->addChild(icon);
    }
    engine::MenuItemSprite* finish = KXUtil::createGemMenu(KXUtil::calcGemForConstructionTime(remainingSeconds()), this,
                                                           menu_selector(KXUIResearchLayer::pushFinishUsingGem));
    finish->setPosition(Point(980.0f, 100.0f));
    addItemToDefaultMenu(finish, 0);
    m_finishItem = finish;
    // Text starts 50 to the right of the icon: with a width of 120 the icon spans 220 to 340 and
    // the text begins at 390. Without an icon it begins at 270.
    const float x = iconWidth + 270.0f;
    const auto addText = [plate](const std::string& text, float size, float left, float y) {
        engine::LabelTTF* label = KXUtil::createLabel(text, size);
        label->setAnchorPoint(Point(0.0f, 1.0f));
        label->setPosition(Point(left, y));
        plate->addChild(label);
        return label;
    };
    addText(KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_UPGRADING"), 24.0f, x, 222.0f);
    addText(KXLocalizedString::getUnitNameByID(type), 40.0f, x + 15.0f, 192.0f);
    addText(KXLocalizedString::get("UI_TROOPSUPGRADE_LABEL_TOTAL_TIME"), 24.0f, x, 115.0f);
    m_timeLabel = addText(KXTimeStamp::formatTimeWithTimeStamp(m_lab->calcResearchTime(), 3), 32.0f, x + 15.0f, 80.0f);
}

void KXUIResearchLayer::update(float /*dt*/) {
    if (m_timeLabel && m_lab->getResearchType() != 0 && isResearching()) {
        m_timeLabel->setString(KXTimeStamp::formatTimeWithTimeStamp(m_lab->calcResearchTime(), 3));
        return;
    }
    unscheduleAllSelectors();
}

void KXUIResearchLayer::pushFinishUsingGem(engine::Ref* /*sender*/) {
    if (!isResearching()) return;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    if (status()->getGem() < KXUtil::calcGemForConstructionTime(remainingSeconds())) {
        home->openNeedGemPopup();
        return;
    }
    KXMessageLayer* popup =
        KXMessageLayer::create("", KXLocalizedString::get("UI_SPEEDUP_TITLE_UPGRADE").c_str(), "message_base.png");
    popup->setOKCancelCallback(this, callfuncN_selector(KXUIResearchLayer::confirmOKToFinishUsingGem), nullptr);
    home->getUIManager()->pushUILayerRemainParent(popup, true);
}

void KXUIResearchLayer::confirmOKToFinishUsingGem(engine::Node* /*popup*/) {
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
    KXApiLab::completeUsingGem(
        m_lab->getTileID(), this,
        static_cast<KXApi::SEL_ApiResponse>(&KXUIResearchLayer::receiveSResponseForFinishResearch));
    // Kept so that the destructor can drop the request; read right after sending, while the
    // current sequence is still this request's.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUIResearchLayer::receiveSResponseForFinishResearch(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    // Cleared first, as the request is answered whatever the outcome; a failed one leaves gems and
    // lab untouched.
    m_requestSequence = 0;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!response || !KXApi::isValidSyncResponse(response)) {
        if (home) home->stopConnect();
        return;
    }
    // The price is that of the time left now, not of when the plate was built.
    status()->consumeResource(KXResourceData::kGem, KXUtil::calcGemForConstructionTime(remainingSeconds()));
    // Comes after the gems are taken, because their price is worked out from the lab's end time,
    // and before buildInterface, which reads the lab's state again.
    m_lab->instantResearch();
    unscheduleAllSelectors();
    buildInterface();
    if (home) home->stopConnect();
}
