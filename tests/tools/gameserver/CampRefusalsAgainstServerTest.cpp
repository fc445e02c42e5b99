// The camp's requests refused by the local game server (its "camp-refused.json" answers): what the player was
// shown at once is undone, and the refusal is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "HomeServerFixture.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXEditedTile.h"
#include "camp/KXLab.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXResourceGenerator.h"
#include "camp/KXStaticObject.h"
#include "camp/KXUICharacterInfoLayer.h"
#include "camp/KXUIInfoLayer.h"
#include "camp/KXUIResearchLayer.h"
#include "camp/KXUITrainingLayer.h"
#include "camp/KXWall.h"
#include "camp/KXWallEditedTile.h"
#include "core/KXLocalizedString.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "fakejni/FakeHost.h"
#include "shell/KXMessageLayer.h"
#include "shell/UnitMenu.h"

namespace {

constexpr int kTrainingType = 7;
constexpr int kLabType = 8;

class CampRefusalsTest : public servertest::HomeServerFixture {
protected:
    CampRefusalsTest() {
        m_answerFiles.push_back(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/camp-refused.json");
    }
    void SetUp() override {
        fakejni::installHeadlessHost(m_host.registry(), {});
        HomeServerFixture::SetUp();
        enterHome();
    }

    static KXStaticObject* building(const std::string& id) {
        for (const auto& [index, object] : home()->getBaseCampMap()->getBuildings()) {
            if (object->getTileID() == id) return object;
        }
        return nullptr;
    }
    template <typename Kind>
    static Kind* building(int type) {
        return dynamic_cast<Kind*>(home()->getBaseCampMap()->getObjectByBuildingType(type));
    }
    static void confirm() {
        auto* message = dynamic_cast<KXMessageLayer*>(top());
        ASSERT_NE(message, nullptr);
        message->onOK(nullptr);
    }
    // Both builders are busy in the user data; one construction is finished with gems to free one.
    void freeABuilder() {
        building("cannon-1")->menuEventHandler(KXStaticObject::kMenuInstantUpgrade);
        confirm();
        ASSERT_TRUE(stepUntil([] { return status()->hasSleepingConstructor(); }));
    }
    static std::string toast() {
        auto* label =
            scene() ? dynamic_cast<engine::LabelTTF*>(scene()->getChildByTag(KXRootScene::kToastTag)) : nullptr;
        return label ? label->getString() : std::string();
    }
    // The request road's error text for a refusal of this request type.
    static std::string errorText(int type) {
        KXApi::ResponseData refusal;
        refusal.type = type;
        refusal.status = 400;
        return KXLocalizedString::getNetworkErrorMessage(&refusal);
    }
    static void tap(UnitMenuBase* grid, int index) {
        engine::Node* icon = grid->getMenuSprite(index);
        const engine::Size& size = icon->getContentSize();
        const engine::Point at = icon->convertToWorldSpace(engine::Point(size.width / 2.0f, size.height / 2.0f));
        const float xs[] = {at.x};
        const float ys[] = {720.0f - at.y};
        const int ids[] = {1};
        director()->getOpenGLView()->handleTouchesBegin(1, ids, xs, ys);
        director()->getOpenGLView()->handleTouchesEnd(1, ids, xs, ys);
    }

    fakejni::FakeHost m_host;
};

TEST_F(CampRefusalsTest, ARefusedUpgradeGivesThePriceAndTheBuilderBackAndShowsTheNetworkError) {
    freeABuilder();
    KXStaticObject* storage = building("pan-store");
    ASSERT_NE(storage, nullptr);
    status()->setPan(5000);
    const int cost = storage->getBuildingData(storage->getGrade() + 1)->BuildingCost;
    storage->menuEventHandler(KXStaticObject::kMenuUpgrade);
    auto* panel = dynamic_cast<KXUIGradeUpLayer*>(top());
    ASSERT_NE(panel, nullptr);
    dynamic_cast<engine::MenuItem*>(panel->getMenuItemByTag(KXUIGradeUpLayer::kUpgradeButtonTag))->activate();
    EXPECT_EQ(status()->getPan(), 5000 - cost) << "the player sees the upgrade at once";
    EXPECT_TRUE(storage->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_FALSE(status()->hasSleepingConstructor());

    ASSERT_TRUE(stepUntil([&] { return served("POST /build/upgrade 400"); }));
    step();
    EXPECT_EQ(status()->getPan(), 5000);
    EXPECT_TRUE(status()->hasSleepingConstructor());
    EXPECT_FALSE(storage->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(storage->getGrade(), 2);
    KXMessageLayer* alert = popup();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTitle()->getString(), KXLocalizedString::get("UI_NET_ERROR_TITLE"));
    EXPECT_EQ(alert->getText()->getString(), errorText(KXApi::kBuildUpgrade));
}

// Each request changed the camp before its answer; refused, home loads again from the server's user data.
struct RefusedChange {
    const char* name;
    int type;
    const char* served;
    std::function<void(CampRefusalsTest&)> act;
    // What the camp must show again once home is back: the server's state.
    std::function<bool()> restored;
};

class CampChangeRefusalsTest : public CampRefusalsTest {
public:
    void run(const RefusedChange& change) {
        KXMainGameLayer* before = home();
        change.act(*this);
        ASSERT_TRUE(stepUntil([&] { return served(change.served); })) << change.name;
        ASSERT_TRUE(stepUntil([&] { return home() && home() != before && home()->isLoaded(); })) << change.name;
        EXPECT_EQ(toast(), errorText(change.type)) << change.name;
        EXPECT_TRUE(change.restored()) << change.name;
    }
};

TEST_F(CampChangeRefusalsTest, ReloadTheCampFromTheServerAndShowTheNetworkError) {
    const RefusedChange changes[] = {
        {"cancel", KXApi::kBuildCancel, "POST /build/cancel 400",
         [](CampRefusalsTest&) {
             building("archer-1")->menuEventHandler(KXStaticObject::kMenuCancelUpgrade);
             confirm();
             EXPECT_FALSE(building("archer-1")->hasFlag(KXStaticObject::kFlagBuilding));
         },
         [] { return building("archer-1")->hasFlag(KXStaticObject::kFlagBuilding) && status()->getCoin() == 1800; }},
        {"move", KXApi::kBuildMove, "POST /build/move 400",
         [](CampRefusalsTest&) {
             KXBaseCampMap* camp = home()->getBaseCampMap();
             KXStaticObject* cannon = building("cannon-2");
             camp->setMovingMode(cannon->getTileX(), cannon->getTileY(), false);
             const KXTileCoord free = camp->findClosestEmptyTile(3, 3);
             camp->getEditedTile()->updateTileCoord(free.x, free.y);
             ASSERT_TRUE(camp->getEditedTile()->tryMove());
             camp->setDefaultMode();
         },
         [] { return building("cannon-2")->getTileX() == 23 && building("cannon-2")->getTileY() == 15; }},
        {"wall line", KXApi::kBuildBulkMove, "POST /build/bulk_move 400",
         [](CampRefusalsTest&) {
             KXBaseCampMap* camp = home()->getBaseCampMap();
             dynamic_cast<KXWall*>(building("wall-22-33"))->selectLine(camp);
             camp->rotateWall();
             ASSERT_TRUE(camp->getWallEditedTile()->tryMove());
             camp->setDefaultMode();
         },
         [] { return building("wall-24-33")->getTileX() == 24 && building("wall-24-33")->getTileY() == 33; }},
        {"collect", KXApi::kPlantGet, "POST /plant/get 400",
         [](CampRefusalsTest&) {
             auto* generator = dynamic_cast<KXResourceGenerator*>(building("pan-gen"));
             ASSERT_TRUE(stepUntil([&] { return generator->isReady(); }));
             home()->getBaseCampMap()->setMovingMode(generator->getTileX(), generator->getTileY(), false);
             EXPECT_EQ(status()->getPan(), 1500 + 2000);
         },
         [] { return status()->getPan() == 1500; }},
        {"training", KXApi::kTrainingDo, "POST /training/do 400",
         [](CampRefusalsTest&) {
             building<KXMercenaryCenter>(kTrainingType)->menuEventHandler(KXStaticObject::kMenuOwnFirst);
             auto* switcher = dynamic_cast<KXUITrainingSwitchLayer*>(top());
             ASSERT_NE(switcher, nullptr);
             tap(switcher->getCurrentPage()->getUnitGrid(), 0);
         },
         [] { return building<KXMercenaryCenter>(kTrainingType)->canCancelCount(1) == 3; }},
        {"research", KXApi::kLabUpgrade, "POST /lab/upgrade 400",
         [](CampRefusalsTest&) {
             KXLab* lab = building<KXLab>(kLabType);
             lab->menuEventHandler(KXStaticObject::kMenuOwnFirst);
             auto* panel = dynamic_cast<KXUIResearchLayer*>(top());
             ASSERT_NE(panel, nullptr);
             dynamic_cast<engine::MenuItem*>(panel->getFinishItem())->activate();
             confirm();
             ASSERT_TRUE(stepUntil([&] { return !lab->hasFlag(KXStaticObject::kFlagTraining); }));
             status()->setPanLimit(200000);
             status()->setPan(150000);
             const std::vector<int>& types = panel->getUnitTypes();
             panel->pushCharacter(panel->getGrid(),
                                  static_cast<int>(std::find(types.begin(), types.end(), 2) - types.begin()));
             auto* research = dynamic_cast<KXUICharaGradeUpLayer*>(top());
             ASSERT_NE(research, nullptr);
             research->pushUpGrade(nullptr);
             EXPECT_EQ(lab->getResearchType(), 2);
         },
         [] { return building<KXLab>(kLabType)->getResearchType() != 2; }},
    };
    for (const RefusedChange& change : changes) {
        SCOPED_TRACE(change.name);
        run(change);
        home()->getUIManager()->clearUI(false);
    }
}

}  // namespace
