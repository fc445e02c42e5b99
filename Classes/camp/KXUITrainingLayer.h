#pragma once

#include <deque>
#include <vector>

#include "core/KXApi.h"
#include "shell/KXUILayer.h"
#include "shell/UnitMenu.h"

class KXMenu;
class KXMercenaryCenter;
class KXNetwork;
class KXUITrainingSwitchLayer;
namespace engine {
class LabelBMFont;
class LabelTTF;
class ProgressTimer;
}  // namespace engine

// One training building's page: the units it trains with their costs, the army's room, and while it trains the
// queue with its cancel marks, times, bar and finish-with-gems button. Taps change the device's queue at once;
// the requests for the server wait for a quiet moment and go merged per unit type.
class KXUITrainingLayer : public KXUILayer, public UnitMenuDelegate {
public:
    static constexpr int kPriority = -110;
    static constexpr float kQuietTime = 0.75f;
    static constexpr float kQueueCheckInterval = 0.2f;
    static constexpr float kUpdateInterval = 1.0f;
    static constexpr int kQueueGridEntries = 5;
    static constexpr int kFirstInfoTag = 11;
    static constexpr int kLastInfoTag = 23;
    static constexpr int kQueueCountTag = 7;

    // One tap's effect on the server's queue: +1 for a unit added, -1 for a unit cancelled.
    struct Request {
        int type = 0;
        int count = 0;
    };

    static KXUITrainingLayer* create(KXMercenaryCenter* building, KXUITrainingSwitchLayer* switcher);
    ~KXUITrainingLayer() override;

    int getTrainingCost(int type) const;
    int getGemForComplete() const;
    int getUnitTypeByMenuIndex(int index) const;
    void addTraining(int type);
    void addRequest(int type, int count);
    void sendMergedRequest();
    void checkQueue(float dt);
    void update(float dt) override;
    void updateQue();
    void updateHint();
    void submitUsingGem(engine::Ref* sender);
    void pushCharacterInfo(engine::Ref* item);
    void receiveSResponseForSubmitUsingGem(KXNetwork* client, KXApi::ResponseData* response);
    void receiveSResponseForFinishTraining(KXNetwork* client, KXApi::ResponseData* response);
    // Hooks for the panels derived from this one.
    virtual void runFade(bool /*in*/, float /*duration*/) {}
    virtual void addTrainingSet(int /*type*/, int /*count*/) {}

    virtual void buildPlate();
    virtual void pushFinishUsingGem(engine::Ref* sender);
    virtual void updateLabel();
    virtual void pushCancel(int type);
    void pushCharacter(UnitMenuBase* menu, int index) override;
    engine::Node* createCharacterMenu(UnitMenuBase* menu, int index) override;
    bool longTouch(UnitMenuBase* menu) override;
    void endLongTouch(UnitMenuBase* menu) override;
    int numberOfMenuCount() override;
    virtual void updateCampCapacity();

    void enableLayer() override;
    void disableLayer() override;
    void quitLayer() override;
    // A page taken away with its whole stack still tells the server what it changed.
    void onExit() override;

