#include "RunnerFollow.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Battle/Screens/KXBattleMenuLayerTutorial.h"
#include "Battle/Screens/KXBattleResultLayer.h"
#include "RunnerInput.h"
#include "RunnerTrace.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXEditBox.h"
#include "shell/KXIndicator.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXNameInputLayer.h"
#include "shell/KXUILayer.h"
#include "story/KXStoryLayer.h"
#include "story/KXText.h"
#include "story/KXTutorial.h"
#include "story/TutorialIntroLayer.h"
#include "story/TutorialView.h"

namespace runner {

namespace {

constexpr int kQuitPopupTag = TutorialView::kQuitPopupTag;
// Where the guided battle's finger points.
const engine::Point kDropSpot(1152.0f, 360.0f);

// How far ahead of an arrow, in arrow lengths, a button it points at may stand.
constexpr float kButtonReach = 2.5f;
// Smaller buttons are the little ones on cards and rows (information, removal), never what an arrow means.
constexpr float kSmallestButton = 60.0f;

unsigned long long currentFrame() {
    return engine::Director::getInstance()->getTotalFrames();
}

// Visible all the way up to the scene.
bool isShown(const engine::Node& node) {
    for (const engine::Node* at = &node; at; at = at->getParent()) {
        if (!at->isVisible()) return false;
    }
    return true;
}

// The children in drawing order.
std::vector<engine::Node*> drawnChildren(const engine::Node& node) {
    std::vector<engine::Node*> children(node.getChildren().begin(), node.getChildren().end());
    std::stable_sort(children.begin(), children.end(),
                     [](const engine::Node* a, const engine::Node* b) { return a->getZOrder() < b->getZOrder(); });
    return children;
}

// Every node below the node in drawing order, the topmost last.
template <typename Kind>
std::vector<Kind*> allBelow(const engine::Node& node) {
    std::vector<Kind*> found;
    std::function<void(const engine::Node&)> walk = [&](const engine::Node& at) {
        for (engine::Node* child : drawnChildren(at)) {
            if (auto* kind = dynamic_cast<Kind*>(child)) found.push_back(kind);
            walk(*child);
        }
    };
    walk(node);
    return found;
}

// The topmost shown node of the kind below the node.
template <typename Kind>
Kind* findShown(const engine::Node& node) {
    Kind* found = nullptr;
    for (Kind* kind : allBelow<Kind>(node)) {
        if (isShown(*kind)) found = kind;
    }
    return found;
}

// The panel an arrow is drawn on: the buttons it can mean are that panel's.
const engine::Node& panelOf(const engine::Node& arrow) {
    for (const engine::Node* at = arrow.getParent(); at; at = at->getParent()) {
        if (dynamic_cast<const KXUILayer*>(at)) return *at;
    }
    return *engine::Director::getInstance()->getRunningScene();
}

void tapNode(const engine::Node& node, const char* what) {
    float x = 0.0f;
    float y = 0.0f;
    screenCentreOf(node, x, y);
    traceLine("frame %llu: follow: %s at %.0f,%.0f\n", currentFrame(), what, x, y);
    tapScreen(x, y);
}

void tapCentre(const char* what) {
    const engine::Size window = engine::Director::getInstance()->getWinSizeInPixels();
    traceLine("frame %llu: follow: %s\n", currentFrame(), what);
    tapScreen(window.width / 2.0f, window.height / 2.0f);
}

}  // namespace

bool TutorialFollower::targetOf(const engine::Node& arrow, float& x, float& y) {
    const auto* indicator = dynamic_cast<const KXIndicator*>(&arrow);
    if (!indicator || !arrow.getParent() || !isShown(arrow)) return false;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size design = director->getWinSize();
    const engine::Point from = arrow.getParent()->convertToWorldSpace(arrow.getPosition());
    if (from.x < 0.0f || from.y < 0.0f || from.x > design.width || from.y > design.height) return false;
    engine::Point heading;
    switch (indicator->getDirection()) {
        case KXIndicator::kUp:
            heading = engine::Point(0.0f, 1.0f);
            break;
        case KXIndicator::kRight:
            heading = engine::Point(1.0f, 0.0f);
            break;
        case KXIndicator::kLeft:
            heading = engine::Point(-1.0f, 0.0f);
            break;
        default:
            heading = engine::Point(0.0f, -1.0f);
            break;
    }
    // The nearest button ahead of the arrow, within a narrow cone; else one arrow's length past it.
    const engine::Size size = arrow.getContentSize();
    engine::Point target = from + heading * std::max(size.width, size.height);
    float best = kButtonReach * std::max(size.width, size.height);
    for (engine::MenuItem* item : allBelow<engine::MenuItem>(panelOf(arrow))) {
        const engine::Size box = item->getContentSize();
        if (!item->isEnabled() || !isShown(*item) || std::min(box.width, box.height) < kSmallestButton) continue;
        const engine::Point centre = item->convertToWorldSpace(engine::Point(box.width / 2.0f, box.height / 2.0f));
        const engine::Point offset = centre - from;
        const float ahead = offset.x * heading.x + offset.y * heading.y;
        const float aside = std::fabs(offset.x * heading.y - offset.y * heading.x);
        if (ahead <= 0.0f || aside > ahead * 0.5f || ahead >= best) continue;
        best = ahead;
        target = centre;
    }
    if (target.x < 0.0f || target.y < 0.0f || target.x > design.width || target.y > design.height) return false;
    const engine::Point screen = director->convertToUI(target);
    x = screen.x;
    y = screen.y;
    return true;
}

void TutorialFollower::afterFrame() {
    if (++m_frames % kFramesBetweenLooks != 0) return;
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || !dynamic_cast<const KXTutorial*>(scene)) return;
    act(*scene);
}

