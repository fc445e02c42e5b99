#include "shell/KXMenuItemImage.h"

#include "engine/action/ActionInterval.h"

namespace {

constexpr float kPulseScale = 1.1f;
constexpr float kPulseHalfSeconds = 0.1f;
const engine::Color3B kDisabledTint{166, 166, 166};

}  // namespace

KXMenuItemImage* KXMenuItemImage::create() {
    return engine::createWithInit<KXMenuItemImage>();
}

void KXMenuItemImage::onEnter() {
    engine::MenuItemImage::onEnter();
    m_baseScale = engine::Point(getScaleX(), getScaleY());
}

void KXMenuItemImage::onExit() {
    // A pulse cut short must not leave the button enlarged when the screen comes back.
    stopAllActions();
    setScaleX(m_baseScale.x);
    setScaleY(m_baseScale.y);
    engine::MenuItemImage::onExit();
}

void KXMenuItemImage::selected() {
    engine::MenuItemImage::selected();
    runAction(engine::Sequence::create({
        engine::ScaleTo::create(kPulseHalfSeconds, m_baseScale.x * kPulseScale, m_baseScale.y * kPulseScale),
        engine::ScaleTo::create(kPulseHalfSeconds, m_baseScale.x, m_baseScale.y),
    }));
}

// A disabled button keeps its own picture, greyed, so that every button of a screen greys the same way whether
// or not its layout gave it a disabled image.
void KXMenuItemImage::updateImagesVisibility() {
    engine::Node* shown = getNormalImage();
    if (isEnabled() && isSelected() && getSelectedImage()) {
        shown = getSelectedImage();
    }
    for (engine::Node* image : {getNormalImage(), getSelectedImage(), getDisabledImage()}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
    setColor(isEnabled() ? engine::Color3B::WHITE : kDisabledTint);
}
