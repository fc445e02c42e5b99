/*
 * Scripted input becomes touches and key presses sent through the host's entries, as if a finger
 * were on the screen. After each frame ScriptedInput types into an open field, lets the follower
 * act if asked to, taps the title once it takes touches, and then plays the script entries that
 * are due. Positions have their origin at the top left, so node positions go through convertToUI
 * first.
 */
#include "RunnerInput.h"

#include <algorithm>
#include <cstdio>

#include "RunnerNames.h"
#include "RunnerTrace.h"
#include "camp/KXMainGameLayer.h"
#include "engine/core/Director.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/ui/EditBox.h"
#include "fakejni/HostEvents.h"

namespace runner {

namespace {

constexpr const char* kTitleClass = "OpeningScene";
constexpr int kFingerId = 0;

unsigned long long currentFrame() {
    return engine::Director::getInstance()->getTotalFrames();
}

// Depth first, a node before its children. A title that doesn't take touches yet is passed over,
// so the caller can simply ask again after the next frame. The node must not be null.
const engine::Node* findTouchableTitle(const engine::Node* node) {
    if (node->getClassName() == kTitleClass) {
        const auto* layer = dynamic_cast<const engine::Layer*>(node);
        if (layer && layer->isTouchEnabled()) return node;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (const engine::Node* found = findTouchableTitle(child)) return found;
    }
    return nullptr;
}

}  // namespace

// The finger is lifted in the same call, so the one finger id is free again for the next tap, even
// within the same frame.
void tapScreen(float x, float y) {
    engine::EngineHostEntries::touchesBegin(kFingerId, x, y);
    engine::EngineHostEntries::touchesEnd(kFingerId, x, y);
}

void screenCentreOf(const engine::Node& node, float& x, float& y) {
    const engine::Size size = node.getContentSize();
    const engine::Point centre = engine::Director::getInstance()->convertToUI(
        node.convertToWorldSpace(engine::Point(size.width / 2.0f, size.height / 2.0f)));
    x = centre.x;
    y = centre.y;
}

void pressBackKey(JNIEnv* env) {
    if (env) fakejni::HostEvents(env).pressBackKey();
}

ScriptedInput::ScriptedInput(const RunnerOptions& options, JNIEnv* env)
    : m_pending(options.taps),
      m_typed(options.typed),
      m_following(options.followArrows),
      m_waitingForTitle(options.tapWhenReady),
      m_width(static_cast<float>(options.width)),
      m_height(static_cast<float>(options.height)),
      m_env(env) {
    // afterFrame looks only at the front entry, so the list must be in time order. The stable sort
    // keeps entries with equal times in the order they were given.
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const ScriptedTap& a, const ScriptedTap& b) { return a.seconds < b.seconds; });
}

const engine::Node* ScriptedInput::readyTitle() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? findTouchableTitle(scene) : nullptr;
}

void ScriptedInput::afterFrame(double seconds) {
    typeIntoOpenField();
    if (m_following) m_follower.afterFrame();
    if (m_waitingForTitle && readyTitle()) {
        // Cleared before the tap, so the title is tapped once in a run and the tree is no longer
        // searched.
        m_waitingForTitle = false;
        traceLine("frame %llu: tap on the title\n", currentFrame());
        tapScreen(m_width / 2.0f, m_height / 2.0f);
    }
    // One long frame can make several entries due: going from 4.9 to 5.3 seconds plays those at
    // 5.0 and 5.2 together.
    while (!m_pending.empty() && m_pending.front().seconds <= seconds) {
        // A copy, since the erase below would leave a reference dangling.
        const ScriptedTap next = m_pending.front();
        m_pending.erase(m_pending.begin());
        if (next.backKey) {
            traceLine("frame %llu: back key\n", currentFrame());
            pressBackKey(m_env);
            continue;
        }
        if (next.homeButton != 0) {
            tapHomeButton(next.homeButton);
            continue;
        }
        // A negative coordinate means the middle, each axis on its own: x -1 with a width of 1280
        // taps at 640.
        const float x = next.x < 0.0f ? m_width / 2.0f : next.x;
        const float y = next.y < 0.0f ? m_height / 2.0f : next.y;
        traceLine("frame %llu: tap at %.0f,%.0f\n", currentFrame(), x, y);
        tapScreen(x, y);
    }
}

void ScriptedInput::typeIntoOpenField() const {
    engine::EditBox* field = engine::EditBox::editingBox();
    if (m_typed.empty() || field == nullptr) return;
    traceLine("frame %llu: typed \"%s\" and return\n", currentFrame(), m_typed.c_str());
    field->typeText(m_typed);
    // Return ends the editing, so the field is typed into once each time it opens.
    field->pressReturn();
}

void ScriptedInput::tapHomeButton(int tag) const {
    const std::string role = homeButtonRole(tag);
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    const engine::Node* button = home ? home->getMenuItemByTag(tag) : nullptr;
    // The entry has already left the script, so a button that isn't there is traced and not tried
    // again.
    if (button == nullptr || !button->isVisible()) {
        traceLine("frame %llu: no home button %s (%d) on the screen to tap\n", currentFrame(), role.c_str(), tag);
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    screenCentreOf(*button, x, y);
    traceLine("frame %llu: tap on the home button %s (%d) at %.0f,%.0f\n", currentFrame(), role.c_str(), tag, x, y);
    tapScreen(x, y);
}

}  // namespace runner
