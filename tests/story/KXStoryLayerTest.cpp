// The story layer on the manual clock: the reveal, taps, timed paging, the tags' effects and the seen flag.
#include <gtest/gtest.h>

#include "StoryLayerFixture.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/Texture2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "story/KXStoryBackGround.h"
#include "story/KXStoryCharacter.h"
#include "story/KXStoryEventObject.h"
#include "story/KXStoryOverlay.h"
#include "story/KXStoryProtocol.h"

using storytest::StoryLayerTest;

namespace {

class EventListener : public engine::Ref {
public:
    // The ASSERT leaves just this handler when the object is of another type, and then nothing is
    // recorded. An event without a name is stored with an empty one, as in "=0".
    void onEvent(engine::Ref* object) {
        auto* event = dynamic_cast<KXStoryEventObject*>(object);
        ASSERT_NE(event, nullptr);
        events.push_back(event->getName() + "=" + std::to_string(event->getValue()));
        layer = event->getStoryLayer();
    }
    std::vector<std::string> events;
    KXStoryLayer* layer = nullptr;
};

class PageCounter : public KXStoryProtocol {
public:
    void onNextSequence(KXStoryLayer*) override { ++turns; }
    int turns = 0;
};

// A sprite without an image gives an empty name. Callers search the key for the file name instead
// of comparing the whole, so the key may hold a path as well.
std::string textureName(engine::Sprite* sprite) {
    return sprite->getTexture() ? engine::TextureCache::getInstance()->keyForTexture(sprite->getTexture()) : "";
}

}  // namespace

TEST_F(StoryLayerTest, PagesRevealACharacterPerTickATapCompletesThenTurnsAndTheEndQuitsASecondLater) {
    // The two line feeds make three pages: the two texts, each with its carriage return, and an
    // empty one after the final feed.
    ASSERT_NE(play("abcdefghijklmnopqrst\r\nSecond page\r\n"), nullptr);
    PageCounter counter;
    m_story->setDelegate(&counter);
    // The first character is there as soon as the layer is, before any tick; each tick then adds
    // one.
    EXPECT_EQ(upper(), "a");
    for (const char* expected : {"ab", "abc", "abcd", "abcde"}) {
        step(KXStoryLayer::kTickInterval);
        EXPECT_EQ(upper(), expected);
    }
    EXPECT_FALSE(m_story->getWaitMarker()->isVisible());
    // This tap marks the page for completion, and the whole text is in the label after the next
    // tick. It does not count as the tap that turns the page.
    tap();
    EXPECT_EQ(page(), 0) << "a tap on an incomplete page only reveals it";
    step(KXStoryLayer::kTickInterval);
    EXPECT_EQ(upper(), "abcdefghijklmnopqrst") << "the carriage return is never shown";
    EXPECT_TRUE(m_story->getWaitMarker()->isVisible());

    // On a complete page the tap turns at once, and the new page starts with its first character
    // already shown.
    tap();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(upper(), "S");
    EXPECT_EQ(counter.turns, 1);
    EXPECT_FALSE(m_story->getWaitMarker()->isVisible());

    step(1.0);
    EXPECT_EQ(upper(), "Second page");
    tap();
    EXPECT_TRUE(m_story->isFinished()) << "the empty page after the final line feed ends the story";
    // 0.9 and then 0.2 seconds bracket the one second between the end of the story and the removal
    // of its layer.
    step(0.9);
    EXPECT_TRUE(inScene());
    step(0.2);
    EXPECT_FALSE(inScene());
}

TEST_F(StoryLayerTest, ATapOnTheFinishedStoryQuitsAtOnceAndTheBlackBarsFollowTheLayer) {
    // Compared with the count before the layer opened, so bars requested by others in the scene do
    // not matter.
    const int bars = m_scene->getDrawBorderCount();
    ASSERT_NE(play("ab\r\n"), nullptr);
    step(0.1);
    EXPECT_EQ(m_scene->getDrawBorderCount(), bars + 1);
    tap();
    ASSERT_TRUE(m_story->isFinished());
    // The first tap turned to the empty last page and finished the story; this one quits without
    // waiting out the second.
    tap();
    EXPECT_FALSE(inScene());
    EXPECT_EQ(m_scene->getDrawBorderCount(), bars);
}

TEST_F(StoryLayerTest, ATapOnACompletePageWaitsForTheMoveToEnd) {
    ASSERT_NE(play("<left file(st_heroine) move(100,0,1.0)>ab\r\nc\r\n"), nullptr);
    // The text is complete at 0.2 seconds, but the move takes 1.0. The tap is remembered: at 0.7
    // the page still stands, and at 1.2 the move is over and the page has turned without another
    // tap.
    step(0.2);
    tap();
    step(0.5);
    EXPECT_EQ(page(), 0) << "the figure is still moving";
    EXPECT_TRUE(m_story->getCharacter(KXStoryLayer::kLeft)->isAnimating());
    step(0.5);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(m_story->getCharacter(KXStoryLayer::kLeft)->getSprite()->getPosition(), engine::Point(100, 0));
}

