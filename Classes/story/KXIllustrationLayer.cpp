/*
 * Plays a queue of picture slides inside one popup. addIllustData appends to m_slides, start()
 * fixes whether captions show and displays the first slide, and each press of the next button
 * takes another from the front. A request that finds the queue empty calls quitLayer, so starting
 * without slides closes the popup at once. The picture and both labels are reused for every slide
 * and are children of m_base, so they are placed in its coordinates.
 */
#include "story/KXIllustrationLayer.h"

#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kFontSize = 28.0f;
constexpr float kCaptionedPictureHeight = 400.0f;

engine::LabelTTF* centredLabel(float height) {
    return KXUtil::createLabelWithSize("", kFontSize, engine::Size(720.0f, height), engine::TextAlignment::Center);
}

}  // namespace

KXIllustrationLayer* KXIllustrationLayer::create(int touchPriority) {
    auto* layer = new KXIllustrationLayer(touchPriority);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool KXIllustrationLayer::init() {
    if (!KXUILayer::init()) return false;
    m_base = KXUtil::sprite("quest_base.png");
    m_base->setPosition(Point(640.0f, 360.0f));
    addChild(m_base, 1);
    m_picture = engine::Sprite::create();
    m_base->addChild(m_picture, 5);
    m_title = centredLabel(40.0f);
    m_text = centredLabel(120.0f);
    m_base->addChild(m_title, 2);
    m_base->addChild(m_text, 2);
    engine::MenuItemSprite* next = createMenuItem("button_return.png", this, menu_selector(KXIllustrationLayer::onNext),
                                                  kNextTag, "", engine::Color3B::WHITE);
    next->setRotation(180.0f);
    next->setPosition(Point(1100.0f, 60.0f));
    // The popup is modal: what lies under it waits until the last picture.
    setTouchEnabled(true);
    return true;
}

bool KXIllustrationLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void KXIllustrationLayer::addIllustData(const std::string& image, const std::string& title, const std::string& text) {
    m_slides.push_back({image, title, text});
}

void KXIllustrationLayer::start(bool captioned) {
    m_captioned = captioned;
    nextIllust();
}

void KXIllustrationLayer::onNext(engine::Ref*) {
    nextIllust();
}

void KXIllustrationLayer::nextIllust() {
    if (m_slides.empty()) {
        quitLayer();
        return;
    }
    // A copy, because pop_front destroys the element a reference would point to.
    const Data slide = m_slides.front();
    m_slides.pop_front();
    KXUtil::replaceSprite(slide.image.c_str(), m_picture);
    m_title->setString(slide.title);
    m_text->setString(slide.text);
    const engine::Size base = m_base->getContentSize();
    m_title->setVisible(m_captioned);
    m_text->setVisible(m_captioned);
    if (!m_captioned) {
        // Undoes the scale a captioned slide may have left on the shared sprite.
        m_picture->setScale(1.0f);
        m_picture->setPosition(Point(base.width / 2.0f, base.height / 2.0f));
        return;
    }
    const float height = m_picture->getContentSize().height;
    // Scaled to a fixed height, whatever the picture's size: one 800 high gets 0.5. A height of
    // zero keeps the old scale and avoids the division.
    if (height != 0.0f) m_picture->setScale(kCaptionedPictureHeight / height);
    // On a base 600 high, the picture is placed at 315, the title at 552 and the text at 72.
    m_picture->setPosition(Point(base.width / 2.0f, base.height * 0.525f));
    m_title->setPosition(Point(base.width / 2.0f, base.height * 0.92f));
    m_text->setPosition(Point(base.width / 2.0f, base.height * 0.12f));
}
