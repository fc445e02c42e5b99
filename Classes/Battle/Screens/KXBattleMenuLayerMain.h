#pragma once

#include <vector>

#include "Battle/Sim/KXBattleMap.h"
#include "Battle/Screens/KXBattleMenuLayer.h"
#include "Battle/Screens/KXBattleUnitCell.h"
#include "core/KXApi.h"
#include "core/KXTimeStamp.h"
#include "engine/ui/TableView.h"

class KXNetwork;
namespace engine {
class LabelBMFont;
class Sprite;
}  // namespace engine

// The battle screen of a player-versus-player attack, random opponent or revenge: the unit palette, the
// information panel, the next-opponent button, the hint and countdown, the map taps that become inputs, the
// start request, and the result request with its rules for a server that does not answer.
class KXBattleMenuLayerMain : public KXBattleMenuLayer,
                              protected KXBattleMapTouchProtocol,
                              protected engine::TableViewDataSource,
                              protected engine::TableViewDelegate {
public:
    enum ResultState : int { kResultNotSent = 0, kResultSent = 1, kResultWonCup = 2, kResultAnswered = 3 };

    static constexpr int kNextButtonTag = 266;
    static constexpr int kStripTag = 7376778;
    static constexpr int kInfoPanelTag = 6781598;
    static constexpr int kHintTag = 9316;
    static constexpr int kRetryPopupTag = 473011913;
    static constexpr int kBonusPopupTag = 473011914;
    static constexpr int kLostCupCaptionTag = 700;
    static constexpr int kRowLabelTag = 100;
    static constexpr int kRowIconTag = 200;
    static constexpr int kLowestTile = 3;
    static constexpr int kHighestTile = 47;
    static constexpr int kRetryLimitSeconds = 230;
    static constexpr int kLastRetrySecond = 229;
    static constexpr float kRetryCheckInterval = 0.5f;
    static constexpr int kImmediateResends = 2;
    static constexpr float kNoPendingDrop = -1000.0f;
    static constexpr int kTablePriorityStep = 20;
    static constexpr float kTableWidth = 1260.0f;
    static constexpr float kTableHeight = 169.0f;

    explicit KXBattleMenuLayerMain(KXBattleState* state);
    ~KXBattleMenuLayerMain() override;

    bool init(const std::string& id) override;
    void onEnter() override;
    void onExit() override;

    void onBattleMapTouchEnd(int x, int y) override;
    virtual void callBattleStartAPI();
    virtual void sendBattleResult();
    void receiveAPIRenposeBattleStart(KXNetwork* network, KXApi::ResponseData* response);
    void receiveResultAPI(KXNetwork* network, KXApi::ResponseData* response);
    void beginRetryPopup();
    void pushNext(engine::Ref* sender);
    void replaceNextBattle(float dt);
    void selectPaletteEntry(unsigned index);

    void enableLayer() override;
    void disableLayer() override;
    void updateStatus() override;
    void startBattle() override;
    void finishBattle() override;
    const char* getBattleHint() const override { return "UI_BATTLE_CONTENT_HINT"; }
    void handleBackButton(int tag) override;
    void onUpdateUnitCell(int kind, int type) override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void updateDestroyedRatio() override;
    void beginResult() override;
    void pushResultMenu() override;

    int getResultState() const { return m_resultState; }
    bool isRetryPopupShown() const { return m_retryPopupShown; }
    bool isStartHandled() const { return m_startHandled; }
    bool isStartRequested() const { return m_startRequested; }
    int getResendCount() const { return m_resendCount; }
    int getSelectedIndex() const { return m_selectedIndex; }
    const engine::Point& getPendingDrop() const { return m_pendingDrop; }
    std::vector<KXBattleUnitCellData>& getPalette() { return m_palette; }
    engine::TableView* getUnitTable() const { return m_unitTable; }
    int getBonusCoin() const { return m_bonusCoin; }
    int getBonusPan() const { return m_bonusPan; }
    // Whole seconds on the battle clock.
    int getElapsedSeconds() const;
    // The tile a map point falls on after the border rows and columns are moved inwards, and that tile's centre
    // when it moved.
    static KXiVec2 clampTile(const KXBattleMap& field, int& x, int& y);

protected:
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int index) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    void discardOwnRequests() override;
    void onChildrenRemoved() override;

    bool m_showStartCountdown = true;

    // What the raid screen changes of this one's start and result.
    // The battle begins: the start is known to the server, or needs no request.
    void beginStartedBattle();
    void setStartRequest(int sequence) {
        m_startRequested = true;
        m_startSequence = sequence;
    }
    void setResultState(ResultState state) { m_resultState = state; }
    void addResultSequence(int sequence) { m_resultSequences.push_back(sequence); }
    void hideCupLabels();

private:
    void showLoadCodeMessage();
    void buildPalette();
    void buildInfoPanel();
    void buildLootRows(engine::Node* panel);
    void buildNextButton();
    void buildHintAndCountdown();
    void onUpdateUnitIcon(engine::Ref* sender);
    void onCountDownEnd(engine::Ref* sender);
    void dropCard(const KXBattleUnitCellData& entry, const KXiVec2& tile);
    void dropUnit(const KXBattleUnitCellData& entry, int x, int y, const KXiVec2& tile);
    void checkRetry(float dt);
    void checkFirstTurn(float dt);
    void onRetryPressed(engine::Node* popup);
    void onRetryCancelled(engine::Node* popup);
    void onBonusClosed(engine::Node* popup);
    void onHeroResultClosed(engine::Node* view);
    void runBonusStep();
    void showMagicStartMessage(const std::vector<int>& cast);
    void alert(const std::string& message);
    void discardRequest(int& sequence);

    int m_resultState = kResultNotSent;
    bool m_retryPopupShown = false;
    bool m_startHandled = false;
    bool m_startRequested = false;
    int m_resendCount = 0;
    engine::TableView* m_unitTable = nullptr;
    engine::Sprite* m_strip = nullptr;
    int m_selectedIndex = 0;
    engine::Point m_pendingDrop{kNoPendingDrop, kNoPendingDrop};
    engine::LabelTTF* m_coinLabel = nullptr;
    engine::LabelTTF* m_panLabel = nullptr;
    engine::LabelTTF* m_elixirLabel = nullptr;
    engine::LabelTTF* m_winCupLabel = nullptr;
    engine::LabelTTF* m_lostCupLabel = nullptr;
    KXTimeStamp m_battleClock;
    int m_bonusCoin = 0;
    int m_bonusPan = 0;
    std::vector<KXBattleUnitCellData> m_palette;
    // The start and result requests still out: the queue does not retain its targets, so a screen that leaves
    // discards them first.
    // Several resends can be out at once.
    int m_startSequence = 0;
    std::vector<int> m_resultSequences;
};
