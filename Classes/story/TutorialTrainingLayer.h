#pragma once

#include "camp/KXUITrainingLayer.h"
#include "story/KXText.h"

class KXIndicator;
class KXTutorial;

// The tutorial's training page: the player is given nine footmen and trains the tenth. One unit may be queued,
// finishing it costs no gems, and the panel closes only once the army holds ten footmen.
class TutorialTrainingLayer : public KXUITrainingLayer, public KXTextDelegate {
public:
    static constexpr int kArrowTag = 926;
    static constexpr int kArrowZOrder = 50;
    static constexpr int kSpeechBoxZOrder = 100;
    static constexpr int kUnitType = 1;
    static constexpr int kGivenUnits = 9;
    static constexpr int kUnitsToClose = 10;

    static TutorialTrainingLayer* create(KXMercenaryCenter* building, KXUITrainingSwitchLayer* switcher);
    // Whether the army holds the footmen the training step asks for.
    static bool hasTrainedEnough();

    // The step's texts go with the page from here on.
    void setTutorial(KXTutorial* tutorial);

    void pushCharacter(UnitMenuBase* menu, int index) override;
    bool longTouch(UnitMenuBase* menu) override;
    void endLongTouch(UnitMenuBase* /*menu*/) override {}
    void pushCancel(int /*type*/) override {}
    void pushFinishUsingGem(engine::Ref* sender) override;
    void updateCampCapacity() override;
    void showTextEnded(KXText* speechBox) override;

    bool hasQueued() const { return m_queued; }
    int getPart() const { return m_part; }
    KXText* getSpeechBox() const { return m_speechBox; }
    KXIndicator* getArrow() const;

protected:
    using KXUITrainingLayer::KXUITrainingLayer;
    bool init() override;
    engine::MenuItemSprite* createFinishItem() override;
    void refreshFinishItem() override {}

private:
    bool isAffordable(int type) const;
    // Queues the first affordable unit; nothing once one is queued.
    bool queueOnce(int type);
    // The texts of the next part, in place of the shown ones.
    void updateText();
    void removeSpeechBox();
    void pointAt(const engine::Node* target);
    // The footman's cell of the unit grid.
    const engine::Node* getUnitCell() const;
    void closeWhenTrained();

    int m_state = 0;
    int m_image = 0;
    int m_part = 0;
    bool m_queued = false;
    KXText* m_speechBox = nullptr;
};

// The training panel of the tutorial: its own page for the building it was opened on, ordinary pages for the
// player's other training buildings. It cannot be closed before the footmen are trained; closing tells the
// tutorial.
class TutorialTrainingSwitchLayer : public KXUITrainingSwitchLayer {
public:
    static TutorialTrainingSwitchLayer* create(KXMercenaryCenter* building);

    void setTutorial(KXTutorial* tutorial);
    void quitLayer() override;
    bool isEnableRemoveByBack() override { return TutorialTrainingLayer::hasTrainedEnough(); }

    TutorialTrainingLayer* getTutorialPage() const;

protected:
    TutorialTrainingSwitchLayer() = default;
    KXUITrainingLayer* createPage(KXMercenaryCenter* building, bool first) override;

private:
    bool m_closed = false;
};
