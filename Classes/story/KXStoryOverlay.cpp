/*
 * Turns the attributes of the `overlay` tag into vertex colours or timed actions on one layer.
 * Corner and colour attributes act at once and show the layer, while `change` runs a tint and a
 * fade over time.
 */
#include "story/KXStoryOverlay.h"

#include <algorithm>
#include <cstring>

#include "engine/action/ActionInterval.h"
#include "story/KXStoryReader.h"

namespace {

enum Corner { kLeftBottom = 0, kRightBottom = 1, kLeftTop = 2, kRightTop = 3 };

// A parameter longer than three characters cannot be a colour byte and keeps its default.
uint8_t overlayByte(const std::vector<std::string>& params, std::size_t index) {
    if (index < params.size() && params[index].size() > 3) return 0;
    // Clamped to a byte: 300 gives 255 and -5 gives 0, as does a missing or non-numeric parameter.
    return static_cast<uint8_t>(std::clamp(KXStoryReader::integerParameter(params, index, 0), 0, 255));
}

}  // namespace

KXStoryOverlay::KXStoryOverlay(KXLayerColorVC* layer) : m_layer(layer) {
    m_layer->retain();
    m_layer->setVisible(false);
    for (auto& corner : m_colors.colors) {
        // White at opacity 0, so corners the script has not set stay transparent.
        const uint8_t start[4] = {255, 255, 255, 0};
        std::memcpy(corner, start, sizeof(start));
    }
    registerAttribCallback("lb", [this](const std::string& v) { setCorner(kLeftBottom, v); });
    registerAttribCallback("rb", [this](const std::string& v) { setCorner(kRightBottom, v); });
    registerAttribCallback("lt", [this](const std::string& v) { setCorner(kLeftTop, v); });
    registerAttribCallback("rt", [this](const std::string& v) { setCorner(kRightTop, v); });
    registerAttribCallback("color", [this](const std::string& v) { setColor(v); });
    registerAttribCallback("change", [this](const std::string& v) { change(v); });
}

KXStoryOverlay::~KXStoryOverlay() {
    m_layer->release();
}

void KXStoryOverlay::setCorner(int corner, const std::string& value) {
    m_layer->setVisible(true);
    const auto params = KXStoryReader::parameters(value);
    for (std::size_t i = 0; i < 4; ++i) m_colors.colors[corner][i] = overlayByte(params, i);
    m_layer->setVertexColor(m_colors);
}

void KXStoryOverlay::setColor(const std::string& value) {
    // setCorner parses the value and shows the layer; its result is then copied to the other three
    // corners and sent again.
    setCorner(kLeftBottom, value);
    for (int corner = kRightBottom; corner <= kRightTop; ++corner) {
        std::memcpy(m_colors.colors[corner], m_colors.colors[kLeftBottom], sizeof(m_colors.colors[corner]));
    }
    m_layer->setVertexColor(m_colors);
}

void KXStoryOverlay::change(const std::string& value) {
    const auto params = KXStoryReader::parameters(value);
    // The parameters are red, green, blue, opacity and seconds: `0,0,0,255,2` goes to opaque black
    // in two seconds. Without the fifth it takes one second.
    const float duration = KXStoryReader::decimalParameter(params, 4, 1.0f);
    // An earlier change still running would go on pulling at the same colour and opacity.
    m_layer->stopAllActions();
    m_layer->runAction(engine::Spawn::create(
        {engine::TintTo::create(duration, overlayByte(params, 0), overlayByte(params, 1), overlayByte(params, 2)),
         engine::FadeTo::create(duration, overlayByte(params, 3))}));
}