TEST_F(StoryLayerTest, AutoNextTurnsOnlyItsOwnPageAndAutoBlockLosesTaps) {
    ASSERT_NE(play("<auto next(0.5)>ab\r\n<auto next(3)>cd\r\nef\r\ngh\r\n"), nullptr);
    step(0.6);
    EXPECT_EQ(page(), 1) << "auto next acts as a tap on its complete page";
    // Completes the second page, which is then turned by hand long before its own three seconds
    // are up.
    step(0.2);
    turn();
    ASSERT_EQ(page(), 2);
    // The second page's timer would have run out by now, and the third page is complete, so a
    // timer left running would turn it to page 3.
    step(3.0);
    EXPECT_EQ(page(), 2) << "the page of the auto tag was already turned";

    ASSERT_NE(play("<auto block(2)>abcdef\r\nx\r\n"), nullptr);
    step(0.5);
    EXPECT_TRUE(m_story->isBlocked());
    // Without the block, the first tap would complete the page and the second would turn it; the
    // page check at the end shows that neither was kept for later.
    tap();
    tap();
    step(1.0);
    EXPECT_EQ(upper(), "a") << "the reveal stops and the taps are lost";
    // 0.5, 1.0 and 0.6 seconds make 2.1, just past the block of 2.
    step(0.6);
    EXPECT_FALSE(m_story->isBlocked());
    step(0.1);
    EXPECT_GT(upper().size(), 1u) << "the reveal resumes";
    EXPECT_EQ(page(), 0);
}

