#include "story/KXText.h"

#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kFontSize = 36.0f;
constexpr int kWindowZOrder = 5;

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

bool KXText::initWithSources(const std::vector<TextSource>& sources) {
    if (!KXUILayer::init()) return false;
    m_sources.assign(sources.begin(), sources.end());
    engine::Sprite* window = KXUtil::sprite("story_window.png");
    window->setAnchorPoint(Point(0.5f, 0.0f));
    window->setPosition(Point(640.0f, 0.0f));
    addChild(window, kWindowZOrder, kWindowTag);
    const engine::Size box(1100.0f, 320.0f);
    m_upper = KXUtil::createLabelWithSize("", kFontSize, box, engine::TextAlignment::Left);
    m_lower = KXUtil::createLabelWithSize("", kFontSize, box, engine::TextAlignment::Left);
    m_upper->setAnchorPoint(Point(0.0f, 1.0f));
    m_lower->setAnchorPoint(Point(0.0f, 1.0f));
    m_upper->setPosition(Point(100.0f, 180.0f));
    m_lower->setPosition(Point(100.0f, 120.0f));
    window->addChild(m_upper);
    window->addChild(m_lower);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    showText();
    return true;
}

bool KXText::onTouchBegan(engine::Touch*) {
    return true;
}

void KXText::onTouchEnded(engine::Touch*) {
    if (!m_locked) showText();
}

void KXText::showText() {
    if (m_sources.empty()) {
        setTouchEnabled(false);
        if (m_delegate != nullptr) m_delegate->showTextEnded(this);
        return;
    }
    const std::string text = m_sources.front().text;
    m_sources.pop_front();
    const std::size_t feed = text.find('\n');
    m_upper->setString(text.substr(0, feed));
    m_lower->setString(feed == std::string::npos ? std::string() : text.substr(feed + 1));
}
