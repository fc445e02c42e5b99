/*
 * Defines the shared colour and blend constants and turns float colours into byte colours.
 */
#include "engine/base/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::kOne, blend::kOneMinusSrcAlpha};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::kSrcAlpha, blend::kOneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{blend::kSrcAlpha, blend::kOne};
const BlendFunc BlendFunc::DISABLE{blend::kOne, blend::kZero};

namespace {
uint8_t toByte(float v) {
    // The clamp comes first because a value outside 0..1 would not fit a byte after scaling.
    // Rounding sends 0.5 to 127.5 and then 128, where plain truncation would give 127.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color4B Color4F::toColor4B() const {
    return Color4B(toByte(r), toByte(g), toByte(b), toByte(a));
}

}  // namespace engine
