// The home layer in a running root scene over the packaged master data, the loopback game server for the shop
// answers, and the in-process host table as the platform's store.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../HomeTestSupport.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXBillingManager.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableView.h"
#include "fakejni/FakeHost.h"
#include "fakejni/HostEvents.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXTableView.h"
#include "support/LoopbackRoad.h"

namespace shoptest {

// Each key is a class, a method name and a JNI descriptor: here one String in and an int out,
// while "[Ljava/lang/String;" in the next is an array of String. A changed Java signature has to
// be changed here too.
const fakejni::MethodKey kPrice{fakejni::kEmberfallClass, "getPriceById", "(Ljava/lang/String;)I"};
const fakejni::MethodKey kProducts{fakejni::kEmberfallClass, "getProductsInfo", "([Ljava/lang/String;)I"};
const fakejni::MethodKey kBegin{fakejni::kEmberfallClass, "beginPurchaseItemStatic",
                                "(Ljava/lang/String;Ljava/lang/String;)V"};
const fakejni::MethodKey kReport{fakejni::kEmberfallClass, "reportPurchaseEvent", "(Ljava/lang/String;)V"};

inline std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

class ShopTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        // The director and the shared objects outlive a test, so whatever an earlier one left is
        // removed before anything new is built.
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        KXBillingManager::sharedManager()->resetForTesting();
        fakejni::installHeadlessHost(m_host.registry(), {});
        setStorePrices(
            {{"500gems", 120}, {"1200gems", 240}, {"2500gems", 480}, {"6500gems", 960}, {"14000gems", 1960}});
        // The 5 equals the number of products priced above; keep the two in step.
        m_host.registry().answer(kProducts, int32_t{5});
        // The view is in place before the scene and the home are created. The market list's
        // expected widths and positions rest on its 1280 units of width.
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        m_scene = KXRootScene::create();
        home = hometest::createOfflineHome();
        m_scene->addChild(home, 0, KXMainGameLayer::kLayerTag);
        director()->runWithScene(m_scene);
        stepFrame();
        // With one builder a single upgrade is enough to make every builder busy.
        status()->setMaxConstructor(1);
    }
    void TearDown() override {
        // The nodes go first, while the status and billing objects they may use still exist; the
        // base fixture, set up before them, is taken down last.
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        KXBillingManager::sharedManager()->resetForTesting();
        LoopbackRoadFixture::TearDown();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    static KXBillingManager* billing() { return KXBillingManager::sharedManager(); }
    KXUILayer* top() const { return home->getUIManager()->getTopUILayer(); }
    // Null when the top panel is not a message layer, so a test can use it to ask whether a
    // question is open.
    KXMessageLayer* popup() const { return dynamic_cast<KXMessageLayer*>(top()); }
    std::string popupText() const { return popup() ? popup()->getText()->getString() : std::string("<none>"); }
    // The toast hangs on the root scene and not on a panel, so it can still be read after all
    // panels have closed.
    std::string toast() const {
        auto* label = dynamic_cast<engine::LabelTTF*>(m_scene->getChildByTag(KXRootScene::kToastTag));
        return label ? label->getString() : std::string();
    }
    void setStorePrices(std::map<std::string, int> prices) {
        // The lambda keeps its own copy of the prices, since it is called long after this method
        // has returned. An id that is not in the map costs 0.
        m_host.registry().answerWith(kPrice, [prices](const std::vector<fakejni::HostValue>& arguments) {
            const auto found = prices.find(std::get<std::string>(arguments.at(0)));
            return fakejni::HostValue(int32_t{found == prices.end() ? 0 : found->second});
        });
    }
    // A tap on a list's row, as the table reports one.
    static void tapRow(engine::TableViewDelegate* list, KXTableView* table, unsigned int row) {
        engine::TableViewCell* cell = table->cellAtIndex(row);
        // The table has no cell for a row that is out of view. A bare cell with the index then
        // stands in, so such rows can be tapped without scrolling.
        if (!cell) {
            cell = engine::TableViewCell::create();
            cell->setIdx(row);
        }
        list->tableCellTouched(table, cell);
    }
    // Counts frames at 60 to the second and does not measure a clock: 0.5 gives about 30 frames.
    void steps(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) stepFrame();
    }
    // The building is entered twice, on the map at its position and in the user status as an
    // observed tile. createTileData takes the position before type and grade, the reverse of this
    // method.
    KXStaticObject* addBuilding(int type, int grade, int x, int y, const std::string& id) {
        KXStaticObject* building =
            KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade, id));
        home->getBaseCampMap()->addStaticObject(building, x, y);
        status()->registerObservedTile(building);
        return building;
    }

    // m_host has to be declared before m_store, whose initialiser already calls m_host.env();
    // members are built in the order of their declaration.
    fakejni::FakeHost m_host;
    fakejni::HostEvents m_store{m_host.env()};
    KXRootScene* m_scene = nullptr;
    KXMainGameLayer* home = nullptr;
};

}  // namespace shoptest
