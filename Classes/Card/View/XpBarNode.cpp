/*
 * Draws experience as two progress bars stacked on a framed back. onNodeLoaded builds the layers
 * from the node's size, and until it has run the setters change nothing. The gain bar is added
 * before the current bar, so it lies underneath and shows where it reaches further.
 */
#include "Card/View/XpBarNode.h"

#include <algorithm>
#include <cstdint>

#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "shell/KXUILayer.h"

using engine::Point;
using engine::Rect;

namespace {

const engine::Color3B kCurrentColour{255, 255, 0};
const engine::Color3B kGainColour{0, 0, 255};

// Clamped to 0 .. 100: 150 of 200 gives 75, 250 of 200 gives 100, a negative value gives 0.
float percentOf(int64_t value, int span) {
    if (span == 0) return 0.0f;
    const double percent = static_cast<double>(value) / static_cast<double>(span) * 100.0;
    return static_cast<float>(std::min(std::max(percent, 0.0), 100.0));
}

}  // namespace

void XpBarNode::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // A second load would stack another set of children on the node.
    if (m_currentBar) return;
    const engine::Size size = getContentSize();
    engine::Scale9Sprite* back = engine::Scale9Sprite::create("common_bar.png", Rect(0.0f, 0.0f, 32.0f, 32.0f),
                                                              Rect(10.0f, 10.0f, 12.0f, 12.0f));
    if (back) {
        back->setPreferredSize(size);
        back->setAnchorPoint(Point(0.0f, 0.0f));
        back->setPosition(Point(0.0f, 0.0f));
        addChild(back);
    }
    m_gainBar = addBar(kGainColour);
    m_currentBar = addBar(kCurrentColour);
}

engine::ProgressTimer* XpBarNode::addBar(const engine::Color3B& colour) {
    engine::ProgressTimer* bar = KXUILayer::setupProgressTimer("common_bar_front.png", colour);
    if (!bar) return nullptr;
    const engine::Size size = getContentSize();
    // The front picture is stretched to the room inside the border: a width of 409 gives (409 -
    // 12) / 397 = 1.
    bar->setScaleX((size.width - kBorder) / kFrontWidth);
    bar->setScaleY((size.height - kBorder) / kFrontHeight);
    bar->setAnchorPoint(Point(0.5f, 0.5f));
    bar->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
    bar->setPercentage(0.0f);
    addChild(bar);
    return bar;
}

void XpBarNode::setValue(int current, int span, int gain) {
    if (!m_currentBar || !m_gainBar) return;
    m_currentBar->setPercentage(percentOf(current, span));
    // An action still running on the bar could overwrite the percentage set next.
    m_gainBar->stopAllActions();
    // Widened before the addition, so a large current plus gain cannot overflow an int.
    m_gainBar->setPercentage(gain == 0 ? 0.0f : percentOf(static_cast<int64_t>(current) + gain, span));
}

void XpBarNode::setBarColor(const engine::Color3B& colour) {
    if (m_currentBar) m_currentBar->setColor(colour);
}
