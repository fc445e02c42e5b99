#pragma once

#include "camp/KXMainGameLayer.h"
#include "engine/base/Geometry.h"

class KXIndicator;
class KXTutorial;
class TutorialBaseCamp;

// The tutorial's home screen: the city interface over the tutorial camp, whose buttons report the tutorial's
// events instead of opening their screens. It is not the shared home layer: other screens do not reach it, and it
// neither logs in again nor starts the in-game tutorials.
class TutorialView : public KXMainGameLayer {
public:
    static constexpr int kQuitPopupTag = 3458934;
    static constexpr int kTileMenuZOrder = 5;
    static constexpr int kArrowZOrder = 9;
    static constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";

    // The tutorial is the scene the view lives in; it is not retained.
    static TutorialView* create(KXTutorial* tutorial);
    ~TutorialView() override;

    KXTutorial* getTutorial() const { return m_tutorial; }
    TutorialBaseCamp* getCamp() const;
    KXIndicator* getArrow() const { return m_arrow; }

    // The one arrow: direction 0 parks it off screen. A point on the view moves outward by the letterbox margins
    // so that it keeps pointing at the chrome, which hugs the real screen's corners.
    void setIndicator(const engine::Point& point, int direction, bool onCamp);
    // The point on the view's own design space the arrow's point ends at.
    engine::Point pushedOutward(const engine::Point& point) const;
    // The arrow heading for the home button with the tag from one arrow's length away; false without the button.
    bool pointAtButton(int tag, int direction);

    void onEnter() override;
    void onEnterForeground() override {}
    void openMenu(KXStaticObject* building, int tutorialBit) override;
    void pushMenu(engine::Ref* menuItem) override;
    void pushBackButton() override;
    bool checkStory() override { return false; }

private:
    explicit TutorialView(KXTutorial* tutorial);
    bool init() override;
    void onQuitClosed(engine::Node* popup);
    void showSpeechBox(bool shown);
    bool makeArrow();
    void showArrow(engine::Node* parent, const engine::Point& point, int direction);

    KXTutorial* m_tutorial;
    KXIndicator* m_arrow = nullptr;  // retained: it moves between the view and the camp
};
