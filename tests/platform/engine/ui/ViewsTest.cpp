/*
 * Checks the engine's visible controls through what a game can observe: content sizes, texture
 * rectangles, progress shapes, delegate and target events, and the draw log. Images are registered
 * by name and size only, so most tests need no real picture files. Tests of pure geometry work on
 * a view alone, while those that depend on touches, actions or drawing add it to the fixture's
 * scene and then send touches or advance frames.
 */
#include <cmath>

#include "UiTestSupport.h"
#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"

using namespace engine;

namespace {

class ViewsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Image::registerVirtualImage("defaultWindow.png", 32, 32);
        Image::registerVirtualImage("common_bar.png", 200, 20);
        // 288 pixels wide, which is 12 cells of 24 for the character map test.
        Image::registerVirtualImage("num.png", 24 * 12, 32);
    }
    void TearDown() override {
        // The base goes first, so the scene and its sprites are let go before the texture cache
        // and the virtual images they draw from.
        UiTest::TearDown();
        TextureCache::destroyInstance();
        Image::clearVirtualImages();
        MessageBoxRecorder::clear();
    }
};

TEST_F(ViewsTest, LabelSizesFollowTheTextMetricAndEachTextChangeMakesANewTexture) {
    LabelTTF* caption = LabelTTF::create("Lv", "TBUDGothic-B.ttf", 20);
    LabelTTF* value = LabelTTF::create("\xE5\x8D\x81 12", "TBUDGothic-B.ttf", 20);  // one kanji, space, two digits
    EXPECT_EQ(caption->getContentSize(), Size(20, 20));
    // The kanji takes the full 20; the space and the two digits take 10 each.
    EXPECT_EQ(value->getContentSize(), Size(20 + 3 * 10, 20));
    Texture2D* before = value->getTexture();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->getPixelsWide(), 50);
    value->setString("123");
    EXPECT_NE(value->getTexture(), before);
    EXPECT_EQ(value->getContentSize(), Size(30, 20));
    value->enableShadow(Size(1, -1), 0.8f, 0.5f);
    value->enableStroke(Color3B::BLACK, 1);
    // Shadow and stroke leave the content size alone, so layouts that rest on it do not shift when
    // effects are switched on.
    EXPECT_EQ(value->getContentSize(), Size(30, 20));
    LabelTTF* boxed = LabelTTF::create("abcdefgh", "f", 10, Size(22, 0), TextAlignment::Left);
    // Each letter is 5 wide: four make 20 and fit into 22, a fifth would need 25. Eight letters
    // therefore fill two lines of 10.
    EXPECT_EQ(boxed->getContentSize(), Size(22, 20));  // four characters per line
    value->setString("");
    EXPECT_EQ(value->getContentSize(), Size::ZERO);
    EXPECT_EQ(value->getString(), "");
}

TEST_F(ViewsTest, BitmapFontLabelFallsBackToTheMetricAtSize32WithoutItsFile) {
    LabelBMFont* label = LabelBMFont::create("1234", "missing.fnt");
    EXPECT_FALSE(label->hasFont());
    // Four ASCII characters at half of 32 each: 4 x 16 = 64.
    EXPECT_EQ(label->getContentSize(), Size(64, 32));
}

TEST_F(ViewsTest, BitmapFontLabelMeasuresThePackagedFontByItsAdvances) {
    // The directory is a macro that the build has to define; the expected numbers below follow the
    // font file found there.
    FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    LabelBMFont* label = LabelBMFont::create("100%", "VexaBMF.fnt");
    EXPECT_TRUE(label->hasFont());
    // The three digits advance 22 each and the percent sign 26, on one line of 40.
    EXPECT_EQ(label->getContentSize(), Size(3 * 22 + 26, 40));
    label->setString("9\n9");
    EXPECT_EQ(label->getContentSize(), Size(22, 80));
    FileUtils::destroyInstance();
}

