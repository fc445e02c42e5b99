#pragma once

#include <deque>
#include <string>
#include <vector>

#include "camp/KXStaticObject.h"
#include "core/KXCharacterType.h"

class KXTileTrainView;

// A training building: trains units one after another from a queue of up to its grade's "HousingSize" of housing
// and hands each finished unit to the army camps. While it trains, the tile's stamp is when the front unit began.
class KXMercenaryCenter : public KXStaticObject, public KXCampTraining {
public:
    // One queue entry: equal entries have the same unit type and building id, whatever their counts.
    struct TrainingChara {
        int type = 0;
        int count = 0;
        std::string id;
        bool operator==(const TrainingChara& other) const { return type == other.type && id == other.id; }
    };

    static KXMercenaryCenter* create(const KXTileData& tile) { return createKind<KXMercenaryCenter>(tile); }
    explicit KXMercenaryCenter(const KXTileData& tile) : KXStaticObject(tile) {}

    // Queues one unit; false when it may not be trained here now.
    bool submitTraining(int type);
    // Queues up to n units, stopping at the first refusal; answers how many were queued.
    int addTraining(int type, int n);
    bool cancelTraining(int type);
    int canCancelCount(int type) const;
    // Finishes the front unit; true while training goes on.
    bool training();
    // Finishes the whole queue at once; the caller has paid for it.
    void instantTraining();
    KXTimeStamp calcTrainingTime() const;
    float getProgressPercentage() const;
    // Milliseconds until the whole queue is done.
    int64_t getTotalTime() const;

    int getQueueSize() const { return static_cast<int>(m_queue.size()); }
    TrainingChara getCharacterFromQueue(int index) const;
    bool isQueueEmpty() const { return m_queue.empty(); }
    bool isSuspend() const { return m_suspended; }
    // The housing the queued units take.
    int getHousingSize() const override { return m_queueHousing; }
    int getHousingSizeMax() const;
    bool hasEnoughSpaceForUnit(int type) const;
    bool isSatisfyTrainingCenterLevel(int type) const;
    bool isAbleTraining(int type) const;
    // 1 (pan) for the ordinary training building, 5 (elixir) for the other.
    int getTrainingCostType() const;
    std::vector<int> getAvailableTrainingUnits() const;
    // The unit type the given grade of this building unlocks; 0 when none.
    int getUnlockUnitType(int grade) const;
    void pushTraining();

    void upGrade() override;
    bool isScheduledObject() override;
    bool fireTimeEvent() override;
    void beginUpGrade() override;
    void endUpGrade() override;
    void resumeTimeEvent(int flag, const KXTimeStamp& stamp) override;
    void menuEventHandler(int menuType) override;
    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst; }
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
    void setupTileView() override;

private:
    static int trainingSeconds(int type);
    static int housingCost(int type);
    KXTileTrainView* trainView() const;

    std::deque<TrainingChara> m_queue;
    KXTimeStamp m_savedStamp;
    int m_queueHousing = 0;
    bool m_suspended = false;
};
