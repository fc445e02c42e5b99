#pragma once

#include "WorldMap/KXWorldMap.h"
#include "story/KXText.h"

class KXRootScene;
class KXTutorial;

// The tutorial's world map: one stage made on the device (no stage list is asked for), the step's texts in the
// speech box, arrows to the stage and to its start button, and the start of the guided battle in the tutorial
// scene.
class TutorialWorldMap : public KXWorldMap, public KXTextDelegate {
public:
    static constexpr int kStageId = 1;
    static constexpr int kArrowTag = 38193;
    static constexpr int kArrowZOrder = 5;
    static constexpr int kBattleTag = 871819;
    static constexpr int kBattleZOrder = 1;
    static constexpr int kSpeechBoxTag = 4578;
    static constexpr int kSpeechBoxZOrder = 9;
    static constexpr int kQuitPopupTag = 3458934;
    static constexpr float kStartArrowDelay = 0.75f;
    static constexpr float kHeaderShift = 450.0f;

    static TutorialWorldMap* create();
    // The one stage of the tutorial's map.
    static KXStageData tutorialStage();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The texts of the tutorial's step go with the map from here on.
    void setTutorial(KXTutorial* tutorial);
    // The texts of the next part, in place of the shown ones.
    void updateText();
    void showTextEnded(KXText* speechBox) override;

    void selectStage(const KXStageData& stage) override;
    // The start button: the guided battle takes the scene over.
    void checkSingleBattle(int stageId) override;
    void receiveNotificationPushBackButton(engine::Ref* sender) override;

    int getPart() const { return m_part; }
    KXText* getSpeechBox() const { return m_speechBox; }
    // The guided battle once it runs, else null.
    engine::Node* getBattle() const;

private:
    KXRootScene* rootScene() const;
    void pointAt(const engine::Node* target, int direction);
    const engine::Node* getStageMarker() const;
    void pointAtStartButton(float dt);
    void removeSpeechBox();
    void showSpeechBox(bool shown);
    void onQuitConfirmed(engine::Node* popup);
    void onQuitCancelled(engine::Node* popup);

    KXTutorial* m_tutorial = nullptr;  // not retained: the tutorial's scene holds the map
    int m_state = 0;
    int m_image = 0;
    int m_part = 0;
    KXText* m_speechBox = nullptr;
};
