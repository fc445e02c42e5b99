#pragma once

#include <cstdint>

#include "camp/KXMapObject.h"
#include "core/KXTimeStamp.h"

namespace engine {
class LabelTTF;
class ProgressTimer;
class Sprite;
}  // namespace engine

class KXStaticObject;

// Draws one building: its picture for its state and grade, its animation, the bar and remaining time of a running
// construction or upgrade, and its broken state. The building owns the view as a child and calls it.
class KXTileView : public KXMapObject {
public:
    static constexpr int kAnimationTag = 5142;
    static constexpr int kBarBackTag = 1;
    static constexpr int kBrokenLabelTag = 10;
    static constexpr int kObjectType = 30;

    static KXTileView* createWithModel(KXStaticObject* building);
    KXTileView();

    virtual bool setProperSprite();
    virtual void runAnimation();
    virtual void update();
    using engine::Node::update;
    virtual void action() {}
    virtual void finishAction() {}
    virtual void remove() {}
    virtual void removeView() {}

    bool initWithModel(KXStaticObject* building);
    void setPopupLabel();
    void endUpgrade();
    void showBrokenStatus();
    void restore();

    KXStaticObject* getBuilding() const { return m_building; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    engine::ProgressTimer* getProgressBar() const { return m_bar; }
    engine::Sprite* getBalloon() const { return m_balloon; }
    engine::LabelTTF* getBalloonLabel() const { return m_balloonLabel; }
    // What the bar shows for a span; 100 once the span is over or empty.
    static float progressPercent(int64_t elapsedMicros, int64_t spanMicros);

protected:
    // Made and initialised on the building, autoreleased; null when initialisation fails.
    template <typename View>
    static View* createView(KXStaticObject* building) {
        auto* view = new View();
        if (!view->initWithModel(building)) {
            delete view;
            return nullptr;
        }
        view->autorelease();
        return view;
    }

    // Shows the bar and the time left of a span; the label is touched only when its text changes.
    void showProgress(const KXTimeStamp& start, const KXTimeStamp& finish);
    // The balloon of idle training and research buildings, made on first use; hidden.
    void prepareBalloon();
    // Each image comes with one text.
    void showBalloon(const char* image, const char* textKey);

    KXStaticObject* m_building = nullptr;  // the parent; not retained
    engine::LabelTTF* m_timeLabel = nullptr;
    engine::ProgressTimer* m_bar = nullptr;
    engine::Sprite* m_balloon = nullptr;
    engine::LabelTTF* m_balloonLabel = nullptr;
    bool m_reverseAnimation = false;
    int64_t m_shownSeconds = -1;           // what the time label shows
    const char* m_balloonImage = nullptr;  // a literal of the view kinds; one text goes with each image

private:
    void createProgressBar();
};