TEST_F(StoryLayerTest, TheLatestSpeakerIsInFrontAndEarlierOnesSinkOneStepPerSpeak) {
    ASSERT_NE(play("<speak left()><speak left() name(Aoi)>a\r\n<speak right()>b\r\n"
                   "<speak right()><speak right()><speak right()><speak right()><speak right() player()>c\r\n"),
              nullptr);
    // Set after the script was loaded: player() on the third page takes the name when its tag
    // fires, not at loading.
    KXUserStatus::sharedStatus()->setName("Mira");
    const auto zOf = [this](int side) { return m_story->getCharacter(side)->getContainer()->getZOrder(); };
    EXPECT_EQ(zOf(KXStoryLayer::kLeft), 8);
    EXPECT_EQ(m_story->getSpeakerLabel()->getString(), "Aoi");
    // The speaker's figure is shown in full colour, and the others are dimmed to grey 160.
    EXPECT_EQ(m_story->getCharacter(KXStoryLayer::kLeft)->getSprite()->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(m_story->getCharacter(KXStoryLayer::kRight)->getSprite()->getColor(), (engine::Color3B{160, 160, 160}));
    turn();
    EXPECT_EQ(zOf(KXStoryLayer::kRight), 8);
    EXPECT_EQ(zOf(KXStoryLayer::kLeft), 7);
    EXPECT_EQ(m_story->getCharacter(KXStoryLayer::kLeft)->getSprite()->getColor(), (engine::Color3B{160, 160, 160}));
    turn();
    // The left figure stood at 7. It sinks with each of the five speaks on this page, though the
    // right one was in front already: 7 - 5 = 2.
    EXPECT_EQ(zOf(KXStoryLayer::kLeft), 2);
    EXPECT_EQ(zOf(KXStoryLayer::kCenter), 4);
    EXPECT_EQ(m_story->getSpeakerLabel()->getString(), "Mira");
}

TEST_F(StoryLayerTest, LineBreaksPlayerNamesAndTrailingCarriageReturnsInTheLabels) {
    KXUserStatus::sharedStatus()->setName("Mira");
    // After a second break the lower label holds just the text behind it, so "cd" is gone and "ef"
    // stays. A break at the start leaves the upper label empty. The carriage return stays out of
    // the label even when a tag comes right before it.
    const struct {
        const char* script;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"ab<br>cd<br>ef\r\n", "ab", "ef"},
        {"Hi <player>!\r\n", "Hi Mira!", ""},
        {"ab<se file(nothing)>\r\n", "ab", ""},
        {"<br>\xE3\x81\x82\xE3\x81\x84\r\n", "", "\xE3\x81\x82\xE3\x81\x84"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(play(c.script), nullptr) << c.script;
        // The tap completes the page, and the short step lets the labels take the whole text, so
        // no case depends on the length of its script.
        tap();
        step(0.05);
        EXPECT_EQ(upper(), c.upper) << c.script;
        EXPECT_EQ(lower(), c.lower) << c.script;
    }
}

TEST_F(StoryLayerTest, EventsArePostedWithTheirNameAndValueAndSoundsReachTheSoundLibrary) {
    EventListener listener;
    engine::NotificationCenter::getInstance()->addObserver(&listener, callfuncO_selector(EventListener::onEvent),
                                                           "StoryEvent");
    // Taken before the story plays, so that the sounds of its tags can be counted as a difference.
    const std::size_t sounds = VqSoundTest::callsOf("CreateSound").size();
    ASSERT_NE(play("<event name(door) value(3)><event value(12abc)><event name(big) value(99999999999)>"
                   "<bgm file(STORY)>a<se file(Push_OK)>b<se file(../bgm_story)><bgm file(NoSuchKey)>\r\n"),
              nullptr);
    tap();
    step(0.05);
    // "12abc" is not wholly a number and gives 0, and an event without a name keeps an empty one.
    // 99999999999 does not fit an int and stops at the largest, 2147483647.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"door=3", "=0", "big=2147483647"}));
    EXPECT_EQ(listener.layer, m_story);
    EXPECT_EQ(VqSoundTest::callsOf("CreateSound").size(), sounds + 2) << "the music and one effect, nothing else";
    EXPECT_EQ(KXAudioEngine::sharedEngine()->getCurrentBGMKey(), "STORY");
    // The listener lives on the stack, so the observer has to go before the test returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(&listener);
}

TEST_F(StoryLayerTest, FiguresAndBackgroundsLoadThroughTheirSuffixesAndNeverThroughPaths) {
    ASSERT_NE(play("<left file(st_heroine) color(300,-5,20)><right file(st_knight) pos(10) scale(x)>"
                   "<center file(st_guide.webp) flip()><bg file(st_bg_town)>a\r\n"
                   "<left file(../st_heroine) color(1,2,3,4)><right file(st_knight/..)><bg file(missing)>"
                   "<center file()>b\r\n"),
              nullptr);
    KXStoryCharacter* left = m_story->getCharacter(KXStoryLayer::kLeft);
    KXStoryCharacter* right = m_story->getCharacter(KXStoryLayer::kRight);
    KXStoryCharacter* center = m_story->getCharacter(KXStoryLayer::kCenter);
    engine::Sprite* background = m_story->getBackGround()->getSprite();
    EXPECT_NE(textureName(left->getSprite()).find("st_heroine.webp"), std::string::npos);
    // Figure colours are limited to 0 to 255 part by part: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(left->getSprite()->getColor(), (engine::Color3B{255, 0, 20}));
    EXPECT_EQ(left->getSprite()->getOpacity(), 255);
    EXPECT_NE(textureName(right->getSprite()).find("st_knight.png"), std::string::npos) << "only the .png exists";
    // pos(10) names x alone, and y falls back to 0. In the same way scale(x) holds no number and
    // leaves the scale at 1.
    EXPECT_EQ(right->getSprite()->getPosition(), engine::Point(10, 0));
    EXPECT_FLOAT_EQ(right->getSprite()->getScale(), 1.0f);
    EXPECT_EQ(right->getSprite()->getAnchorPoint(), engine::Point(1, 0));
    EXPECT_TRUE(center->getSprite()->isFlipX());
    EXPECT_NE(textureName(background).find("st_bg_town.jpg"), std::string::npos);
    EXPECT_EQ(background->getPosition(), engine::Point(640, 360));

    turn();
    ASSERT_EQ(page(), 1);
    EXPECT_NE(textureName(left->getSprite()).find("st_heroine.webp"), std::string::npos) << "a path loads nothing";
    // The attributes of a tag act separately: the refused path keeps the old image, while the
    // colour beside it is still applied.
    EXPECT_EQ(left->getSprite()->getColor(), (engine::Color3B{1, 2, 3}));
    EXPECT_NE(textureName(right->getSprite()).find("st_knight.png"), std::string::npos);
    EXPECT_NE(textureName(background).find("st_bg_town.jpg"), std::string::npos) << "no suffix loads: no change";
    EXPECT_EQ(center->getSprite()->getTexture(), nullptr) << "an empty name removes the image";
}

TEST_F(StoryLayerTest, TheOverlayTakesItsCornersClampedAndFadesOnChange) {
    ASSERT_NE(play("<overlay color(1000,5,5,128)>a\r\n<overlay lt(1,2,3,4) change(10,20,30,200,0.5)>b\r\n"), nullptr);
    KXStoryOverlay* overlay = m_story->getOverlay();
    EXPECT_TRUE(overlay->getLayer()->isVisible());
    // color() fills all four corners alike. Its red of 1000 ends as 0 here, unlike the colour of a
    // figure, where 300 becomes 255.
    for (int corner = 0; corner < 4; ++corner) {
        const uint8_t* c = overlay->getColors().colors[corner];
        EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{0, 5, 5, 128})) << corner;
        EXPECT_FLOAT_EQ(overlay->getLayer()->getSquareColors()[corner].a, 128.0f / 255.0f);
    }
    turn();
    // lt() writes corner 2, and the corner checked next keeps the 5 from the first page.
    EXPECT_EQ(overlay->getColors().colors[2][0], 1);
    EXPECT_EQ(overlay->getColors().colors[0][1], 5) << "one corner changes alone";
    // The change takes 0.5 seconds, so after 0.6 the layer has reached its target colour and an
    // opacity of 200.
    step(0.6);
    EXPECT_EQ(overlay->getLayer()->getOpacity(), 200);
    EXPECT_EQ(overlay->getLayer()->getColor(), (engine::Color3B{10, 20, 30}));
}

