/*
 * Checks a text field that opens a separate entry panel when touched and takes the cleaned text
 * back when the panel closes. EditBoxTest adds one field to the scene of TextInputTest, whose tap,
 * openPanel and pressBackKey then drive it. The last two tests look at layout and drawing alone,
 * so they use fields that are not in a scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextInputTest.h"
#include "engine/ui/Label.h"
#include "shell/KXEditBox.h"

namespace {

using textinputtest::TextInputTest;

// A form with one field at (200, 300), listening to it at the form's priority.
class EditBoxTest : public TextInputTest {
protected:
    // Keeps the number of callbacks and the last node passed, so a test can tell one call from
    // several and see who sent it.
    struct Owner : engine::Ref {
        void changed(engine::Node* node) {
            ++calls;
            box = node;
        }
        int calls = 0;
        engine::Node* box = nullptr;
    };

    EditBoxTest() {
        m_box = KXEditBox::createWithSize(engine::Size(400.0f, 60.0f));
        // With the anchor at the lower left corner the field covers x 200 to 600 and y 300 to 360,
        // the edges the tests tap around.
        m_box->setAnchorPoint(engine::Point::ZERO);
        m_box->setPosition(engine::Point(200.0f, 300.0f));
        m_box->setTouchPriority(-200);
        m_box->setTouchEnabled(true);
        m_box->setCallback(&m_owner, callfuncN_selector(Owner::changed));
        m_scene->addChild(m_box);
    }
    // The owner goes before the scene does, and a panel still open then would call it on leaving.
    ~EditBoxTest() override { m_box->setCallback(nullptr, nullptr); }

    Owner m_owner;
    KXEditBox* m_box = nullptr;
};

TEST_F(EditBoxTest, ATouchInsideOpensThePanelWithTheFieldsTextLengthAndLimit) {
    m_box->setText("Ken");
    m_box->setMaxLength(8);
    tap(engine::Point(210.0f, 310.0f));
    KXTextEdit* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), KXEditBox::kTextEditZOrder);
    EXPECT_EQ(panel->getEditBox()->getText(), "Ken");
    EXPECT_EQ(panel->getEditBox()->getMaxLength(), 8);
    EXPECT_TRUE(panel->isInputLimit()) << "fields are limited unless told otherwise";
    // The field stops listening while its panel is open, so another touch cannot open a second
    // one; closing the panel turns it on again.
    EXPECT_FALSE(m_box->isTouchEnabled());
}

TEST_F(EditBoxTest, ATouchOutsideTheFieldOpensNothing) {
    // One unit outside each side: left of 200, right of 600, below 300 and above 360.
    for (const engine::Point& at : {engine::Point(199.0f, 310.0f), engine::Point(601.0f, 310.0f),
                                    engine::Point(300.0f, 299.0f), engine::Point(300.0f, 361.0f)}) {
        tap(at);
        EXPECT_EQ(openPanel(), nullptr) << at.x << ", " << at.y;
    }
    EXPECT_EQ(m_below->began, 4) << "the field swallows no touch";
}

TEST_F(EditBoxTest, TheBackKeyClosesThePanelAndTheFieldShowsTheCleanedText) {
    tap(engine::Point(300.0f, 330.0f));
    ASSERT_NE(openPanel(), nullptr);
    // The emoji is removed, the hiragana letter ends the text because fields are limited by
    // default, and the outer spaces go, which leaves Bob.
    openPanel()->getEditBox()->typeText(u8"  Bob\U0001F600\u3042  ");
    pressBackKey();
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_EQ(m_box->getText(), "Bob");
    EXPECT_EQ(m_owner.calls, 1);
    EXPECT_EQ(m_owner.box, m_box);
    EXPECT_TRUE(m_box->isTouchEnabled());
}

TEST_F(EditBoxTest, AnUnlimitedFieldGetsJapaneseTextWhole) {
    // With the limit on, this text would end at its first character and come back empty.
    m_box->setInputLimit(false);
    tap(engine::Point(300.0f, 330.0f));
    openPanel()->getEditBox()->typeText(u8"\u305F\u308D\u3046");
    openPanel()->getEditBox()->pressReturn();
    // The panel closes a tenth of a second after the return key, so 0.2 s is past that delay.
    director()->advanceSeconds(0.2);
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_EQ(m_box->getText(), u8"\u305F\u308D\u3046");
}

TEST_F(EditBoxTest, TheFieldCanBeOpenedAgainAfterThePanelClosed) {
    tap(engine::Point(300.0f, 330.0f));
    pressBackKey();
    // This tap finds the field listening only because closing the panel turned its touches on
    // again.
    tap(engine::Point(300.0f, 330.0f));
    EXPECT_NE(openPanel(), nullptr);
}

TEST_F(TextInputTest, AFieldLaysOutItsFrameAndLabel) {
    KXEditBox* wrapped = KXEditBox::createWithSize(engine::Size(400.0f, 100.0f));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getContentSize(), engine::Size(400.0f, 100.0f));
    // The text area is the frame less 15 in width and 10 in height.
    EXPECT_EQ(wrapped->getTextAreaSize(), engine::Size(385.0f, 90.0f));
    EXPECT_FALSE(wrapped->isIgnoreAnchorPointForPosition());
    engine::LabelTTF* label = wrapped->getLabel();
    EXPECT_FLOAT_EQ(label->getFontSize(), KXEditBox::kDefaultFontSize);
    EXPECT_EQ(label->getDimensions(), wrapped->getTextAreaSize());
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextAlignment::Left);
    // A wrapped label is placed at the middle of the frame, half of 400 by 100.
    EXPECT_EQ(label->getPosition(), engine::Point(200.0f, 50.0f));
    EXPECT_EQ(label->getColor(), engine::Color3B::BLACK);

    // The last argument makes the field one line: its label starts near the lower left corner and
    // has no fixed dimensions to wrap in.
    KXEditBox* oneLine = KXEditBox::createWithSize(engine::Size(300.0f, 50.0f), 24.0f, false);
    ASSERT_NE(oneLine, nullptr);
    EXPECT_EQ(oneLine->getLabel()->getAnchorPoint(), engine::Point::ZERO);
    EXPECT_EQ(oneLine->getLabel()->getPosition(), engine::Point(8.0f, 5.0f));
    EXPECT_EQ(oneLine->getLabel()->getDimensions(), engine::Size::ZERO);
}

TEST_F(TextInputTest, AOneLineTextWiderThanTheAreaIsDrawnCutAtItsWidth) {
    KXEditBox* box = KXEditBox::createWithSize(engine::Size(100.0f, 50.0f), 24.0f, false);
    box->setText(std::string(40, 'W'));
    EXPECT_EQ(box->getText(), std::string(40, 'W'));
    // Only the drawn part is cut, to 100 - 15 = 85; the stored text keeps its 40 letters.
    EXPECT_FLOAT_EQ(box->getLabel()->getTextureRect().size.width, 85.0f);
    // The cut has to be worked out again for a new text, or the short one would keep the width of
    // the long one.
    box->setText("W");
    EXPECT_LT(box->getLabel()->getTextureRect().size.width, 85.0f);
}

}  // namespace