TEST_F(ViewsTest, CharacterMapLabelHasOneCellPerCharacterAndDrawsOnlyThoseItHas) {
    // The atlas has 12 cells, from '.' (46) to '9' (57). The '-' is 45 and has no cell, yet it
    // still takes its place in the width: 4 x 24 = 96, with only 3 cells drawn.
    LabelAtlas* label = LabelAtlas::create("1/-.", "num.png", 24, 32, '.');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(96, 32));
    EXPECT_TRUE(label->hasCell('/'));
    EXPECT_FALSE(label->hasCell('-'));       // before the start character
    EXPECT_FALSE(label->hasCell('.' + 12));  // past the atlas's 12 cells
    EXPECT_EQ(label->drawnCellCount(), 3u);
    EXPECT_EQ(LabelAtlas::create("0", "missing.png", 24, 32, '.'), nullptr);
}

TEST_F(ViewsTest, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
    // The inner rectangle leaves a border of 7 on each side, as 7 + 18 + 7 = 32.
    Scale9Sprite* window = Scale9Sprite::create("defaultWindow.png", Rect(0, 0, 32, 32), Rect(7, 7, 18, 18));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getOriginalSize(), Size(32, 32));
    window->setPreferredSize(Size(100, 60));
    EXPECT_EQ(window->getContentSize(), Size(100, 60));
    // Pieces are numbered row by row from the bottom left: 0 to 2 the bottom row, 3 to 5 the
    // middle, 6 to 8 the top.
    Sprite* bottomLeft = window->piece(0);
    Sprite* centre = window->piece(4);
    Sprite* topRight = window->piece(8);
    EXPECT_EQ(bottomLeft->getTextureRect(), Rect(0, 25, 7, 7));  // image rows run top-down
    EXPECT_EQ(bottomLeft->getScaleX(), 1.0f);
    EXPECT_EQ(centre->getPosition(), Point(7, 7));
    // The corners keep their 7 pixels, so the centre has to fill 100 - 14 = 86 by 60 - 14 = 46
    // from an 18 x 18 source.
    EXPECT_FLOAT_EQ(centre->getScaleX(), 86.0f / 18.0f);
    EXPECT_FLOAT_EQ(centre->getScaleY(), 46.0f / 18.0f);
    EXPECT_EQ(topRight->getPosition(), Point(93, 53));
    EXPECT_EQ(topRight->getTextureRect(), Rect(25, 0, 7, 7));
    window->setOpacity(90);
    // Opacity set on the window has to reach its pieces, since they are what gets drawn.
    EXPECT_EQ(window->piece(5)->getOpacity(), 90);
    scene->addChild(window);
    step();
    EXPECT_EQ(director()->getDrawLog().records().size() >= 9, true);
}

TEST_F(ViewsTest, NineSliceOfATurnedSheetFrameCutsItsUprightImage) {
    // A 32 x 16 frame stored turned at (10, 20) of its sheet: it covers x 10..26, y 20..52 of the texture.
    Image::registerVirtualImage("turned_sheet.png", 64, 64);
    Texture2D* sheet = TextureCache::getInstance()->addImage("turned_sheet.png");
    // The rectangle gives the position in the sheet but the upright size 32 x 16; the flag says
    // that the two sides are swapped in the texture.
    SpriteFrame* frame = SpriteFrame::create(sheet, Rect(10, 20, 32, 16), true, Point::ZERO, Size(32, 16));
    Scale9Sprite* bar = Scale9Sprite::createWithSpriteFrame(frame, Rect(4, 4, 24, 8));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getOriginalSize(), Size(32, 16));
    // Going right in the upright image means going down in the sheet, and going up means going
    // right. The centre thus starts at (10 + 4, 20 + 4) = (14, 24). Sizes stay upright: its 24 x 8
    // covers 8 across and 24 down in the texture.
    const Rect expected[9] = {Rect(10, 20, 4, 4), Rect(10, 24, 24, 4), Rect(10, 48, 4, 4),
                              Rect(14, 20, 4, 8), Rect(14, 24, 24, 8), Rect(14, 48, 4, 8),
                              Rect(22, 20, 4, 4), Rect(22, 24, 24, 4), Rect(22, 48, 4, 4)};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(bar->piece(i)->getTextureRect(), expected[i]) << "piece " << i;
        EXPECT_TRUE(bar->piece(i)->isTextureRectRotated()) << "piece " << i;
    }
    // The whole frame drawn upright and its bottom-left corner piece start at the same texture corner.
    Sprite* whole = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(bar->piece(0)->getQuad().bl.texCoords.u, whole->getQuad().bl.texCoords.u);
    EXPECT_EQ(bar->piece(0)->getQuad().bl.texCoords.v, whole->getQuad().bl.texCoords.v);
    EXPECT_EQ(bar->piece(8)->getQuad().tr.texCoords.u, whole->getQuad().tr.texCoords.u);
    EXPECT_EQ(bar->piece(8)->getQuad().tr.texCoords.v, whole->getQuad().tr.texCoords.v);
}

