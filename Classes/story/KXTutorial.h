#pragma once

#include <string>
#include <vector>

#include "camp/KXTileMap.h"
#include "engine/base/Geometry.h"
#include "shell/KXRootScene.h"
#include "story/KXText.h"

class KXIndicator;
class KXMainGameLayer;
class KXStaticObject;
class KXTileMenuView;
class TutorialBaseCamp;
class TutorialView;

// The new-player tutorial: a scene running the steps of "tutorial.json". Each step shows its numbered texts in
// the speech box, points with an arrow and waits for the events the tutorial screens send; the reached step is
// kept in the key-value store's "TutorialState", so a restart resumes there.
class KXTutorial : public KXRootScene, public KXTextDelegate {
public:
    static constexpr const char* kStepFile = "tutorial.json";
    static constexpr const char* kStateKey = "TutorialState";
    // The step number whose resume runs the step before it again.
    static constexpr int kReplayPreviousState = 100;
    static constexpr int kSpeechBoxTag = 4578;
    static constexpr int kSpeechBoxZOrder = 10;
    static constexpr int kArrowZOrder = 9;
    static constexpr int kIntroZOrder = 10000;
    static constexpr int kStoryTag = 149153;
    static constexpr int kStoryZOrder = 9;
    static constexpr int kWorldMapTag = 473829;
    static constexpr int kWorldMapZOrder = 2;
    static constexpr int kViewZOrder = 1;
    static constexpr int kCheckHintTag = 14637829;
    static constexpr int kCheckHintZOrder = 5;
    static constexpr int kTownZOrder = 8;

    enum TutorialType : int {
        kTypeEnd = 0,
        kTypeBuild = 1,
        kTypeUpgrade = 2,
        kTypeTraining = 3,
        kTypeQuest = 4,
        kTypeWorldMap = 5,
        kTypeBattle = 6,
        kTypeStory = 7,
    };

    enum TutorialEvent : int {
        kEventRefresh = 0,
        kEventNextState = 1,
        kEventOpenShop = 2,
        kEventOpenBuilderShop = 3,
        kEventOpenWorldMap = 4,
        kEventSecondBattle = 5,
        kEventBattleEnded = 6,
        kEventOpenQuest = 7,
        kEventStartPlacing = 8,
        kEventPlaced = 9,
        kEventFinishNow = 10,
        kEventOpenUpgrade = 11,
        kEventUpgraded = 12,
        kEventOpenTraining = 13,
        kEventTrainingClosed = 14,
        kEventTargetSelected = 15,
    };

    // One step of "tutorial.json".
    struct StateData {
        int tutorialState = 0;
        int tutorialType = kTypeEnd;
        int targetBuilding = 0;
        int positionX = 0;
        int positionY = 0;
        int tutorialImage = 0;
        std::string bgm;
        std::string button;
    };

    // An arrow to show: direction 1 up, 3 left, 4 down; on the camp or on the view.
    struct Arrow {
        engine::Point point;
        int direction = 0;
        bool onCamp = false;
    };

    // The tutorial's root scene, autoreleased; null when it cannot be made (no steps).
    static KXRootScene* createScene();
    // The steps of the file's text; empty when it is not an object with the array "tutorial".
    static std::vector<StateData> parseSteps(const std::string& text);
    // The arrow a step shows after its texts at the sub-step; direction 0 when none.
    static Arrow arrowFor(const StateData& step, int subState);
    // Whether the event acts in the step at the sub-step; a refused event changes nothing.
    static bool acceptsEvent(int event, const StateData& step, int subState);
    // The texts "TUTORIAL_<state>_<part><n>" for n = 1, 2, ... while they exist, "<name>" taking the player's
    // name once there is one, each shown with the speaker's picture.
    static std::vector<KXText::TextSource> stepTexts(int state, int part, int image);

    // Hands a screen's event to the live tutorial's steps.
    static void notify(int event);
    // The last event handed over; 0 before any.
    static int getLastEvent();
    // The tutorial scene running now, null when none.
    static KXTutorial* live();

    KXTutorial() = default;
    ~KXTutorial() override;
    bool init() override;
    void onExit() override;

    void handleEvent(int event);
    int getTargetBuilding() const;
    engine::Point getBuildingPosition() const;
    bool isTargetBuilding(int type) const;
    bool enableOpenMenu(int type) const { return isTargetBuilding(type); }
    bool needPopup(int type) const { return m_subState == 1 && isTargetBuilding(type); }
    bool enableCloseMenu() const;

    void nextState();
    void nextSubState();
    void showTextEnded(KXText* speechBox) override;
    void update();
    void updateView();
    void resetView();
    // The introduction's finish callback: the first step shows.
    void onIntroFinished(engine::Node* intro);

    int getStepIndex() const { return m_index; }
    int getSubState() const { return m_subState; }
    const StateData& getStep() const;
    const std::vector<StateData>& getSteps() const { return m_steps; }
    KXText* getSpeechBox() const { return m_speechBox; }
    KXIndicator* getArrow() const;
    // The home view, on the scene or (while the world map runs) kept off it.
    TutorialView* getView() const { return m_view; }
    TutorialBaseCamp* getCamp() const;
    // True once the last step has been passed: the end of the tutorial has started.
    bool isEnded() const { return m_ended; }

    // The end of the type-7 story: the name entry, whose done starts the end.
    void stopStory(engine::Node* story);
    // The end: the name registration, the last story and the end request.
    void tutorialEnd();
    void sendTutorialEnd();

    // The camp every new player starts from, with the starting resources.
    void loadDefaultMap();
    // A first-grade building of the type on the camp at the tile, paid for when asked; null when it has no room.
    KXStaticObject* addBuilding(int type, KXTileCoord tile, bool pay);
    // Placing the type at the tile, with the check-button hint; an alert when the camp does not allow it yet.
    void startSettingMode(int type, KXTileCoord tile);

private:
    void resumeTurorial(int saved);
    void resetStatus();
    void setIndicator(const Arrow& arrow);
    // What a step passed on the way to the saved one left on the camp, made again without sound.
    void replayStep(const StateData& step);
    KXTileCoord stepTile() const;
    void selectStepBuilding();
    // The upgrade step's arrow over its target on the camp.
    void pointAtTarget();
    void openShop(int shopType);
    void openQuest();
    void openUpgrade();
    void openWorldMap();
    void placeTarget();
    void showCheckHint();
    void showHomeView();
    void showStoryStep();
    void openNameInput();
    void onNameEntered(engine::Node* entry);
    void registerName();
    void onNameAnswer(KXNetwork* network, KXApi::ResponseData* response);
    void playLastStory();
    void onLastStoryEnded(engine::Node* story);
    void onEndAnswer(KXNetwork* network, KXApi::ResponseData* response);
    void onRetryName(engine::Ref* popup);
    void onRetryEnd(engine::Ref* popup);
    void onForbiddenName(engine::Node* popup);
    // The home view in the scene, null while it is off it.
    KXMainGameLayer* homeView() const;
    // The home view's building menu, null without one.
    KXTileMenuView* buildingMenu() const;
    // The training panel for the building whose menu is open, in a training step.
    void openTraining();
    // The building menu closes and the camp leaves its selection.
    void closeBuildingMenu();

    std::vector<StateData> m_steps;
    int m_index = 0;
    int m_subState = 1;
    bool m_textPending = true;
    bool m_ended = false;
    // Children's finish callbacks also fire when the scene goes; they must not move the road on then.
    bool m_leaving = false;
    bool m_requestPending = false;
    KXText* m_speechBox = nullptr;
    TutorialView* m_view = nullptr;  // retained
    bool m_zoomed = false;
};
