/*
 * Shows a value as a horizontally filling bar with an optional shadowed counter on top. The
 * current value and the maximum give the ratio that sets the fill, and the counter's labels exist
 * only after the first setNumber call. updateValueWithAction moves the fill at once while the
 * digits count towards the new value. When the maximum is shown, its label is placed first and the
 * value hangs on its left edge, so a new maximum shifts the value too.
 */
#include "shell/KXProgressBar.h"

#include <algorithm>

#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

namespace {

struct BarImages {
    const char* background;
    const char* front;  // null: an empty sprite, so the bar shows no fill
};

constexpr BarImages kBarImages[] = {
    {"bar_middle.png", "bar_middle_gray.png"},     {"resource_gage.png", "coin_gage_front.png"},
    {"resource_gage.png", "ether_gage_front.png"}, {"resource_gage_short.png", "elixir_gage_front.png"},
    {"resource_gage_short.png", nullptr},
};
// Taken from the table, so a new row is accepted by initWithType without another change.
constexpr int kBarTypeCount = sizeof kBarImages / sizeof kBarImages[0];

constexpr int kLabelZ = 70;
// One below the labels, so a shadow never covers the text it belongs to.
constexpr int kShadowZ = 69;
constexpr float kShadowOffset = 2.0f;
constexpr float kCountSeconds = 1.0f;
const engine::Point kLeftAnchor(0.0f, 0.5f);
const engine::Point kRightAnchor(1.0f, 0.5f);

engine::LabelBMFont* addCounterLabel(engine::Node* parent, int z) {
    engine::LabelBMFont* label = engine::LabelBMFont::create("", KXUtil::kCounterFont);
    parent->addChild(label, z);
    return label;
}

engine::Point shadowPosition(const engine::Node* label) {
    return label->getPosition() + engine::Point(kShadowOffset, -kShadowOffset);
}

// The point where a right-anchored label's text begins.
engine::Point leftEdgeOf(const engine::Node* label) {
    // The content size ignores the label's own scale, so it is applied here: a label at x 200, 80
    // wide at scale 0.5, begins at 160.
    return engine::Point(label->getPosition().x - label->getContentSize().width * label->getScaleX(),
                         label->getPosition().y);
}

}  // namespace

