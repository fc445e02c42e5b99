#pragma once

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "shell/KXUILayer.h"
#include "story/KXStoryLine.h"
#include "story/KXStoryReader.h"

class KXRootScene;
class KXStoryBackGround;
class KXStoryCharacter;
class KXStoryOverlay;
class KXStoryProtocol;

// Plays one story script: a window revealing its pages a character at a time, the speakers' figures, a
// background, a full-screen tint, music and sounds, as the script's tags say. A tap completes a page or turns
// to the next one; the layer quits a second after the last.
class KXStoryLayer : public KXUILayer {
public:
    enum StoryKind : int { kStageStory = 1, kBuildingStory = 2, kTutorialStory = 3 };
    enum StoryTiming : int { kBeforeStage = 1, kBattleStart = 2, kBattleEnd = 3, kAfterStage = 4 };
    enum TutorialType : int { kNewPlayer = 1, kBattleLog = 2, kMagicCard = 3, kHero = 4 };
    enum Side : int { kLeft = 0, kRight = 1, kCenter = 2 };

    static constexpr float kTickInterval = 0.05f;
    static constexpr int kMaxRevealPerTap = 512;
    static constexpr int kSkipTag = 1;

    // Null when the script is missing, unreadable or holds nothing. The opener adds or pushes it, and learns
    // through its finish callback when the story is over.
    static KXStoryLayer* create(int kind, int a, int b, int touchPriority);
    static KXStoryLayer* createSingleModeStory(int stageId, int timing, int touchPriority);
    static KXStoryLayer* createTutorialStory(int tutorialType, int part, int touchPriority);
    static KXStoryLayer* createBuildingStory(int a, int b, int touchPriority);
    // Whether the script is on the search paths (a downloaded one counts).
    static bool isSingleModeStoryExist(int stageId, int timing);
    static bool isBuildingStoryExist(int a, int b);

    KXStoryLayer(int kind, int a, int b, int touchPriority);
    ~KXStoryLayer() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // Marks the story seen, then leaves.
    void quitLayer() override;

    // The reveal tick.
    void next(float delta);
    void autoNext(float delta);
    void resume(float delta);

    void setDelegate(KXStoryProtocol* delegate) { m_delegate = delegate; }

    engine::Sprite* getWindow() const { return m_window; }
    engine::LabelTTF* getTextLabel(int index) const { return m_labels[index]; }
    engine::LabelTTF* getSpeakerLabel() const { return m_speakerLabel; }
    engine::Node* getWaitMarker() const { return m_waitMarker; }
    KXStoryCharacter* getCharacter(int side) const { return m_characters[side]; }
    int getSideZOrder(int side) const { return m_zOrders[side]; }
    KXStoryBackGround* getBackGround() const { return m_backGround; }
    KXStoryOverlay* getOverlay() const { return m_overlay; }
    const KXStoryLine& getLine() const { return m_line; }
    int getPageCount() const { return m_pageCount; }
    bool isBlocked() const { return m_blocked; }
    bool isFinished() const { return m_finished; }

private:
    static std::string scriptName(int kind, int a, int b);
    static bool isStoryExist(int kind, int a, int b);

    bool initWithScript(const std::string& fileName);
    void buildWindow();
    void buildSkipButton();
    void buildResponders();
    void registerTags();

    bool isPageComplete();
    void tick();
    void tap();
    void finishStory(float delta);
    void showActiveText();
    void onSkip(engine::Ref* sender);

    void speak(const std::string& tagText);
    void breakLine();
    void music(const std::string& tagText);
    void postEvent(const std::string& tagText);

    int m_kind;
    int m_a;
    int m_b;
    KXStoryReader m_reader;
    KXStoryLine m_line;
    engine::Sprite* m_window = nullptr;
    engine::LabelTTF* m_labels[2] = {nullptr, nullptr};
    engine::LabelTTF* m_speakerLabel = nullptr;
    engine::Node* m_waitMarker = nullptr;
    int m_activeLabel = 0;
    KXStoryCharacter* m_characters[3] = {nullptr, nullptr, nullptr};
    KXStoryBackGround* m_backGround = nullptr;
    KXStoryOverlay* m_overlay = nullptr;
    KXStoryTagTable m_speakerTable;
    KXStoryTagTable m_musicTable;
    KXStoryTagTable m_soundTable;
    KXStoryTagTable m_frameTable;
    KXStoryTagTable m_eventTable;
    KXStoryTagTable m_autoTable;
    engine::Color3B m_dimColour{160, 160, 160};
    engine::Color3B m_colours[3] = {engine::Color3B::WHITE, engine::Color3B::WHITE, engine::Color3B::WHITE};
    int m_zOrders[3] = {2, 3, 4};
    std::string m_eventName;
    int m_eventValue = 0;
    KXStoryProtocol* m_delegate = nullptr;
    int m_pageCount = 0;
    int m_autoPageMark = 0;
    bool m_blocked = false;
    bool m_tapPending = false;
    bool m_finished = false;
    bool m_quit = false;
    KXRootScene* m_borderScene = nullptr;
    std::string m_traceName;
};
