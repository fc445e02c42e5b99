/*
 * Turns a finish time or a remaining duration into one line of text and shows it in a modal
 * maintenance popup. The public factories differ only in how they make that text; they meet in
 * createWithText(), which builds the window through initWithTimeText() and addContent(). Entering
 * a scene pushes the modal flag and leaving it pops the flag, while the close button asks the root
 * scene for its opening scene.
 */
#include "shell/KXMaintenanceNotice.h"

#include <ctime>

#include "core/KXLocalizedString.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

constexpr int kMenuZOrder = 6;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;
const Size kOuterSize(852.0f, 480.0f);
const Size kInnerSize(822.0f, 450.0f);
const Color3B kOuterTint{50, 0, 0};

// The window frame, or a bare node of its size when the frame image is missing, so that the content keeps its
// place.
engine::Node* windowOfSize(const Size& size) {
    if (engine::Node* window = KXScaleSprite::createWithSize(size)) return window;
    engine::Node* bare = engine::Node::create();
    bare->setContentSize(size);
    bare->setAnchorPoint(Point(0.5f, 0.5f));
    return bare;
}

engine::LabelTTF* blackLabel(engine::LabelTTF* label) {
    label->setColor(Color3B::BLACK);
    return label;
}

// localtime_r fills the caller's struct instead of a shared static one and returns null when the
// time can't be represented, so callers must check the result before they use out.
bool localTime(int64_t unixSeconds, std::tm& out) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    return localtime_r(&time, &out) != nullptr;
}

// Each pass works on the text the previous one returned, so the numbers go in as month, day, hour,
// minute. If the time can't be converted, the text comes back with no numbers put in.
std::string finishTimeText(int64_t finishedAt) {
    std::string text = KXLocalizedString::get("UI_MAINTENANCE_LABEL_FINISHTIME");
    std::tm local{};
    if (!localTime(finishedAt, local)) return text;
    // tm_mon counts from 0, so January needs the + 1 to read as 1.
    for (int number : {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min}) {
        text = KXLocalizedString::replaceWithNumber(text, number);
    }
    return text;
}

std::string remainTimeText(int64_t seconds) {
    // A negative remainder is as good as none: at least the hour that has begun is shown.
    if (seconds < 0) seconds = 0;
    const int64_t days = seconds / kSecondsPerDay;
    // Hours are rounded up, days down: 5400 seconds give 0 days and (5400 + 3599) / 3600 = 2
    // hours. The rounding doesn't carry into the days, so 86399 seconds read as 0 days 24 hours
    // and 86400 as 1 day 0 hours.
    int64_t hours = (seconds % kSecondsPerDay + kSecondsPerHour - 1) / kSecondsPerHour;
    if (days == 0 && hours == 0) hours = 1;
    std::string text = KXLocalizedString::get("UI_MAINTENANCE_LABEL_REMAINING");
    text = KXLocalizedString::replaceWithNumber(text, static_cast<int>(days));
    return KXLocalizedString::replaceWithNumber(text, static_cast<int>(hours));
}

}  // namespace

KXMaintenanceNotice* KXMaintenanceNotice::createWithText(const std::string& timeText) {
    auto* notice = new KXMaintenanceNotice();
    // Until autorelease() the object belongs to this function, so a failed init is answered with a
    // plain delete.
    if (!notice->initWithTimeText(timeText)) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

KXMaintenanceNotice* KXMaintenanceNotice::createWithTime(int64_t, int64_t finishedAt) {
    return createWithText(finishTimeText(finishedAt));
}

KXMaintenanceNotice* KXMaintenanceNotice::createWithRemainTime(int64_t seconds) {
    return createWithText(remainTimeText(seconds));
}

KXMaintenanceNotice* KXMaintenanceNotice::create() {
    return createWithRemainTime(0);
}

std::string KXMaintenanceNotice::formatMaintenanceDate(int64_t unixSeconds) {
    std::tm local{};
    if (unixSeconds <= 0 || !localTime(unixSeconds, local)) return std::string();
    char text[32] = {};
    if (!asctime_r(&local, text)) return std::string();
    std::string date(text);
    // asctime_r ends its text with a line feed, which is dropped so that the date can stand inside
    // a line.
    if (!date.empty() && date.back() == '\n') date.pop_back();
    return date;
}

void KXMaintenanceNotice::showOnRunningScene(int startedAt, int finishedAt) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    KXMaintenanceNotice* notice = createWithTime(startedAt, finishedAt);
    if (scene && notice) scene->addChild(notice, kSceneZOrder);
}

