/*
 * Builds a story screen from a script and plays it on a repeating tick. Each tick pulls one more
 * character through m_line from m_reader, and the reader runs the handlers of the tags it passes,
 * so figures, music and events change in the middle of a reveal. Touches and the `next` timer of
 * an `auto` tag both go through tap(). m_blocked, m_tapPending and m_finished decide what a tick
 * or a tap may do. The script is loaded first, then the nodes are built, the tags registered and
 * the first character read, in that order.
 */
#include "story/KXStoryLayer.h"

#include <algorithm>

#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/EffectManager.h"
#include "shell/KXRootScene.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"
#include "story/KXLayerColorVC.h"
#include "story/KXStoryBackGround.h"
#include "story/KXStoryCharacter.h"
#include "story/KXStoryEventObject.h"
#include "story/KXStoryOverlay.h"
#include "story/KXStoryProtocol.h"

using engine::Point;

namespace {

constexpr int kMenuZOrder = 15;
constexpr int kWindowZOrder = 10;
constexpr int kLabelZOrder = 5;
// In front of the resting figures at 2 to 4 and behind the window at 10.
constexpr int kSpeakerZOrder = 8;
constexpr int kBackGroundZOrder = 1;
constexpr int kOverlayZOrder = 100;
constexpr int kBaseZOrders[3] = {2, 3, 4};
constexpr float kQuitDelay = 1.0f;

const char* const kSideTags[3] = {"left", "right", "center"};

// The labels show a page without the carriage return a tag in front of it may have let through.
std::string shownText(const std::string& text) {
    if (!text.empty() && text.back() == '\r') return text.substr(0, text.size() - 1);
    return text;
}

// The first characters of a page for the trace, cut on a character boundary.
std::string headOf(const std::string& text) {
    constexpr int kHeadCharacters = 12;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes look like 10xxxxxx, so any other byte starts a character. The
        // text is cut at the thirteenth start; a shorter one comes back whole.
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && count++ == kHeadCharacters) return text.substr(0, i);
    }
    return text;
}

engine::LabelTTF* storyLabel(float fontSize, float width, const Point& position) {
    engine::LabelTTF* label =
        KXUtil::createLabelWithSize("", fontSize, engine::Size(width, 320.0f), engine::TextAlignment::Left);
    label->setAnchorPoint(Point(0.0f, 1.0f));
    label->setPosition(position);
    return label;
}

}  // namespace

// ---- creation

std::string KXStoryLayer::scriptName(int kind, int a, int b) {
    static const char* const kFormats[] = {"st_map_%d_%d_%s.ls", "st_building_%d_%d_%s.ls", "st_tutorial_%d_%d_%s.ls"};
    // kind is the index into kFormats plus one, so this check also keeps the array access in
    // bounds. Kind 2 with 7, 1 and the language `en` gives st_building_7_1_en.ls.
    if (kind < kStageStory || kind > kTutorialStory) return std::string();
    std::string name;
    KXStringBuffer<32>().format(name, kFormats[kind - 1], a, b, KXLocalizedString::getCurrentLanguage().c_str());
    return name;
}

bool KXStoryLayer::isStoryExist(int kind, int a, int b) {
    const std::string name = scriptName(kind, a, b);
    if (name.empty()) return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    return !path.empty() && files->isFileExist(path);
}