bool TutorialFollower::act(const engine::Node& scene) {
    if (KXNameInputLayer* entry = findShown<KXNameInputLayer>(scene)) {
        if (KXEditBox* box = entry->getEditBox(); box && box->getText().empty()) {
            traceLine("frame %llu: follow: name %s\n", currentFrame(), kName);
            box->setText(kName);
        }
        if (engine::Node* done = entry->getMenuItemByTag(KXNameInputLayer::kDoneTag)) tapNode(*done, "name done");
        return true;
    }
    if (KXMessageLayer* popup = findShown<KXMessageLayer>(scene)) {
        // A player following the tutorial does not quit it: the quit popups wait for the script.
        if (popup->getTag() == kQuitPopupTag) return true;
        if (engine::Node* ok = popup->getMenuItem(KXMessageLayer::kOKTag)) {
            tapNode(*ok, "popup OK");
            return true;
        }
    }
    if (findShown<TutorialIntroLayer>(scene) || findShown<KXStoryLayer>(scene) || findShown<KXText>(scene)) {
        tapCentre("read on");
        return true;
    }
    // Parked arrows wait off the screen; the one that counts is the last drawn of those on it.
    const std::vector<KXIndicator*> arrows = allBelow<KXIndicator>(scene);
    for (auto it = arrows.rbegin(); it != arrows.rend(); ++it) {
        float x = 0.0f;
        float y = 0.0f;
        if (!targetOf(**it, x, y)) continue;
        traceLine("frame %llu: follow: arrow's target at %.0f,%.0f\n", currentFrame(), x, y);
        tapScreen(x, y);
        return true;
    }
    // The result card's button leads back out of the battle.
    if (KXBattleResultLayer* result = findShown<KXBattleResultLayer>(scene)) {
        for (engine::MenuItem* item : allBelow<engine::MenuItem>(*result)) {
            const engine::Size box = item->getContentSize();
            if (!item->isEnabled() || !isShown(*item) || std::min(box.width, box.height) < kSmallestButton) continue;
            tapNode(*item, "result button");
            return true;
        }
        return false;
    }
    // The guided battle points its finger at where the army lands; each tap there drops the next unit.
    if (KXBattleMenuLayerTutorial* battle = findShown<KXBattleMenuLayerTutorial>(scene)) {
        engine::Director* director = engine::Director::getInstance();
        const engine::Point spot = director->convertToUI(battle->convertToWorldSpace(kDropSpot));
        traceLine("frame %llu: follow: drop at %.0f,%.0f\n", currentFrame(), spot.x, spot.y);
        tapScreen(spot.x, spot.y);
        return true;
    }
    return false;
}

}  // namespace runner
