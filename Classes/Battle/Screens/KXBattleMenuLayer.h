#pragma once

#include <deque>
#include <string>

#include "engine/base/Selectors.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUIStatusLayer.h"

class KXBattleEventScheduler;
class KXBattleTurnClock;
class KXBattleMapLayer;
class KXBattleState;
class KXRootScene;
namespace engine {
class Array;
class LabelTTF;
class Sprite;
}  // namespace engine

// The entry of every battle scene and the base of the battle screens: the head-up display over the battle field,
// the owner of the battle record until the scene ends, the end button and its confirmation, the destruction
// read-out, the start banner, the cut-in queue, the back key and the reaction to the application leaving.
class KXBattleMenuLayer : public KXUIStatusLayer, protected KXAppLifecycleListener {
public:
    enum MenuType : int {
        kMenuMatch = 0,
        kMenuRevenge = 1,
        kMenuReplay = 2,
        kMenuTutorialAuto = 3,
        kMenuTutorial = 4,
    };

    struct CutinInfo {
        int kind = 0;  // 0 magic card, 1 hero skill
        int typeId = 0;
    };

    static constexpr int kEndButtonTag = 9125;
    static constexpr int kEndConfirmTag = 9126;
    static constexpr int kErrorPopupTag = 9127;
    static constexpr int kConnectingTag = 8147197;
    static constexpr int kConnectingZOrder = 10000;
    static constexpr int kPreloadBannerTag = 46190492;
    static constexpr int kResultLayerTag = 561938;
    static constexpr int kResultLayerZOrder = 5000;
    static constexpr int kTimeLabelTag = 85320;
    static constexpr int kOpponentNameTag = 499480;
    static constexpr int kCutInZOrder = 1000;
    static constexpr int kSchedulerZOrder = 10;
    static constexpr int kLoadingPriority = -777;
    static constexpr const char* kMessageFrame = "message_base.png";

    // The tutorial battle screen, or the transition layer that loads the battle and later builds its screen.
    static KXUILayer* create(MenuType type, const std::string& id);
    // A root scene holding the layer of create at z-order 1, tag 1; null when create fails.
    static KXRootScene* createScene(MenuType type, const std::string& id);

    explicit KXBattleMenuLayer(KXBattleState* state);
    ~KXBattleMenuLayer() override;

    virtual bool init(const std::string& id);
    virtual void startBattle() {}
    virtual void finishBattle() {}
    virtual const char* getBattleHint() const { return nullptr; }
    virtual void pushEndBattle(engine::Ref* sender);
    virtual void handleBackButton(int tag);
    virtual void onUpdateUnitCell(int /*kind*/, int /*type*/) {}
    void onEnterBackground() override;
    void onEnterForeground() override;
    virtual void updateDestroyedRatio() {}
    virtual void beginResult();
    virtual void pushResultMenu() {}
    void enableLayer() override;
    void disableLayer() override;

    void onEnter() override;
    void onExit() override;

    void beginErrorMessage(const char* title, const std::string& text, const char* buttonText);
    void prepareReplaceMainGameScene();
    void replaceMainGameScene(float dt);
    void cleanForReplaceScene();
    void replaceOpeningScene();
    void stopMatching();
    void addConnectingLayer();
    void removeConnectingLayer();
    void pauseBattle();
    void resumeBattle();
    void changeEndBattleButtonText(const char* text);
    int getDestructionStarCount() const;
    void setHeroResult(engine::Array* heroes);
    engine::Sprite* createResultBackImage();
    void setupStatusIcon(engine::Sprite* sprite, float moveSpeedBonus);
    void queueCutIn(int kind, int typeId);
    void beginCardCutInEffect();
    void finishCardCutInEffect(engine::Node* cutIn);
    void receiveNotificationPushBack(engine::Ref* sender);
    // The pending hero experience view, handed over (autoreleased) once; null when none.
    engine::Node* takeHeroResultView();

    KXBattleState* getBattleState() const { return m_state; }
    KXBattleMapLayer* getFieldLayer() const { return m_fieldLayer; }
    // Null once the field has gone.
    KXBattleEventScheduler* getTurnEngine() const;
    KXBattleTurnClock* getTurnClock() const { return m_turnClock; }
    KXUILayerManager& getPanelManager() { return m_panelManager; }
    const std::deque<CutinInfo>& getCutInQueue() const { return m_cutIns; }
    bool isCutInPlaying() const { return m_cutInPlaying; }
    engine::LabelTTF* getEndButtonLabel() const { return m_endButtonLabel; }
    engine::LabelTTF* getDestructionLabel() const { return m_destructionLabel; }
    engine::Node* getDestructionPanel() const { return m_destructionPanel; }
    engine::Sprite* getStar(int i) const { return m_stars[i]; }
    // The visible left, right, bottom and top edges of the design space.
    float leftEdge() const;
    float rightEdge() const;
    float bottomEdge() const;
    float topEdge() const;

protected:
    // The record stays with the layer unless a subclass hands it on.
    KXBattleState* m_state;
    std::string m_id;
    bool m_keepScreenOn = true;
    KXBattleMapLayer* m_fieldLayer = nullptr;
    KXBattleTurnClock* m_turnClock = nullptr;
    engine::Node* m_destructionPanel = nullptr;
    engine::LabelTTF* m_endButtonLabel = nullptr;

    // The back key is held through the root scene's stack; pushes are counted so leaving pops the same number.
    void holdApp();
    void releaseApp();
    void removeFieldLayer();
    void returnHome() { prepareReplaceMainGameScene(); }
    // A screen that leaves drops its own requests still out first: the queue does not retain its targets.
    virtual void discardOwnRequests() {}
    // Every child but the status header is gone; the subclasses forget what they pointed at.
    virtual void onChildrenRemoved() {}
    void removeChildrenButHeader();

private:
    void buildEndButton();
    void buildDestructionPanel();
    void onUpdateDestroyRatio(engine::Ref* sender);
    void onBattleStart(engine::Ref* sender);
    void onBattleFinished(engine::Ref* sender);
    void onConfirmEnd(engine::Node* popup);
    void onCancelEnd(engine::Node* popup);
    void onErrorOK(engine::Node* popup);
    void resumeTurns();

    engine::LabelTTF* m_destructionLabel = nullptr;
    engine::Sprite* m_stars[3] = {nullptr, nullptr, nullptr};
    std::deque<CutinInfo> m_cutIns;
    bool m_cutInPlaying = false;
    KXUILayerManager m_panelManager;
    engine::Node* m_heroResultView = nullptr;
    int m_appFlagsHeld = 0;
    bool m_lifecyclePushed = false;
};