TEST_F(StoryLayerTest, AStorySeenOnceOffersTheSkipButtonExceptTheNewPlayerTalks) {
    writeScript("st_map_5_1_ja.ls", "a\r\n");
    ASSERT_NE(KXStoryLayer::createSingleModeStory(5, 1, -500), nullptr);
    ASSERT_NE(open(KXStoryLayer::kStageStory, 5, 1), nullptr);
    EXPECT_EQ(m_story->getMenuItemByTag(KXStoryLayer::kSkipTag), nullptr);
    // Opening a story does not mark it as seen; the flag appears after quitLayer, and from then on
    // the skip button is offered.
    EXPECT_FALSE(KXSaveData::sharedData()->getStoryFlag(1, 5, 1));
    m_story->quitLayer();
    EXPECT_TRUE(KXSaveData::sharedData()->getStoryFlag(1, 5, 1));

    ASSERT_NE(open(KXStoryLayer::kStageStory, 5, 1), nullptr);
    engine::Node* skip = m_story->getMenuItemByTag(KXStoryLayer::kSkipTag);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->getPosition(), engine::Point(1280, 210));
    EXPECT_EQ(skip->getAnchorPoint(), engine::Point(1, 0));
    dynamic_cast<engine::MenuItem*>(skip)->activate();
    EXPECT_FALSE(inScene()) << "the skip button quits the story";

    // Quitting a tutorial story stores no flag, so opening it again still gives no skip button.
    ASSERT_NE(play("a\r\n", KXStoryLayer::kTutorialStory, 1, 2), nullptr);
    m_story->quitLayer();
    EXPECT_FALSE(KXSaveData::sharedData()->getStoryFlag(3, 1, 2));
    ASSERT_NE(open(KXStoryLayer::kTutorialStory, 1, 2), nullptr);
    EXPECT_EQ(m_story->getMenuItemByTag(KXStoryLayer::kSkipTag), nullptr);
}

TEST_F(StoryLayerTest, ScriptsThatHoldNoStoryGiveNoLayer) {
    // The existence check asks for the file alone and says yes to all of these, while creation
    // needs a page with content. Text cut off in the stream still makes a story if a whole page
    // came before the cut.
    const struct {
        const char* name;
        std::string bytes;
        bool story;
    } cases[] = {
        {"not gzip", "Hello\r\n", false},
        {"empty file", "", false},
        {"empty text", storytest::gzip(""), false},
        {"a final feed alone", storytest::gzip("\n"), false},
        {"a page", storytest::gzip("a\r\n"), true},
        {"truncated after a page", storytest::gzip("a\r\n" + std::string(2000, 'b')).substr(0, 30), true},
    };
    for (const auto& c : cases) {
        m_env.write("st_building_7_7_ja.ls", c.bytes);
        EXPECT_TRUE(KXStoryLayer::isBuildingStoryExist(7, 7));
        EXPECT_EQ(KXStoryLayer::createBuildingStory(7, 7, -500) != nullptr, c.story) << c.name;
    }
    EXPECT_EQ(KXStoryLayer::createTutorialStory(9, 9, -500), nullptr) << "missing";
    EXPECT_FALSE(KXStoryLayer::isSingleModeStoryExist(9, 9));
    EXPECT_TRUE(KXStoryLayer::isSingleModeStoryExist(1, 1)) << "the packaged stage story";
}

TEST_F(StoryLayerTest, ADownloadedScriptReplacesThePackagedOne) {
    // The packaged tutorial story has the same name; the text shown below tells which of the two
    // was read.
    writeScript("st_tutorial_2_1_ja.ls", "Downloaded\r\n");
    ASSERT_NE(open(KXStoryLayer::kTutorialStory, 2, 1), nullptr);
    tap();
    step(0.05);
    EXPECT_EQ(upper(), "Downloaded");
}
