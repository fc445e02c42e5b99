#pragma once

#include <string>

#include "shell/KXUILayer.h"
#include "shell/KXUILayerManager.h"

class KXMenu;
class KXPullDownMenuBox;
class KXRootScene;
class KXSelectBox;

namespace engine {
class MenuItemToggle;
}

// The developer menu of development builds: a tutorial-skip switch, the install's and the user's ids, and a grid
// of buttons that jump into the tutorial, browse every card and hero, play any effect, sound or story, reset the
// story flags, open the notice page on either server, run the loading screen, load and drop textures and pick the
// test user. Its texts are fixed; nothing in the game opens it.
class KXDebugLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kTutorialSkipTag = 100;
    static constexpr int kFinishedTutorialState = 100;
    static constexpr int kLoadingRounds = 10;
    static constexpr int kWebViewZOrder = 1000;
    static constexpr float kSelectBoxWidth = 500.0f;
    static constexpr float kSelectBoxHeight = 75.0f;
    static constexpr int kLastUnitType = 13;
    static constexpr int kStoryListTag = 1274915;
    static constexpr int kStoryListZOrder = 10000;

    enum ButtonTag {
        kTutorialTag = 1,
        kCardListTag = 2,
        kEffectTag = 3,
        kSoundTag = 4,
        kBattleTestTag = 5,
        kStoryTestTag = 7,
        kStoryFlagResetTag = 8,
        kReleaseNoticeTag = 9,
        kDebugNoticeTag = 10,
        kLoadingTag = 11,
        kBuildingLoadTag = 13,
        kUnitLoadTag = 14,
        kReleaseTexturesTag = 15,
        kTextureDumpTag = 16,
        kHeroesTag = 17,
        kUserPickerTag = 18,
    };

    static KXRootScene* createScene();
    static KXDebugLayer* create();

    KXDebugLayer();
    bool init() override;
    void onExit() override;

    void quitLayer() override;
    void enableLayer() override;
    void disableLayer() override;

    // The notice page's address with every "from" replaced by "to", when it holds one.
    static std::string noticeUrl(const std::string& from, const std::string& to);

    KXMenu* getButtonMenu() const { return m_buttonMenu; }
    engine::MenuItemToggle* getTutorialSkipToggle() const { return m_tutorialSkip; }
    KXSelectBox* getEffectBox() const { return m_effectBox; }
    KXSelectBox* getSoundBox() const { return m_soundBox; }
    KXPullDownMenuBox* getNumberBox() const { return m_numberBox; }
    KXUILayerManager* getPanelStack() { return &m_panels; }
    int getLoadingCountdown() const { return m_loadingCountdown; }

private:
    void addInfoLabels();
    void addTutorialSkip();
    void addButtons();
    void addSelectBoxes();
    void playChosenEffect() const;
    void playChosenSound();

    void onTutorialSkip(engine::Ref* sender);
    void onButton(engine::Ref* sender);
    void openStoryList();
    void openNotice(const std::string& from, const std::string& to);
    void startLoadingTest();
    void onLoadingStarted(float dt);
    void loadingRound(float dt);
    void loadBuildingTextures();
    // Makes and drops the walking figure of every unit record, so that their sheets are loaded.
    void loadUnitTextures();
    static void dumpTextures();

    KXUILayerManager m_panels;
    KXMenu* m_buttonMenu = nullptr;
    engine::MenuItemToggle* m_tutorialSkip = nullptr;
    KXSelectBox* m_effectBox = nullptr;
    KXSelectBox* m_soundBox = nullptr;
    KXPullDownMenuBox* m_numberBox = nullptr;
    int m_loadingCountdown = 0;
};