KXMaintenanceNotice::KXMaintenanceNotice() : KXUILayer(kTouchPriority, kMenuZOrder) {}

bool KXMaintenanceNotice::initWithTimeText(const std::string& timeText) {
    if (!KXUILayer::init()) return false;
    setTouchEnabled(true);
    addGrayoutLayer();

    m_window = windowOfSize(kOuterSize);
    m_window->setColor(kOuterTint);
    m_window->setPosition(Point(640.0f, 360.0f));
    addChild(m_window);
    engine::Node* inner = windowOfSize(kInnerSize);
    // A child's position counts from its parent's lower left corner, so half the outer size, (426,
    // 240), centres the inner window and leaves a border of 15 points on each side.
    inner->setPosition(Point(kOuterSize.width / 2.0f, kOuterSize.height / 2.0f));
    m_window->addChild(inner);
    addContent(inner, timeText);

    m_window->setScale(0.7f);
    m_window->runAction(engine::ScaleTo::create(0.2f, 1.0f));
    return true;
}

void KXMaintenanceNotice::addContent(engine::Node* inner, const std::string& timeText) {
    const Size size = inner->getContentSize();
    engine::LabelTTF* title = blackLabel(KXUtil::createLabel(KXLocalizedString::get("UI_MAINTENACE_TITLE"), 48.0f));
    title->setPosition(Point(size.width / 2.0f, size.height - 50.0f));
    inner->addChild(title);

    engine::LabelTTF* content = blackLabel(KXUtil::createLabelWithSize(
        KXLocalizedString::get("UI_MAINTENACE_CONTENT"), 32.0f, Size(500.0f, 100.0f), engine::TextAlignment::Left));
    content->setVerticalAlignment(engine::VerticalTextAlignment::Center);
    content->setPosition(KXUtil::calcPositionInNode(inner, 0.37f, 0.6f));
    inner->addChild(content);

    m_timeLabel =
        blackLabel(KXUtil::createLabelWithSize(timeText, 28.0f, Size(752.0f, 50.0f), engine::TextAlignment::Center));
    m_timeLabel->setPosition(Point(size.width / 2.0f, 160.0f));
    inner->addChild(m_timeLabel);

    engine::Sprite* navi = KXUtil::sprite(KXUtil::getImageName("Navi_sad").c_str());
    navi->setPosition(KXUtil::calcPositionInNode(inner, 0.8f, 0.6f));
    navi->setScale(0.5f);
    inner->addChild(navi);

    // The button sits in a menu of its own at -2001, ahead of the layer's -2000; at a later
    // priority the layer would take the touch first and the button couldn't be pressed.
    KXMenu* menu = KXMenu::create(kMenuPriority);
    menu->setPosition(Point(0.0f, 0.0f));
    inner->addChild(menu);
    engine::MenuItemSprite* close =
        KXUtil::menuItemImage("button_green.png", this, menu_selector(KXMaintenanceNotice::onClose));
    engine::LabelTTF* label = KXUtil::createLabel("Close", 32.0f);
    const Size buttonSize = close->getContentSize();
    label->setPosition(Point(buttonSize.width / 2.0f, buttonSize.height / 2.0f));
    close->addChild(label, 5);
    // Half the button's height plus 20 keeps a gap of 20 points below the button, whatever the
    // height of its image.
    close->setPosition(Point(size.width / 2.0f, buttonSize.height / 2.0f + 20.0f));
    menu->addChild(close);
    m_closeButton = close;
}

void KXMaintenanceNotice::onEnter() {
    KXUILayer::onEnter();
    if (KXRootScene* scene = KXRootScene::of(this)) scene->pushAppFlag(KXRootScene::kAppFlagModal);
}

void KXMaintenanceNotice::onExit() {
    // The pop names no flag, so it depends on being matched one to one with the push in onEnter().
    // It comes before the base class's onExit(), the reverse of the order on entry.
    if (KXRootScene* scene = KXRootScene::of(this)) scene->popAppFlag();
    KXUILayer::onExit();
}

bool KXMaintenanceNotice::onTouchBegan(engine::Touch*) {
    return true;
}

void KXMaintenanceNotice::onClose(engine::Ref*) {
    if (KXRootScene* scene = KXRootScene::of(this)) scene->replaceOpeningScene();
}
