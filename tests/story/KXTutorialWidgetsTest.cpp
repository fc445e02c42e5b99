// The speech box and the picture slideshow of the tutorials.
#include <gtest/gtest.h>

#include "StoryLayerFixture.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "story/KXIllustrationLayer.h"
#include "story/KXText.h"

using storytest::StoryLayerTest;

namespace {

// Counts the calls instead of setting a flag, so that a second call for the same box shows up. The
// box is given only this object's address, so the counter has to live as long as the box may still
// report to it.
class EndCounter : public KXTextDelegate {
public:
    void showTextEnded(KXText* box) override {
        ++calls;
        last = box;
    }
    int calls = 0;
    KXText* last = nullptr;
};

KXText::TextSource source(const std::string& text, int faceImageId = 0) {
    KXText::TextSource s;
    s.text = text;
    s.faceImageId = faceImageId;
    return s;
}

TEST_F(StoryLayerTest, TheSpeechBoxShowsEachTextOnItsTwoLinesAndTellsItsDelegateOnceAfterTheLast) {
    // The first text is split at its line feed into the upper and lower label. The second has
    // none, so the lower label must be emptied and not keep the B of the text before.
    KXText* box = KXText::createWithSources({source("A\nB"), source("A", 99)});
    ASSERT_NE(box, nullptr);
    EndCounter counter;
    box->setDelegate(&counter);
    m_scene->addChild(box);
    EXPECT_EQ(box->getUpperLabel()->getString(), "A");
    EXPECT_EQ(box->getLowerLabel()->getString(), "B");
    EXPECT_EQ(box->getSpeakerLabel()->getString(), KXLocalizedString::get("CSV_HEROINE_NAME"));
    EXPECT_FLOAT_EQ(box->getChildByTag(KXText::kWindowTag)->getScale(), 0.55f) << "it bounces in";
    // The window starts at 0.55 of its size and has settled at full size after 0.2 s.
    step(0.2);
    EXPECT_FLOAT_EQ(box->getChildByTag(KXText::kWindowTag)->getScale(), 1.0f);
    EXPECT_NE(box->getFace()->getTexture(), nullptr) << "the heroine's face";
    EXPECT_EQ(box->getFace()->getAnchorPoint(), engine::Point(1, 0));
    EXPECT_EQ(box->getTouchPriority(), KXText::kTouchPriority);

    // The same tap is tried locked and then unlocked, so the first one failing to turn the text
    // can only come from the lock.
    box->setLocked(true);
    tap();
    EXPECT_EQ(box->getLowerLabel()->getString(), "B") << "a locked box ignores taps";
    box->setLocked(false);
    tap();
    EXPECT_EQ(box->getUpperLabel()->getString(), "A");
    EXPECT_EQ(box->getLowerLabel()->getString(), "") << "no line feed, no second line";
    EXPECT_EQ(counter.calls, 0);
    tap();
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.last, box);
    // The texts are used up by now; asking for another must not report the end again.
    box->showText();
    EXPECT_EQ(counter.calls, 1) << "told once";

    // Leaving the scene drops the parent's hold on the box. The extra reference keeps it alive
    // through the closing time, so that its parent can still be read, and is given back
    // afterwards.
    box->retain();
    box->remove();
    step(0.2);
    EXPECT_EQ(box->getParent(), nullptr);
    box->release();
}

TEST_F(StoryLayerTest, TheSpeechBoxPicksAFaceById) {
    EXPECT_EQ(KXText::getImageById(99), "tutorial_suprised.png");
    EXPECT_EQ(KXText::getImageById(0), "tutorial_smile.png");
    EXPECT_EQ(KXText::getImageById(14), "tutorial_smile.png");
}

TEST_F(StoryLayerTest, TheSlideshowShowsEachPictureCaptionedOrBareAndQuitsAfterTheLast) {
    // Only the sizes matter. Captioned pictures are scaled to 400 high, so the 200 high one gets
    // 400 / 200 = 2.0 and the 800 high one 400 / 800 = 0.5.
    engine::Image::registerVirtualImage("howto_1.png", 300, 200);
    engine::Image::registerVirtualImage("howto_2.png", 300, 800);
    for (bool captioned : {true, false}) {
        KXIllustrationLayer* slides = KXIllustrationLayer::create(-600);
        ASSERT_NE(slides, nullptr);
        slides->addIllustData("howto_1.png", "Title 1", "Text 1");
        slides->addIllustData("howto_2.png", "Title 2", "Text 2");
        m_scene->addChild(slides);
        // The popup removes itself after the last picture, and the test reads its parent after
        // that.
        slides->retain();
        slides->start(captioned);
        const engine::Size base = slides->getBase()->getContentSize();
        EXPECT_EQ(slides->getTitle()->isVisible(), captioned);
        EXPECT_EQ(slides->getText()->isVisible(), captioned);
        EXPECT_EQ(slides->getTitle()->getString(), "Title 1");
        if (captioned) {
            EXPECT_FLOAT_EQ(slides->getPicture()->getScale(), 2.0f) << "400 px high";
            EXPECT_FLOAT_EQ(slides->getPicture()->getPosition().y, base.height * 0.525f);
            EXPECT_FLOAT_EQ(slides->getTitle()->getPosition().y, base.height * 0.92f);
            EXPECT_FLOAT_EQ(slides->getText()->getPosition().y, base.height * 0.12f);
        } else {
            // Without captions the picture keeps its own size and sits in the middle, as no room
            // is needed for title and text.
            EXPECT_FLOAT_EQ(slides->getPicture()->getScale(), 1.0f);
            EXPECT_EQ(slides->getPicture()->getPosition(), engine::Point(base.width / 2, base.height / 2));
        }
        auto* next = dynamic_cast<engine::MenuItem*>(slides->getMenuItemByTag(KXIllustrationLayer::kNextTag));
        ASSERT_NE(next, nullptr);
        EXPECT_FLOAT_EQ(next->getRotation(), 180.0f);
        next->activate();
        // The text follows the picture in both modes, even when its label is hidden.
        EXPECT_EQ(slides->getText()->getString(), "Text 2");
        if (captioned) {
            EXPECT_FLOAT_EQ(slides->getPicture()->getScale(), 0.5f);
        }
        // There are two pictures, so the second press goes past the last one and closes the popup.
        next->activate();
        EXPECT_EQ(slides->getParent(), nullptr) << "the popup quits after the last picture";
        slides->release();
    }
}

}  // namespace
