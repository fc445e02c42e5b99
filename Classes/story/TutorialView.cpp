/*
 * Sets up a home screen around the tutorial camp and turns four of its buttons into tutorial
 * events, while other tags are ignored. A single retained arrow moves between the view and the
 * camp map, placed either at a given point or beside a button. The tutorial pointer comes in
 * through the constructor and is needed from init onwards, for the camp, the menu checks and the
 * speech box. The back key opens a quit popup, and the speech box stays hidden while that is up.
 */
#include "story/TutorialView.h"

#include <algorithm>

#include "camp/KXStaticObject.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXTextureCache.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/notify/NotificationCenter.h"
#include "shell/KXIndicator.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "story/KXTutorial.h"
#include "story/TutorialBaseCamp.h"
#include "story/TutorialTileMenu.h"

namespace {

constexpr int kArrowImageDirection = KXIndicator::kDown;
// Far outside the visible area, so a parked arrow needs no visibility flag.
const engine::Point kParked(-1000.0f, -1000.0f);

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

}  // namespace

TutorialView* TutorialView::create(KXTutorial* tutorial) {
    auto* view = new TutorialView(tutorial);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

TutorialView::TutorialView(KXTutorial* tutorial) : m_tutorial(tutorial) {
    m_sharedHome = false;
}

TutorialView::~TutorialView() {
    // Balances the retain in makeArrow; does nothing if no arrow was ever made.
    engine::safeRelease(m_arrow);
}

bool TutorialView::init() {
    // Calls the status layer's init and passes over the one of the direct base KXMainGameLayer, so
    // the managers, camp and tile menu are set up by hand below.
    if (!KXUIStatusLayer::init()) return false;
    KXTextureCache::loadCache(KXTextureCache::Town);
    KXTextureCache::loadCache(KXTextureCache::Building);
    m_uiManager.setTarget(this);
    m_eventController.setOwner(this);
    TutorialBaseCamp* camp = TutorialBaseCamp::create(m_tutorial);
    TutorialTileMenu* menu = TutorialTileMenu::create();
    // Checked before either is added or stored, so a failure leaves the view without a half-built
    // camp.
    if (!camp || !menu) return false;
    m_campMap = camp;
    // Works on m_campMap, which therefore has to be assigned first.
    placeCampMap();
    addChild(m_campMap, 1);
    m_tileMenuView = menu;
    addChild(m_tileMenuView, kTileMenuZOrder);
    // The player has no name before the last step; until then the tutorial calls them by one made of the id.
    m_userName = KXLocalizedString::replaceTextWithTag(text("UI_TUTORIAL_CONTENT_NAME"), "<name>",
                                                       KXNetwork::sharedNetrork()->getUserID());
    KXUserStatus::sharedStatus()->setName(m_userName);
    m_loaded = true;
    setupCityUI();
    return true;
}

TutorialBaseCamp* TutorialView::getCamp() const {
    // The cast is unchecked and relies on init having stored a TutorialBaseCamp as the camp map.
    return static_cast<TutorialBaseCamp*>(getBaseCampMap());
}

void TutorialView::onEnter() {
    // The base call comes first: an observer it adds would survive a removal done before it.
    KXMainGameLayer::onEnter();
    // A finished upgrade here is the tutorial's, not a reason to start the home screen's own tutorials.
    engine::NotificationCenter::getInstance()->removeObserver(this, KXStaticObject::kUpgradeBuilding);
}

void TutorialView::openMenu(KXStaticObject* building, int tutorialBit) {
    // The tutorial decides by building type which menus may open at its current point.
    if (!building || !m_tutorial->enableOpenMenu(building->getType())) return;
    KXMainGameLayer::openMenu(building, tutorialBit);
}

void TutorialView::pushMenu(engine::Ref* menuItem) {
    auto* item = dynamic_cast<engine::Node*>(menuItem);
    if (!item) return;
    const int tag = item->getTag();
    engine::Log::info("tutorial: button %d", tag);
    switch (tag) {
        case kMenuShop:
            KXTutorial::notify(KXTutorial::kEventOpenShop);
            break;
        case kMenuQuest:
            KXTutorial::notify(KXTutorial::kEventOpenQuest);
            break;
        case kMenuBuilder:
            KXTutorial::notify(KXTutorial::kEventOpenBuilderShop);
            break;
        case kMenuAttack:
            KXTutorial::notify(KXTutorial::kEventOpenWorldMap);
            break;
        default:
            // The other buttons are shown as on the home screen but lead nowhere during the tutorial.
            break;
    }
}

void TutorialView::pushBackButton() {
    KXRootScene* scene = KXRootScene::of(this);
    // Another modal layer keeps the back key from stacking a quit popup on top of it.
    if (!scene || (scene->getAppFlag() & KXRootScene::kAppFlagModal)) return;
    KXUILayer* top = m_uiManager.getTopUILayer();
    // A second press of the back key takes the popup away again rather than opening another.
    if (top && top->getTag() == kQuitPopupTag) {
        m_uiManager.popUILayer(true);
        return;
    }
    engine::Log::info("tutorial: quit popup");
    KXMessageLayer* popup = KXMessageLayer::create(text("UI_FINISH_MAIN_TITLE").c_str(),
                                                   text("UI_FINISH_MAIN_CONTENT").c_str(), "message_base.png");
    if (!popup) return;
    popup->setTag(kQuitPopupTag);
    // No cancel callback is given; bringing the speech box back is left to the finish callback.
    popup->setOKCancelCallback(this, callfuncN_selector(TutorialView::restartGame), nullptr);
    popup->setFinishCallback(this, callfuncN_selector(TutorialView::onQuitClosed));
    showSpeechBox(false);
    m_uiManager.pushUILayer(popup, true);
}

void TutorialView::onQuitClosed(engine::Node*) {
    engine::Log::info("tutorial: quit popup closed");
    showSpeechBox(true);
}

void TutorialView::showSpeechBox(bool shown) {
    KXText* box = m_tutorial->getSpeechBox();
    if (!box) return;
    // The box takes every touch before anything else: hidden, it must not take the popup's.
    box->setVisible(shown);
    box->setTouchEnabled(shown);
}

engine::Point TutorialView::pushedOutward(const engine::Point& point) const {
    // The offsets are scaled by the inverse root scale to bring them into the view's own units.
    const float dx = getOffsetX() * getInverseRootScale();
    const float dy = getOffsetY() * getInverseRootScale();
    engine::Point moved = point;
    // Points left of 640 move left and those right of it move right, likewise around 360
    // vertically; a point on a middle line stays on it. With dx 30 and dy 20, (1000, 360) becomes
    // (1030, 360) and (100, 100) becomes (70, 80).
    if (point.x < 640.0f) moved.x -= dx;
    if (point.x > 640.0f) moved.x += dx;
    if (point.y < 360.0f) moved.y -= dy;
    if (point.y > 360.0f) moved.y += dy;
    return moved;
}

bool TutorialView::makeArrow() {
    if (m_arrow) return true;
    m_arrow = KXIndicator::createWithFileName(kArrowImage, kArrowImageDirection);
    if (!m_arrow) return false;
    // The arrow has to outlive the moment between two parents, and a parked one may have no parent
    // at all.
    m_arrow->retain();
    return true;
}

void TutorialView::setIndicator(const engine::Point& point, int direction, bool onCamp) {
    if (!makeArrow()) return;
    // Parking changes the position alone: the arrow keeps its parent and its direction for the
    // next call.
    if (direction == 0) {
        m_arrow->setPosition(kParked);
        return;
    }
    if (onCamp) {
        // Camp points are in the map's own space, so the letterbox shift applies to view points
        // alone.
        showArrow(m_campMap, point, direction);
    } else {
        showArrow(this, pushedOutward(point), direction);
    }
}

bool TutorialView::pointAtButton(int tag, int direction) {
    engine::Node* button = getMenuItemByTag(tag);
    if (!button || !button->getParent() || !makeArrow()) return false;
    // The button's position is relative to its parent, so it goes through world space to reach
    // this view's space.
    const engine::Point centre = convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition()));
    const engine::Size size = m_arrow->getContentSize();
    // The longer side is taken, so the distance suffices whichever way the arrow is turned.
    const float reach = std::max(size.width, size.height);
    // Indexed by direction, with entry 0 for values outside 1 to 4. For a centre of (500, 300) and
    // a reach of 100, direction 1 gives (500, 200) and direction 3 gives (600, 300).
    const engine::Point back[] = {{0, 0}, {0, -reach}, {-reach, 0}, {reach, 0}, {0, reach}};
    showArrow(this, centre + back[direction >= 1 && direction <= 4 ? direction : 0], direction);
    return true;
}

void TutorialView::showArrow(engine::Node* parent, const engine::Point& point, int direction) {
    // A node can have one parent at a time, so it is detached before it is added elsewhere; under
    // the same parent it just moves.
    if (m_arrow->getParent() != parent) {
        m_arrow->removeFromParentAndCleanup(false);
        parent->addChild(m_arrow, kArrowZOrder);
    }
    m_arrow->setPosition(point);
    m_arrow->setDirection(direction);
    m_arrow->run();
    // The trace names the point on the design screen, where a finger would touch it.
    const engine::Point shown = parent->convertToWorldSpace(point);
    engine::Log::info("tutorial: arrow at %d,%d", static_cast<int>(shown.x), static_cast<int>(shown.y));
}
