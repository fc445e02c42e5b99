#pragma once

#include <string>

#include "camp/KXStaticObject.h"

class KXNetwork;

// Weeds growing on the camp. A free builder clears them for a price and a waiting time; the server may give a
// reward for it, which the player gets when the wait ends.
class KXWeeds : public KXStaticObject {
public:
    static constexpr float kObserveInterval = 0.1f;

    static KXWeeds* create(const KXTileData& tile) { return createKind<KXWeeds>(tile); }
    explicit KXWeeds(const KXTileData& tile) : KXStaticObject(tile) {}

    bool init() override;
    void onExit() override;
    void setupTileView() override;
    std::string getSpriteName() override;
    using KXStaticObject::getSpriteName;
    KXTimeStamp calcFinishBuilding(int type, int grade) const override;
    bool enableToOpenMenu() override { return !hasFlag(kFlagBuilding); }
    int getMenuFlag() override { return kMenuOwnFirst; }
    void menuEventHandler(int menuType) override;
    bool fireTimeEvent() override;
    void upGrade() override;

    const KXGameParameter::WeedsData* getWeedsData() const;
    std::string getWeedsName() const;
    void preformRemove();
    void observeConstructor(float dt);
    void finishConstructionAndRemoveWeed(engine::Ref* sender);
    void receiveResponseForRemoveWeeds(KXNetwork* client, KXApi::ResponseData* response);

    int getKind() const { return m_kind; }
    int getPendingRequest() const { return m_requestId; }
    int getRewardAmount() const { return m_rewardAmount; }
    int getRewardType() const { return m_rewardType; }

private:
    // True when the player holds the price; otherwise the popup that offers the missing part opens.
    bool canPayOrOffer() const;

    int m_kind = 0;
    int m_requestId = -1;
    int m_rewardAmount = 0;
    int m_rewardType = 0;
};