TEST_F(ViewsTest, ProgressBarShowsTheFractionFromItsMidpoint) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("common_bar.png"));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Point(0, 0.5f));
    // Only the width follows the percentage; the height stays at 20.
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(25);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    // A quarter of 200 is 50, growing from the left edge because the midpoint's x is 0.
    EXPECT_EQ(bar->barRect(), Rect(0, 0, 50, 20));
    bar->setMidpoint(Point(1, 0.5f));  // from the right
    // With the midpoint's x at 1 the same 50 pixels end at the right edge, so they start at 200 -
    // 50 = 150.
    EXPECT_EQ(bar->barRect(), Rect(150, 0, 50, 20));
    bar->setPercentage(130);
    // Values above 100 are clamped when they are set.
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    bar->setColor(Color3B::RED);
    EXPECT_EQ(bar->getSprite()->getColor(), Color3B::RED);
}

// Compares vertices in order, with a small tolerance for the tangents. The sizes must agree before
// the loop indexes both lists; a failed ASSERT leaves only this helper, and the calling test goes
// on.
void expectPolygon(const std::vector<Point>& actual, const std::vector<Point>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 0.01f) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 0.01f) << "vertex " << i;
    }
}

TEST_F(ViewsTest, RadialSweepsClockwiseFromTwelveAroundItsMidpoint) {
    ProgressTimer* dial = ProgressTimer::create(Sprite::create("defaultWindow.png"));  // 32 x 32
    EXPECT_EQ(dial->getType(), ProgressTimer::Type::Radial);
    EXPECT_TRUE(dial->radialPolygon().empty());
    dial->setPercentage(25);
    // A quarter is 90 degrees: the midpoint, twelve o'clock, the corner passed on the way, then
    // three o'clock. Corners have to be included, or the shape would cut across the image.
    expectPolygon(dial->radialPolygon(), {Point(16, 16), Point(16, 32), Point(32, 32), Point(32, 16)});
    dial->setPercentage(60);  // 216 degrees: past the right corners, ending on the bottom edge
    // 216 degrees is 36 past six o'clock, so the ray meets the bottom edge left of the middle, at
    // 16 - 16 x tan 36, about 4.38.
    const float endX = 16.0f - 16.0f * std::tan(36.0f * 3.14159265f / 180.0f);
    expectPolygon(dial->radialPolygon(), {Point(16, 16), Point(16, 32), Point(32, 32), Point(32, 0), Point(endX, 0)});
    dial->setPercentage(100);
    // A full turn lists all four corners and comes back to the twelve o'clock point, which
    // therefore appears twice.
    expectPolygon(dial->radialPolygon(), {Point(16, 16), Point(16, 32), Point(32, 32), Point(32, 0), Point(0, 0),
                                          Point(0, 32), Point(16, 32)});
    dial->setPercentage(25);
    dial->setReverseProgress(true);
    // Reversed, the same quarter is mirrored to the left half.
    expectPolygon(dial->radialPolygon(), {Point(16, 16), Point(16, 32), Point(0, 32), Point(0, 16)});
    dial->setReverseProgress(false);
    dial->setMidpoint(Point(0, 0));
    dial->setPercentage(20);  // 72 degrees from a corner
    // From the bottom-left corner, a ray 72 degrees off the vertical reaches the right edge, 32
    // away, at height 32 / tan 72, about 10.4.
    const float endY = 32.0f / std::tan(72.0f * 3.14159265f / 180.0f);
    expectPolygon(dial->radialPolygon(), {Point(0, 0), Point(0, 32), Point(32, 32), Point(32, endY)});

    scene->addChild(dial, 0, 77);
    step();
    ASSERT_EQ(director()->getDrawLog().withTag(77).size(), 1u);
    const DrawRecord* record = director()->getDrawLog().withTag(77).front();
    // rfind with position 0 tests for a prefix. It stops before the last y, so the test does not
    // depend on how that fraction is printed.
    EXPECT_EQ(record->calls.back().rfind("radial polygon (0 0) (0 32) (32 32) (32 ", 0), 0u);
}

