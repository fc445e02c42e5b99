/*
 * Checks how the entry panel opens, blocks the screen below and closes. A new panel is already
 * editing with the keyboard up, its typed text is cleaned when the editing ends, and the return
 * key, the back key or quitLayer takes it out of the scene. openPanel finds a panel only while it
 * is a child of the scene, which is how tests see that it has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextInputTest.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "shell/NotificationManager.h"

namespace {

using textinputtest::TextInputTest;

TEST_F(TextInputTest, ThePanelOpensTheFieldWithTheTextAndTheKeyboardAtOnce) {
    KXTextEdit* panel = KXTextEdit::createWithText("Ken", 12);
    ASSERT_NE(panel, nullptr);
    engine::EditBox* field = panel->getEditBox();
    EXPECT_EQ(field->getText(), "Ken");
    EXPECT_EQ(panel->getText(), "Ken");
    EXPECT_EQ(field->getMaxLength(), 12);
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(engine::EditBox::editingBox(), field);
    EXPECT_EQ(field->getDelegate(), panel);
    EXPECT_EQ(field->getReturnType(), engine::EditBox::ReturnType::Done);
    EXPECT_EQ(field->getFontColor(), engine::Color3B::BLACK);
    EXPECT_EQ(field->getTouchPriority(), -1000);
    // The panel is scaled by 1 / s and its field's size and position by s, so the two cancel out
    // and the field appears 650 by 80 whatever the root scale is.
    const float s = panel->getRootScale();
    EXPECT_EQ(field->getContentSize(), engine::Size(650.0f, 80.0f) * s);
    EXPECT_EQ(field->getPosition(), engine::Point(640.0f, 620.0f) * s);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f / s);
    EXPECT_EQ(panel->getPosition(), engine::Point(640.0f, 360.0f));
}

TEST_F(TextInputTest, TheLimitShowsItsLabelAndPlaceholder) {
    KXTextEdit* panel = KXTextEdit::createWithText("", -1);
    EXPECT_FALSE(panel->isInputLimit());
    EXPECT_FALSE(panel->getLimitLabel()->isVisible());
    EXPECT_EQ(panel->getEditBox()->getPlaceHolder(), "");

    panel->setInputLimit(true);
    EXPECT_TRUE(panel->getLimitLabel()->isVisible());
    EXPECT_EQ(panel->getLimitLabel()->getString(), kLimitedText);
    EXPECT_EQ(panel->getEditBox()->getPlaceHolder(), kLimitedText);
    EXPECT_FLOAT_EQ(panel->getEditBox()->getPlaceholderFontSize(), 28.0f);

    // Turning the limit off has to undo both the label and the placeholder.
    panel->setInputLimit(false);
    EXPECT_FALSE(panel->getLimitLabel()->isVisible());
    EXPECT_EQ(panel->getEditBox()->getPlaceHolder(), "");
}

TEST_F(TextInputTest, ThePanelIsModal) {
    m_scene->addChild(KXTextEdit::createWithText("", -1), 1000);
    // One tap lands far from the field and one on it; neither may reach the layer below.
    tap(engine::Point(10, 10));
    tap(engine::Point(640, 620));
    EXPECT_EQ(m_below->began, 0);
}

TEST_F(TextInputTest, TheReturnKeyClosesThePanelATenthOfASecondLater) {
    KXTextEdit* panel = enter("", false);
    // enter has already ended the editing, so the keyboard is opened again before more is typed.
    panel->getEditBox()->openKeyboard();
    panel->getEditBox()->typeText("  Ken  ");
    panel->getEditBox()->pressReturn();
    EXPECT_EQ(panel->getText(), "Ken") << "editing ended before the return key";
    // The checks stand on both sides of the delay: 0.09 s is just short of it, and 0.11 s in all
    // is just past it.
    director()->advanceSeconds(0.09);
    EXPECT_EQ(openPanel(), panel);
    director()->advanceSeconds(0.02);
    EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(TextInputTest, TheBackKeyClosesThePanelAndGivesTheKeyBackToTheScreenBelow) {
    struct Screen : engine::Ref {
        void onBack(engine::Ref*) { ++heard; }
        int heard = 0;
    } screen;
    Tovin::NotificationManager* manager = Tovin::NotificationManager::instance();
    // The screen registers first, so the panel opened later stands above it and gets the first
    // key.
    manager->pushBackbuttonHandler(&screen, callfuncO_selector(Screen::onBack));

    m_scene->addChild(KXTextEdit::createWithText("", -1), 1000);
    pressBackKey();
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_EQ(screen.heard, 0) << "the panel held the back key";
    pressBackKey();
    EXPECT_EQ(screen.heard, 1);
    // The screen is a local object, so its handler must be gone before the test returns.
    manager->popBackButtonHandler(&screen);
}

TEST_F(TextInputTest, ClosingThePanelWhileTheKeyboardIsUpCleansTheTextFirst) {
    struct Owner : engine::Ref {
        // Reads the text at the moment of the call, which shows whether the cleaning came before
        // it.
        void finished(engine::Node* node) { text = static_cast<KXTextEdit*>(node)->getText(); }
        // Tells a callback that never came from one that brought an empty text.
        std::string text = "not called";
    } owner;
    KXTextEdit* panel = KXTextEdit::createWithText("", -1);
    panel->setFinishCallback(&owner, callfuncN_selector(Owner::finished));
    m_scene->addChild(panel, 1000);
    panel->getEditBox()->typeText(u8" Ken\U0001F600 ");
    // The editing is still on here, so closing has to end it, clean the text and then call the
    // owner.
    panel->quitLayer();
    EXPECT_EQ(owner.text, "Ken");
    EXPECT_EQ(engine::EditBox::editingBox(), nullptr);
}

}  // namespace