KXStoryLayer* KXStoryLayer::create(int kind, int a, int b, int touchPriority) {
    if (!isStoryExist(kind, a, b)) return nullptr;
    auto* layer = new KXStoryLayer(kind, a, b, touchPriority);
    if (!layer->initWithScript(scriptName(kind, a, b))) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXStoryLayer* KXStoryLayer::createSingleModeStory(int stageId, int timing, int touchPriority) {
    return create(kStageStory, stageId, timing, touchPriority);
}

KXStoryLayer* KXStoryLayer::createTutorialStory(int tutorialType, int part, int touchPriority) {
    return create(kTutorialStory, tutorialType, part, touchPriority);
}

KXStoryLayer* KXStoryLayer::createBuildingStory(int a, int b, int touchPriority) {
    return create(kBuildingStory, a, b, touchPriority);
}

bool KXStoryLayer::isSingleModeStoryExist(int stageId, int timing) {
    return isStoryExist(kStageStory, stageId, timing);
}

bool KXStoryLayer::isBuildingStoryExist(int a, int b) {
    return isStoryExist(kBuildingStory, a, b);
}

KXStoryLayer::KXStoryLayer(int kind, int a, int b, int touchPriority)
    : KXUILayer(touchPriority, kMenuZOrder), m_kind(kind), m_a(a), m_b(b) {}

KXStoryLayer::~KXStoryLayer() {
    // The responders are members and not child nodes, so the reference each got from `new` is
    // given back here. They are still null when init failed before buildResponders.
    for (KXStoryCharacter*& character : m_characters) {
        if (character) character->release();
    }
    if (m_backGround) m_backGround->release();
    if (m_overlay) m_overlay->release();
    KXTextureCache::removeUnusedResource(4);
}

bool KXStoryLayer::initWithScript(const std::string& fileName) {
    // Loading clears the reader's tags, so it has to come before registerTags.
    if (!KXUILayer::init() || !m_reader.loadStory(fileName)) return false;
    // The trace names a script without its language and suffix.
    m_traceName = fileName.substr(0, fileName.rfind('_'));
    // A script that is not gzip, or holds no byte at all, is no story: the opener goes on without one.
    bool hasText = false;
    for (int page = 0; page < m_reader.getPageCount() && !hasText; ++page) hasText = !m_reader.getPage(page).empty();
    if (!hasText) return false;
    buildWindow();
    buildSkipButton();
    buildResponders();
    registerTags();
    // Tags at the front of the first page fire here, before create() returns. An event posted then
    // carries a layer that is in no scene yet and has no delegate.
    m_line.nextChar(m_reader);
    showActiveText();
    setTouchEnabled(true);
    schedule(schedule_selector(KXStoryLayer::next), kTickInterval);
    return true;
}

void KXStoryLayer::buildWindow() {
    m_window = KXUtil::sprite("story_window.png");
    m_window->setAnchorPoint(Point(0.0f, 0.0f));
    m_window->setPosition(Point(0.0f, 0.0f));
    addChild(m_window, kWindowZOrder);
    m_labels[0] = storyLabel(36.0f, 1100.0f, Point(100.0f, 180.0f));
    m_labels[1] = storyLabel(36.0f, 1100.0f, Point(100.0f, 120.0f));
    m_speakerLabel = storyLabel(34.0f, 1000.0f, Point(145.0f, 255.0f));
    m_speakerLabel->setColor(engine::Color3B::BLACK);
    for (engine::LabelTTF* label : {m_labels[0], m_labels[1], m_speakerLabel}) m_window->addChild(label, kLabelZOrder);
    m_waitMarker = engine::Node::create();
    m_waitMarker->setPosition(Point(1200.0f, 46.0f));
    m_waitMarker->addChild(Tovin::EffectManager::Instance()->createEffect("Story_wait", false), kWindowZOrder);
    engine::Sprite* karma = KXUtil::sprite("karma.png");
    karma->setScale(0.75f);
    karma->setOpacity(100);
    m_waitMarker->addChild(karma, 10000);
    m_waitMarker->setVisible(false);
    m_window->addChild(m_waitMarker, kWindowZOrder);
}

void KXStoryLayer::buildSkipButton() {
    // Offered once this story is marked seen, with the same test for zero ids as in quitLayer.
    // New-player talks are not marked there, so they get no button by that route.
    if (m_a == 0 || m_b == 0 || !KXSaveData::sharedData()->getStoryFlag(m_kind, m_a, m_b)) return;
    engine::MenuItemSprite* skip =
        createMenuItem("story_skip.png", this, menu_selector(KXStoryLayer::onSkip), kSkipTag,
                       KXLocalizedString::get("UI_STORY_SKIP").c_str(), engine::Color3B::WHITE);
    skip->setAnchorPoint(Point(1.0f, 0.0f));
    skip->setPosition(Point(1280.0f, 210.0f));
}

void KXStoryLayer::buildResponders() {
    static const Point kPositions[3] = {Point(75.0f, 0.0f), Point(1280.0f, 0.0f), Point(640.0f, 0.0f)};
    static const Point kAnchors[3] = {Point(0.0f, 0.0f), Point(1.0f, 0.0f), Point(0.5f, 0.0f)};
    for (int side = kLeft; side <= kCenter; ++side) {
        engine::Node* container = engine::Node::create();
        addChild(container, m_zOrders[side]);
        m_characters[side] = new KXStoryCharacter(container, kPositions[side], kAnchors[side], false);
    }
    engine::Node* backGround = engine::Node::create();
    addChild(backGround, kBackGroundZOrder);
    m_backGround = new KXStoryBackGround(backGround);
    KXLayerColorVC* overlay = KXLayerColorVC::create();
    addChild(overlay, kOverlayZOrder);
    m_overlay = new KXStoryOverlay(overlay);
}

// Fills two levels: the reader finds a tag by its name, and most tag handlers then pass the text
// to parseAttribute with a table of attribute handlers. The handlers hold `this` or raw responder
// pointers, so the responders must be built before this runs.
void KXStoryLayer::registerTags() {
    for (int side = kLeft; side <= kCenter; ++side) {
        KXStoryCharacter* character = m_characters[side];
        m_reader.registerTag(kSideTags[side], [character](const std::string& tag) { character->processTag(tag); });
    }
    KXStoryBackGround* backGround = m_backGround;
    m_reader.registerTag("bg", [backGround](const std::string& tag) { backGround->processTag(tag); });
    KXStoryOverlay* overlay = m_overlay;
    m_reader.registerTag("overlay", [overlay](const std::string& tag) { overlay->processTag(tag); });

    for (int side = kLeft; side <= kCenter; ++side) {
        m_speakerTable.emplace(kSideTags[side], [this, side](const std::string&) {
            m_zOrders[side] = kSpeakerZOrder;
            m_colours[side] = engine::Color3B::WHITE;
        });
    }
    m_speakerTable.emplace("name", [this](const std::string& value) { m_speakerLabel->setString(value); });
    m_speakerTable.emplace(
        "player", [this](const std::string&) { m_speakerLabel->setString(KXUserStatus::sharedStatus()->getName()); });
    m_musicTable.emplace("file", [](const std::string& value) {
        std::string key;
        // Takes the first parameter without its blanks. An empty `file()` therefore pauses the
        // music.
        KXStoryReader::parseValue(value, 0, ',', key);
        if (key.empty()) {
            KXAudioEngine::sharedEngine()->pauseBGM();
        } else {
            KXAudioEngine::sharedEngine()->playBGM(key, true);
        }
    });
    m_musicTable.emplace("pause", [](const std::string&) { KXAudioEngine::sharedEngine()->pauseBGM(); });
    m_musicTable.emplace("resume", [](const std::string&) { KXAudioEngine::sharedEngine()->resumeBGM(); });
    m_soundTable.emplace("file", [](const std::string& value) {
        std::string key;
        KXStoryReader::parseValue(value, 0, ',', key);
        KXAudioEngine::sharedEngine()->playEffect(key);
    });
    m_frameTable.emplace("hide", [this](const std::string&) { m_window->setVisible(false); });
    m_frameTable.emplace("show", [this](const std::string&) { m_window->setVisible(true); });
    m_eventTable.emplace("name", [this](const std::string& value) { m_eventName = value; });
    m_eventTable.emplace("value", [this](const std::string& value) {
        m_eventValue = KXStoryReader::integerParameter(KXStoryReader::parameters(value), 0, 0);
    });
    m_autoTable.emplace("next", [this](const std::string& value) {
        // Remembers the page that asked for the turn. If a tap has turned it before the timer
        // runs, the counts differ and autoNext does nothing.
        m_autoPageMark = m_pageCount;
        scheduleOnce(schedule_selector(KXStoryLayer::autoNext),
                     KXStoryReader::decimalParameter(KXStoryReader::parameters(value), 0, 0.0f));
    });
    m_autoTable.emplace("block", [this](const std::string& value) {
        m_blocked = true;
        scheduleOnce(schedule_selector(KXStoryLayer::resume),
                     KXStoryReader::decimalParameter(KXStoryReader::parameters(value), 0, 0.0f));
    });

    m_reader.registerTag("speak", [this](const std::string& tag) { speak(tag); });
    m_reader.registerTag("bgm", [this](const std::string& tag) { KXStoryReader::parseAttribute(tag, m_musicTable); });
    m_reader.registerTag("se", [this](const std::string& tag) { KXStoryReader::parseAttribute(tag, m_soundTable); });
    m_reader.registerTag("frame", [this](const std::string& tag) { KXStoryReader::parseAttribute(tag, m_frameTable); });
    m_reader.registerTag("event", [this](const std::string& tag) { postEvent(tag); });
    m_reader.registerTag("auto", [this](const std::string& tag) { KXStoryReader::parseAttribute(tag, m_autoTable); });
    m_reader.registerTag("br", [this](const std::string&) { breakLine(); });
    m_reader.registerTag("player", [this](const std::string&) { m_line.addPlayerName(); });
}

// ---- scene

void KXStoryLayer::onEnter() {
    KXUILayer::onEnter();
    // While a story shows, the letterbox margins are drawn black.
    m_borderScene = KXRootScene::of(this);
    if (m_borderScene) {
        m_borderScene->retain();
        m_borderScene->pushDrawBorder();
    }
}

void KXStoryLayer::onExit() {
    engine::Log::info("story: end");
    if (m_borderScene) {
        m_borderScene->popDrawBorder();
        m_borderScene->release();
        m_borderScene = nullptr;
    }
    KXUILayer::onExit();
}

void KXStoryLayer::quitLayer() {
    // The skip button, a tap after the last page and the finishStory timer can each get here; the
    // first one wins.
    if (m_quit) return;
    m_quit = true;
    // The new-player tutorial's talks are never marked seen: the tutorial replays them whole.
    const bool newPlayerTalk = m_kind == kTutorialStory && m_a == kNewPlayer;
    if (m_a != 0 && m_b != 0 && !newPlayerTalk) KXSaveData::sharedData()->setStoryFlag(m_kind, m_a, m_b);
    KXUILayer::quitLayer();
}

void KXStoryLayer::onSkip(engine::Ref*) {
    quitLayer();
}

// ---- reveal and taps

bool KXStoryLayer::onTouchBegan(engine::Touch*) {
    // Claiming the touch is what makes onTouchEnded come.
    return true;
}

void KXStoryLayer::onTouchEnded(engine::Touch*) {
    tap();
}

// Not a pure test: while the page has more to show, each call also reveals the next character and
// runs the tags before it. The position is tested first, so a finished page is not read again.
bool KXStoryLayer::isPageComplete() {
    return m_reader.isLastChar(m_line.getPage(), m_line.getPosition()) || !m_line.nextChar(m_reader);
}

void KXStoryLayer::next(float) {
    tick();
}

void KXStoryLayer::tick() {
    if (m_blocked || m_finished || !m_reader.hasLine(m_line.getPage())) return;
    if (!isPageComplete()) {
        showActiveText();
        return;
    }
    m_waitMarker->setVisible(true);
    if (m_tapPending) {
        // A page turn waits for running animations. m_tapPending stays set meanwhile, so later
        // ticks try again and the player need not tap twice.
        const bool animating = std::any_of(std::begin(m_characters), std::end(m_characters),
                                           [](KXStoryCharacter* c) { return c->isAnimating(); }) ||
                               m_backGround->getContainer()->numberOfRunningActions() > 0 || m_overlay->isAnimating();
        if (animating) return;
        m_tapPending = false;
        // Counted before nextLine, because that call already fires the tags at the front of the
        // new page, and an `auto` tag there must store the new count.
        ++m_pageCount;
        engine::Log::info("story: %s page %d: %s", m_traceName.c_str(), m_pageCount,
                          headOf(m_labels[0]->getString()).c_str());
        // Reset before nextLine too, since a `br` at the front of the new page switches to the
        // second label during that call.
        m_activeLabel = 0;
        // A page that shows nothing ends the story just as a missing one does. A script whose text
        // ends in a line feed has an empty last page and stops here, with the last text still on
        // the labels.
        if (!m_line.nextLine(m_reader)) {
            unschedule(schedule_selector(KXStoryLayer::next));
            m_finished = true;
            // A tap during this second quits at once, and m_quit then turns away the timer's call.
            scheduleOnce(schedule_selector(KXStoryLayer::finishStory), kQuitDelay);
            return;
        }
        m_labels[0]->setString("");
        m_labels[1]->setString("");
        // The delegate finds the labels empty; the new page's first character goes up just after
        // it returns.
        if (m_delegate) m_delegate->onNextSequence(this);
    }
    // Also reached on a complete page without a pending tap, which puts up the characters tap()
    // has added to m_line without touching the label.
    showActiveText();
}

void KXStoryLayer::tap() {
    if (m_blocked) return;
    if (m_finished) {
        quitLayer();
        return;
    }
    if (m_reader.isLastChar(m_line.getPage(), m_line.getPosition())) {
        m_tapPending = true;
        tick();
        // Has to follow tick(), which shows the marker for a complete page.
        m_waitMarker->setVisible(false);
        return;
    }
    m_waitMarker->setVisible(true);
    // The rest of the page goes into m_line now, tags included, and a later tick shows it. The
    // count stops the loop at 512 characters; what is left then takes more ticks or another tap.
    int revealed = 0;
    while (revealed < kMaxRevealPerTap && !isPageComplete()) ++revealed;
}

void KXStoryLayer::autoNext(float) {
    if (m_pageCount != m_autoPageMark) return;
    m_autoPageMark = 0;
    // Acts as one tap: it turns a complete page, but on a page still being revealed it brings out
    // the rest.
    tap();
}

void KXStoryLayer::resume(float) {
    m_blocked = false;
}

void KXStoryLayer::finishStory(float) {
    quitLayer();
}

void KXStoryLayer::showActiveText() {
    m_labels[m_activeLabel]->setString(shownText(m_line.getText()));
}

// ---- tags

void KXStoryLayer::speak(const std::string& tagText) {
    // Moves every figure one step back and dims it before the tag lifts the sides it names. A left
    // figure that spoke goes from 8 to 7, then 6, and stops at 2, so recent speakers stand in
    // front of earlier ones.
    for (int side = kLeft; side <= kCenter; ++side) {
        m_zOrders[side] = std::max(kBaseZOrders[side], m_zOrders[side] - 1);
        m_colours[side] = m_dimColour;
    }
    KXStoryReader::parseAttribute(tagText, m_speakerTable);
    for (int side = kLeft; side <= kCenter; ++side) {
        m_characters[side]->setDefaultColor(m_colours[side]);
        reorderChild(m_characters[side]->getContainer(), m_zOrders[side]);
    }
}

void KXStoryLayer::breakLine() {
    // The first line must reach its label before the text is cleared and the second label takes
    // over. A further `br` on the same page stays on the second label and replaces its text.
    showActiveText();
    m_line.clearText();
    m_activeLabel = 1;
}

void KXStoryLayer::postEvent(const std::string& tagText) {
    // Cleared first, so an attribute left out posts an empty name or 0 and not the last event's
    // data.
    m_eventName.clear();
    m_eventValue = 0;
    KXStoryReader::parseAttribute(tagText, m_eventTable);
    // A listener may close the story at once; the reveal that read the tag still runs to its end this frame.
    retain();
    // Together with the retain this keeps the layer until the autorelease pool is drained.
    autorelease();
    engine::NotificationCenter::getInstance()->postNotification(
        "StoryEvent", KXStoryEventObject::create(this, m_eventValue, m_eventName));
}
