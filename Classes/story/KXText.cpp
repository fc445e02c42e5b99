/*
 * Shows queued texts two lines at a time in a window with a face beside it. Creation fills the
 * queue and shows the first text; a finished touch shows the next one unless the box is locked. A
 * call to showText on an empty queue switches touch off and tells the delegate, once.
 */
#include "story/KXText.h"

#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kFontSize = 36.0f;
constexpr float kSpeakerFontSize = 34.0f;
constexpr int kWindowZOrder = 5;
constexpr int kFaceZOrder = 3;
constexpr int kLastUnitImageId = 13;
constexpr int kSurprisedImageId = 99;
constexpr float kAppearTime = 0.1f;

engine::LabelTTF* boxLabel(const std::string& text, float fontSize, float width, const Point& position) {
    engine::LabelTTF* label =
        KXUtil::createLabelWithSize(text, fontSize, engine::Size(width, 320.0f), engine::TextAlignment::Left);
    label->setAnchorPoint(Point(0.0f, 1.0f));
    label->setPosition(position);
    return label;
}

}  // namespace

KXText* KXText::createWithSources(const std::vector<TextSource>& sources) {
    auto* box = new KXText();
    if (!box->initWithSources(sources)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

// An id from 1 to 13 without a level 1 record falls through to the smiling face, as do 0 and 14.
std::string KXText::getImageById(int imageId) {
    if (imageId >= 1 && imageId <= kLastUnitImageId) {
        const KXGameParameter::CharacterData* unit = KXGameParameter::sharedParameter()->getCharacterData(imageId, 1);
        if (unit) return unit->Type + ".png";
    }
    return imageId == kSurprisedImageId ? "tutorial_suprised.png" : "tutorial_smile.png";
}

// The y of the screen's lower edge in this layer's coordinates: an offset of 40 at an inverse
// scale of 0.5 gives -20.
float KXText::visibleBottom() const {
    return -m_offsetY * m_inverseRootScale;
}

bool KXText::initWithSources(const std::vector<TextSource>& sources) {
    if (!KXUILayer::init()) return false;
    m_sources.assign(sources.begin(), sources.end());
    m_window = KXUtil::sprite("story_window.png");
    m_window->setAnchorPoint(Point(0.5f, 0.0f));
    m_window->setPosition(Point(640.0f, visibleBottom()));
    addChild(m_window, kWindowZOrder, kWindowTag);
    m_upper = boxLabel("", kFontSize, 1100.0f, Point(100.0f, 180.0f));
    m_lower = boxLabel("", kFontSize, 1100.0f, Point(100.0f, 120.0f));
    m_speaker = boxLabel(KXLocalizedString::get("CSV_HEROINE_NAME"), kSpeakerFontSize, 1000.0f, Point(145.0f, 255.0f));
    m_speaker->setColor(engine::Color3B::BLACK);
    for (engine::LabelTTF* label : {m_upper, m_lower, m_speaker}) m_window->addChild(label);
    m_face = engine::Sprite::create();
    addChild(m_face, kFaceZOrder);
    setTouchPriority(kTouchPriority);
    // Switched on before showText, because an empty queue makes showText switch it off again. No
    // delegate is set at this point, so the end of an empty list would reach nobody; callers
    // should pass at least one text.
    setTouchEnabled(true);
    showText();
    m_window->setScale(0.55f);
    m_window->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(kAppearTime, 1.0f)));
    m_face->setScaleY(0.5f);
    m_face->runAction(engine::ScaleTo::create(kAppearTime, 1.0f));
    return true;
}

bool KXText::onTouchBegan(engine::Touch*) {
    return true;
}

void KXText::onTouchEnded(engine::Touch*) {
    if (!m_locked) showText();
}

void KXText::setSpeakerName(const std::string& name) {
    m_speaker->setString(name);
}

void KXText::showText() {
    if (m_sources.empty()) {
        setTouchEnabled(false);
        // Told once: a tap already on its way when the last text was read must not end the talk twice.
        if (m_ended) return;
        m_ended = true;
        // Must stay the last use of this object here: the delegate may take the box off its parent
        // inside the call, which can free it.
        if (m_delegate != nullptr) m_delegate->showTextEnded(this);
        return;
    }
    const std::string text = m_sources.front().text;
    m_sources.pop_front();
    // Only the first line feed splits, so "A\nB\nC" gives "A" above and "B\nC" below. Without one
    // the whole text goes to the upper label and the lower is emptied.
    const std::size_t feed = text.find('\n');
    m_upper->setString(text.substr(0, feed));
    m_lower->setString(feed == std::string::npos ? std::string() : text.substr(feed + 1));
    // Whatever face the source names, the box shows the heroine.
    KXUtil::replaceSprite(KXUtil::getImageName("Heroine").c_str(), m_face);
    m_face->setAnchorPoint(Point(1.0f, 0.0f));
    m_face->setPosition(Point(1280.0f, visibleBottom()));
}

void KXText::remove() {
    // No tap may turn a page during the fade. The window vanishes at once, the face fades in 0.1
    // seconds, and the box removes itself after 0.15, when the face is done.
    setTouchEnabled(false);
    setAnchorPoint(Point(0.5f, 0.0f));
    m_face->runAction(engine::FadeOut::create(0.1f));
    m_window->setVisible(false);
    runAction(engine::Sequence::create({engine::FadeOut::create(0.15f), engine::RemoveSelf::create()}));
}
