/*
 * Declares the tutorial battle layer with the tags, delays and turn limit that steer its two runs.
 * The run is fixed by the type given at construction, and the timer methods are private because
 * the layer schedules them itself.
 */
#pragma once

#include "Battle/Sim/KXBattleMap.h"
#include "Battle/Screens/KXBattleMenuLayer.h"
#include "story/KXText.h"

// The scripted tutorial battle screen, filled from the tutorial's own camp. The guided variant waits for the
// first tap and drops the first army entry wherever the player taps; the automatic one plays two drops by itself.
class KXBattleMenuLayerTutorial : public KXBattleMenuLayer, protected KXBattleMapTouchProtocol, public KXTextDelegate {
public:
    static constexpr int kMissionLabelTag = 97643;
    static constexpr int kFingerTag = 187397;
    static constexpr int kQuitPopupTag = 3458934;
    static constexpr int kTutorialBackButtonTag = 4578;
    // While a child with this tag exists, pushResultMenu does nothing.
    static constexpr int kHomeGuardTag = 272419;
    static constexpr int kGuidedEndTurn = 5400;
    static constexpr float kAutoStartDelay = 1.25f;
    static constexpr float kFirstDropDelay = 3.25f;
    // Counted from the first drop, not from init: 3.25 + 2.0 puts the second drop at 5.25 seconds.
    static constexpr float kSecondDropDelay = 2.0f;
    static constexpr float kFingerDelay = 2.0f;
    static constexpr float kResultDelay = 1.0f;

    KXBattleMenuLayerTutorial(int type, KXBattleState* state)
        : KXBattleMenuLayer(state), m_type(type), m_automatic(type == kMenuTutorialAuto) {}
    int getType() const { return m_type; }
    bool isAutomatic() const { return m_automatic; }

    bool init(const std::string& id) override;
    void startBattle() override;
    void finishBattle() override;
    void pushEndBattle(engine::Ref* sender) override;
    void handleBackButton(int tag) override;
    void pushResultMenu() override;
    void showTextEnded(KXText* speechBox) override;
    // The touch protocol is a protected base, so outside code cannot convert this layer to it;
    // init passes the layer on as receiver.
    void onBattleMapTouchEnd(int x, int y) override;
    void cancelBackButton();

private:
    void startAutomatically(float dt);
    void firstAutomaticDrop(float dt);
    void secondAutomaticDrop(float dt);
    void showFinger(float dt);
    void showResult(float dt);
    void leaveToTutorial();
    void onQuitOK(engine::Node* popup);
    void onQuitCancel(engine::Node* popup);
    void setTutorialBackButtonVisible(bool visible);
    void alert(const char* key);

    int m_type;
    int m_automaticDrops = 0;
    // Derived from the type once and not changed afterwards, so init and the later callbacks take
    // the same branch.
    bool m_automatic;
};
