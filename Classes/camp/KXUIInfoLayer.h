#pragma once

#include "camp/KXBuildingStatus.h"
#include "core/KXApi.h"
#include "core/KXBuildingType.h"
#include "shell/KXUILayer.h"

class KXNetwork;
class KXStaticObject;
namespace engine {
class Sprite;
}

// The information panel of one placed building: its picture, its status bars and its own information node; a
// fortress first fetches the guild units inside it when they changed. The building stays retained while the
// panel lives.
class KXUIInfoLayer : public KXUILayer {
public:
    static constexpr int kPanelPriority = -110;
    static constexpr int kFortressType = KXBuildingType::kFortress;

    static KXUIInfoLayer* create(int priority, KXStaticObject* building);
    ~KXUIInfoLayer() override;

    virtual void setupInfo();
    // True asks the building for the bars of its next grade.
    virtual void buildStatusBar(bool forNextGrade);
    void buildInterface();
    static engine::Node* createStatusBar(const KXBuildingStatus& rows, int spacing);
    static engine::Node* upGradeTimeSprite(int seconds);
    void receiveSResponseForGetForteressUntis(KXNetwork* client, KXApi::ResponseData* response);

    KXStaticObject* getBuilding() const { return m_building; }
    engine::Sprite* getPicture() const { return m_picture; }
    engine::Node* getSeparator() const { return m_line; }
    engine::Node* getInfoNode() const { return m_infoNode; }

protected:
    KXUIInfoLayer(int priority, KXStaticObject* building);
    bool init() override;
    // The frame, the bars and the content, for the grade the panel shows.
    void fill(bool forNextGrade);
    // The network queue does not retain its targets: the request of a panel that goes is discarded.
    void rememberRequest();
    void forgetRequest() { m_requestSequence = 0; }

    KXStaticObject* m_building;  // retained
    engine::Sprite* m_picture = nullptr;
    engine::Node* m_line = nullptr;
    engine::Node* m_infoNode = nullptr;
    int m_requestSequence = 0;
};

// The upgrade panel: the next grade's picture, bars, cost, time and what it unlocks, and the one button that
// starts the upgrade once the story, the castle, the resources and the builders allow it.
class KXUIGradeUpLayer : public KXUIInfoLayer {
public:
    static constexpr float kObserveInterval = 0.1f;
    static constexpr int kUpgradeButtonTag = 1;
    static constexpr int kUnlockTag = 1000;

    static KXUIGradeUpLayer* create(KXStaticObject* building);

    void setupInfo() override;
    void enableLayer() override { KXUILayer::enableLayer(); }
    void disableLayer() override { KXUILayer::disableLayer(); }
    virtual void pushUpgrade(engine::Ref* sender);

    void startUpgrade();
    void performUpgrade();
    void finishConstructionAndUpgrade(engine::Ref* sender);
    void observeConstructor(float dt);
    void buyResourceUsingGemAndUpgrade(engine::Ref* sender);
    void cannotUpgrade(engine::Ref* sender);
    void receiveSResponseForUpgradeUsingGem(KXNetwork* client, KXApi::ResponseData* response);

protected:
    explicit KXUIGradeUpLayer(KXStaticObject* building) : KXUIInfoLayer(kPanelPriority, building) {}
    bool init() override;

private:
    void addUnlockedBuildings();
    void addUnlockedUnit();
    void addResearchableUnits();
    engine::Node* emptiedInfoNode();
    void addUnlockRow(engine::Node* row, bool alwaysScrolls);
};