    KXMercenaryCenter* getBuilding() const { return m_building; }
    UnitMenu* getUnitGrid() const { return m_unitGrid; }
    UnitMenuCancel* getQueueGrid() const { return m_queueGrid; }
    engine::Node* getPlate() const { return m_plate; }
    engine::Node* getSideColumn() const { return m_sideColumn; }
    engine::LabelTTF* getHintLabel() const { return m_hintLabel; }
    engine::LabelBMFont* getCapacityLabel() const { return m_capacityLabel; }
    engine::Node* getFinishItem() const { return m_finishItem; }
    engine::LabelTTF* getQueueCapacityLabel() const { return m_queueCapacityLabel; }
    const std::vector<Request>& getRequests() const { return m_requests; }
    int getLongTouchCount() const { return m_longTouchCount; }

protected:
    KXUITrainingLayer(KXMercenaryCenter* building, KXUITrainingSwitchLayer* switcher);
    bool init() override;
    // The finish-now button of a running queue, and the refresh of what it shows as the queue runs.
    virtual engine::MenuItemSprite* createFinishItem();
    virtual void refreshFinishItem();
    bool hasRoomForQueue() const;
    KXUITrainingSwitchLayer* getSwitcher() const { return m_switcher; }

private:
    void pushClose(engine::Ref* sender);
    void removePlate();
    void buildRunningPlate();
    void rebuildSideColumn();
    // A held icon changes only counts: the icons stay and their numbers change, when the entries are the same.
    bool refreshQueueCounts();
    bool refreshSideColumn();
    std::vector<int> queueTypes(int first, int last) const;
    engine::Node* createUnitCell(int type);
    engine::Node* createQueueCell(int index);
    // Whether the type may be queued from the grid now: the building allows it, the story does not lock it.
    bool isUnlocked(int type) const;
    bool isStoryLocked(int type) const;
    bool canAfford(int type) const;
    int costType(int type) const;

    KXMercenaryCenter* m_building;        // retained
    KXUITrainingSwitchLayer* m_switcher;  // not retained: the switcher holds its pages
    std::vector<int> m_unitTypes;
    int m_chosenType = 0;
    UnitMenu* m_unitGrid = nullptr;
    engine::Node* m_plate = nullptr;
    UnitMenuCancel* m_queueGrid = nullptr;
    engine::Node* m_sideColumn = nullptr;
    std::vector<int> m_gridTypes;  // the queue entries the grid shows
    std::vector<int> m_sideTypes;  // and those of the side column, with their count labels
    std::vector<engine::LabelTTF*> m_sideLabels;
    engine::LabelTTF* m_queueCapacityLabel = nullptr;
    engine::LabelTTF* m_remainLabel = nullptr;
    engine::LabelTTF* m_firstTimeLabel = nullptr;
    engine::ProgressTimer* m_progress = nullptr;
    KXMenu* m_finishMenu = nullptr;
    engine::Node* m_finishItem = nullptr;
    int m_shownGems = 0;
    bool m_plateSuspended = false;
    engine::LabelTTF* m_hintLabel = nullptr;
    engine::LabelBMFont* m_capacityLabel = nullptr;
    std::vector<Request> m_requests;
    float m_quietTimer = 0.0f;
    UnitMenuBase* m_longTouchMenu = nullptr;
    int m_longTouchCount = 0;
    int m_frontType = 0;
    int m_frontCount = 0;
    int m_requestSequence = 0;
};

// Pages through the player's training buildings, one page each, sliding left and right.
class KXUITrainingSwitchLayer : public KXUILayer {
public:
    static constexpr int kPriority = -110;
    static constexpr float kSlideTime = 0.5f;
    static constexpr float kPageOffset = 1280.0f;
    static constexpr int kPreviousTag = 1;
    static constexpr int kNextTag = 2;

    static KXUITrainingSwitchLayer* create(KXMercenaryCenter* building);

    virtual bool init(KXMercenaryCenter* building);
    void pushPreviousButton(engine::Ref* sender);
    void pushNextButton(engine::Ref* sender);
    void updateCampCapacity();
    void quitLayer() override;

    const std::deque<KXUITrainingLayer*>& getPages() const { return m_pages; }
    KXUITrainingLayer* getCurrentPage() const { return m_current; }

protected:
    KXUITrainingSwitchLayer() : KXUILayer(kPriority, kDefaultMenuZOrder) {}
    // The page of a building; `first` for the building the switcher was opened on.
    virtual KXUITrainingLayer* createPage(KXMercenaryCenter* building, bool first);

private:
    using KXUILayer::init;
    void addPage(KXMercenaryCenter* building, bool first);
    void switchTo(int step);

    std::deque<KXUITrainingLayer*> m_pages;  // children of the switcher
    KXUITrainingLayer* m_current = nullptr;
};