KXProgressBar* KXProgressBar::create(int type, bool fromLeft) {
    auto* bar = new KXProgressBar();
    if (!bar->initWithType(type, fromLeft)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool KXProgressBar::initWithType(int type, bool fromLeft) {
    // The type indexes the image table below, so it is checked before anything is read from there.
    if (type < 0 || type >= kBarTypeCount || !engine::Node::init()) {
        return false;
    }
    const BarImages& images = kBarImages[type];
    m_background = KXUtil::sprite(images.background);
    engine::Sprite* front = images.front ? KXUtil::sprite(images.front) : engine::Sprite::create();
    m_bar = engine::ProgressTimer::create(front);
    if (!m_bar) {
        return false;
    }
    m_bar->setType(engine::ProgressTimer::Type::Bar);
    // The fill grows away from the midpoint: from the left edge to the right, or the other way
    // round. The change rate below limits the growth to the width.
    m_bar->setMidpoint(fromLeft ? engine::Point(0.0f, 0.5f) : engine::Point(1.0f, 0.5f));
    m_bar->setBarChangeRate(engine::Point(1.0f, 0.0f));

    const engine::Size& size = m_background->getContentSize();
    m_bar->setPosition(engine::Point(size.width / 2, size.height / 2));
    m_background->addChild(m_bar);
    m_background->setAnchorPoint(engine::Point(0.0f, 0.0f));
    m_background->setPosition(engine::Point(0.0f, 0.0f));
    // The node takes the background's size because setNumber places its labels as a fraction of
    // it.
    setContentSize(size);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    addChild(m_background);
    return true;
}

void KXProgressBar::setMaxValue(int max) {
    m_maxValue = max;
    // Setting the value again clamps it to the new maximum and refreshes the fill: 80 of 100
    // becomes 50 of 50 when the maximum drops to 50. Raising the maximum later does not bring the
    // 80 back.
    setCurrentValue(m_currentValue);
    if (m_showMax) {
        refreshMaxLabel();
    }
}

void KXProgressBar::setCurrentValue(int value) {
    m_currentValue = std::min(value, m_maxValue);
    // Without a positive maximum there is nothing to fill; an empty bar beats a division by zero.
    m_ratio = m_maxValue > 0 ? static_cast<float>(m_currentValue) / static_cast<float>(m_maxValue) : 0.0f;
    m_bar->setPercentage(m_ratio * 100.0f);
}

void KXProgressBar::updateValueWithAction(int value, int max) {
    // Remembered before the maximum changes, since setMaxValue may lower the current value. With
    // 80 shown, a call for 40 of 50 first clamps to 50 and then counts from 50 to 40.
    const int previous = m_currentValue;
    if (max != m_maxValue) {
        setMaxValue(max);
    }
    if (value == previous) {
        return;
    }
    // A lowered maximum may have clamped the value: the count starts from what the bar showed last.
    const int from = m_currentValue;
    setCurrentValue(value);
    if (!m_valueLabel) {
        return;
    }
    // A count still under way would keep writing its own numbers into the labels. Label and shadow
    // start their counts together, so checking one is enough.
    if (m_valueLabel->numberOfRunningActions() > 0) {
        m_valueLabel->stopActionByTag(kCountActionTag);
        m_valueShadow->stopActionByTag(kCountActionTag);
    }
    KXUtil::numberAction(from, value, kCountSeconds, m_valueLabel, kCountActionTag);
    KXUtil::numberAction(from, value, kCountSeconds, m_valueShadow, kCountActionTag);
}

// The position is a fraction of the bar's width. Past the middle the text ends there, otherwise it
// begins there: on a bar 200 wide, 0.9 makes the text end at 180.
void KXProgressBar::setNumber(const std::string& text, float position, float scale, bool showMax) {
    const bool hangsLeft = position > 0.5f;
    const engine::Point& anchor = hangsLeft ? kRightAnchor : kLeftAnchor;
    // The labels are made once and reused, so whether the maximum is shown is settled by the first
    // call; later calls cannot change it.
    if (!m_valueLabel) {
        m_valueLabel = addCounterLabel(this, kLabelZ);
        m_valueShadow = addCounterLabel(this, kShadowZ);
        m_valueShadow->setColor(engine::Color3B::BLACK);
        // Only a label that ends at its position leaves room for the maximum after it.
        if (showMax && hangsLeft) {
            m_showMax = true;
            m_maxLabel = addCounterLabel(this, kLabelZ);
            m_maxShadow = addCounterLabel(this, kShadowZ);
            m_maxShadow->setColor(engine::Color3B::BLACK);
            m_maxLabel->setAnchorPoint(kRightAnchor);
            m_maxShadow->setAnchorPoint(kRightAnchor);
        }
    }
    for (engine::LabelBMFont* label : {m_valueLabel, m_valueShadow}) {
        label->setString(text);
        label->setScale(scale);
        label->setAnchorPoint(anchor);
    }

    const engine::Size& size = getContentSize();
    const engine::Point at(position * size.width, size.height / 2);
    // Only one label goes to the requested point. With a maximum on show that is the maximum, and
    // the value is hung on it afterwards.
    engine::LabelBMFont* placed = m_showMax ? m_maxLabel : m_valueLabel;
    engine::LabelBMFont* placedShadow = m_showMax ? m_maxShadow : m_valueShadow;
    placed->setPosition(at);
    placedShadow->setPosition(shadowPosition(placed));
    if (m_showMax) {
        m_maxLabel->setScale(scale);
        m_maxShadow->setScale(scale);
        // Comes last because the value's place depends on the position and scale of the maximum's
        // label.
        refreshMaxLabel();
    }
}

void KXProgressBar::refreshMaxLabel() {
    // The buffer has room for the slash, the longest 32-bit number with its sign and the closing
    // zero.
    const KXStringBuffer<32> text("/%d", m_maxValue);
    m_maxLabel->setString(text.c_str());
    m_maxShadow->setString(text.c_str());
    // The new text has to be set before this, as its width decides where the value ends: "50"
    // stops where "/100" begins.
    m_valueLabel->setPosition(leftEdgeOf(m_maxLabel));
    m_valueShadow->setPosition(leftEdgeOf(m_maxShadow));
}

engine::Sprite* KXProgressBar::addSprite(const std::string& name, float x, float y, int z) {
    engine::Sprite* icon = KXUtil::sprite(name);
    // The icon sits in the middle of the gear, and x, y and z apply to the gear. If either image
    // is missing, nothing is added to the bar and the returned icon has no parent.
    if (!KXUtil::isExistSprite(name.c_str()) || !KXUtil::isExistSprite(kGearImage)) {
        return icon;
    }
    engine::Sprite* gear = KXUtil::sprite(kGearImage);
    const engine::Size& gearSize = gear->getContentSize();
    icon->setPosition(engine::Point(gearSize.width / 2, gearSize.height / 2));
    gear->addChild(icon);
    gear->setPosition(engine::Point(x, y));
    addChild(gear, z);
    return icon;
}

void KXProgressBar::setFrontColor(const engine::Color3B& color) {
    m_bar->setColor(color);
    m_bar->getSprite()->setColor(color);
}

void KXProgressBar::setLabelColor(const engine::Color3B& color) {
    // Recolours only the value; its shadow and the maximum keep their colours. A colour given
    // before the first setNumber is not remembered.
    if (m_valueLabel) {
        m_valueLabel->setColor(color);
    }
}

void KXProgressBar::hideBar() {
    // The counter and the gears hang on this node and not on the background, so they stay visible
    // while the bar is hidden.
    m_background->setVisible(false);
    m_bar->setVisible(false);
}

void KXProgressBar::showBar() {
    m_background->setVisible(true);
    m_bar->setVisible(true);
}

void KXProgressBar::setOpacity(uint8_t) {
    // The bar keeps its look while the header around it fades.
}