TEST_F(ViewsTest, ProgressToRunsFromTheCurrentPercentageOnTheFrameLoop) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("common_bar.png"));
    scene->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(0.5f, 70));
    director()->advanceSeconds(0.25);
    // Half of the 0.5 seconds covers half of the way from 20 to 70, which is 45; the tolerance
    // allows for time advancing in whole frames.
    EXPECT_NEAR(bar->getPercentage(), 45.0f, 0.5f);
    // 0.55 seconds in all is past the duration, so the action must have stopped exactly on its
    // target.
    director()->advanceSeconds(0.3);
    EXPECT_EQ(bar->getPercentage(), 70.0f);
}

// Writes each callback down in one list, so that a test can check their order as well as their
// number.
struct BoxEvents : EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("changed " + text); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

TEST_F(ViewsTest, EditBoxEditsOnlyWhenTappedAndCutsTypedTextToItsLength) {
    EditBox* box =
        EditBox::create(Size(200, 50), Scale9Sprite::create("defaultWindow.png", Rect(), Rect(7, 7, 18, 18)));
    // Lives on the stack of the test body and is gone before TearDown runs, so the editing has to
    // end within the test.
    BoxEvents delegate;
    box->setDelegate(&delegate);
    box->setMaxLength(3);
    box->setPosition(Point(640, 360));
    scene->addChild(box);
    tap(100, 100);
    EXPECT_FALSE(box->isEditing());
    tap(640, 360);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(EditBox::editingBox(), box);
    // Four kana of three bytes each. The limit counts characters and not bytes: three kana, nine
    // bytes, remain, and the delegate hears of one change with the text already cut.
    box->typeText("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88");
    EXPECT_EQ(box->getText(), "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");
    box->pressReturn();
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"began", "changed \xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", "ended", "return"}));
    box->openKeyboard();
    box->removeFromParent();  // leaving while editing ends editing
    // The events so far closed with "return", so an "ended" at the back can only have come after
    // it, from the removal.
    EXPECT_EQ(delegate.events.back(), "ended");
    EXPECT_EQ(EditBox::editingBox(), nullptr);
}

// Derives from Ref because the control calls its targets through a member pointer of that type.
struct ButtonEvents : Ref {
    void onEvent(Ref*, unsigned int event) { events.push_back(event); }
    std::vector<unsigned int> events;
};

TEST_F(ViewsTest, ControlButtonSendsItsEventsToTheTargetsOfTheirMask) {
    ControlButton* button = ControlButton::create("Copy", "TBUDGothic-B.ttf", 24);
    button->setPreferredSize(Size(150, 100));
    button->setPosition(Point(640, 360));
    button->setTitleForState("Copying", ControlState::Highlighted);
    ButtonEvents target;
    button->addTargetWithActionForControlEvents(
        &target, control_selector(ButtonEvents::onEvent),
        control_event::kTouchUpInside | control_event::kTouchDown | control_event::kTouchDragExit);
    scene->addChild(button);
    EXPECT_EQ(button->getContentSize(), Size(150, 100));
    down(640, 360);
    EXPECT_EQ(button->getTitleLabel()->getString(), "Copying");
    up(640, 360);
    down(640, 360);
    move(900, 360);
    up(900, 360);
    // Down sends 1 and up inside sends 32. The second press sends 1 again, then 16 as the finger
    // leaves: the button is 150 wide around x 640, so 900 is outside. The release out there adds
    // nothing, as its event is not in the mask.
    EXPECT_EQ(target.events, (std::vector<unsigned int>{1, 32, 1, 16}));
    EXPECT_EQ(button->getTitleLabel()->getString(), "Copy");
}

TEST(MessageBoxes, AreRecordedInOrder) {
    // The text comes first and the title second. This test has no fixture to clean up for it, so
    // it clears the shared record itself.
    messageBox("\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC", "Facebook User Details");
    messageBox("b", "t");
    ASSERT_EQ(MessageBoxRecorder::shown().size(), 2u);
    EXPECT_EQ(MessageBoxRecorder::shown()[0].title, "Facebook User Details");
    MessageBoxRecorder::clear();
    EXPECT_TRUE(MessageBoxRecorder::shown().empty());
}

}  // namespace
