// The market, the gem shop and the shield shop from the home camp, against the local game server, with the
// in-process host table as the platform's store.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HomeServerFixture.h"
#include "ServerGame.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXSettingTile.h"
#include "camp/KXUIGemLayer.h"
#include "camp/KXUIMarketLayer.h"
#include "camp/KXUIMarketViewLayer.h"
#include "camp/KXUIShieldLayer.h"
#include "core/KXApiUser.h"
#include "core/KXBillingManager.h"
#include "core/KXGameParameter.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "fakejni/FakeHost.h"
#include "fakejni/HostEvents.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXTableView.h"
#include "shell/LayoutLoader.h"

namespace {

// Each key names a host method by class, name and JNI signature, so the answer registered for it
// reaches exactly that overload: this one takes one string and returns an int.
const fakejni::MethodKey kPrice{fakejni::kEmberfallClass, "getPriceById", "(Ljava/lang/String;)I"};
const fakejni::MethodKey kProducts{fakejni::kEmberfallClass, "getProductsInfo", "([Ljava/lang/String;)I"};
const fakejni::MethodKey kBegin{fakejni::kEmberfallClass, "beginPurchaseItemStatic",
                                "(Ljava/lang/String;Ljava/lang/String;)V"};

// Drives the shops as a player would, but without touches: a case pushes a layer on the home's
// panel stack, calls the table's touch handler for a row, answers the popup with onOK and steps
// the game until the result shows in status(). The host table in m_host plays the platform's
// store, so a case can read which calls the game made and answer them itself.
class ShopAgainstServerTest : public servertest::HomeServerFixture {
protected:
    void SetUp() override {
        // The billing manager is one shared object, so it is reset before and after each case.
        // Otherwise the purchase of one case would still count in the monthly sum another one
        // reads.
        KXBillingManager::sharedManager()->resetForTesting();
        // The host's answers are registered before the base set-up and enterHome, so they are in
        // place whenever the game first asks for products or prices.
        fakejni::installHeadlessHost(m_host.registry(), {});
        m_host.registry().answer(kProducts, int32_t{5});
        // The store sells every pack at a fifth of its gems.
        m_host.registry().answerWith(kPrice, [](const std::vector<fakejni::HostValue>& arguments) {
            // stoi reads the leading digits and stops at the first other character: "500gems"
            // gives 500, and 500 / 5 is the price of 100 that the gem pack case expects. An id
            // without leading digits would throw.
            return fakejni::HostValue(int32_t{std::stoi(std::get<std::string>(arguments.at(0))) / 5});
        });
        HomeServerFixture::SetUp();
        enterHome();
    }
    void TearDown() override {
        HomeServerFixture::TearDown();
        KXBillingManager::sharedManager()->resetForTesting();
    }

    // Calls the list's own touch handler with the cell, so no screen position is needed. The
    // ASSERT leaves this helper alone, not the calling test, which is why the callers check the
    // popup or the top layer afterwards.
    static void tapRow(KXUIMarketViewLayer* list, unsigned int row) {
        engine::TableViewCell* cell = list->getTableView()->cellAtIndex(row);
        ASSERT_NE(cell, nullptr);
        list->tableCellTouched(list->getTableView(), cell);
    }
    // Walks from the header to the gem slot, tagged 200 plus the resource number, then to its
    // child 1, and returns the text of the first label there. A missing link gives an empty
    // string, so the comparison fails instead of a null being followed.
    static std::string shownGems(KXUIMarketViewLayer* list) {
        engine::Node* header = list->getChildByTag(KXUIMarketViewLayer::kHeaderTag);
        engine::Node* slot = header ? header->getChildByTag(200 + KXResourceData::kGem) : nullptr;
        engine::Node* amount = slot ? slot->getChildByTag(1) : nullptr;
        for (engine::Node* child : amount ? amount->getChildren() : std::vector<engine::Node*>()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label->getString();
        }
        return std::string();
    }

    fakejni::FakeHost m_host;
};

TEST_F(ShopAgainstServerTest, TheMarketsCoinStorageIsBoughtAndPlacingStarts) {
    home()->getUIManager()->pushUILayer(KXUIMarketLayer::create(home()), false);
    auto* menu = dynamic_cast<KXUIMarketLayer*>(top());
    ASSERT_NE(menu, nullptr);
    menu->pushMenu(menu->getMenuItem(3));
    auto* list = dynamic_cast<KXUIMarketViewLayer*>(top());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getShopType(), kShopTypeResources);
    // The row is looked up by TypeId 6, so the case does not depend on the order of the market's
    // entries; -1 means the entry is not offered and stops the case before the tap.
    int row = -1;
    for (std::size_t i = 0; i < list->getEntries().size(); ++i) {
        if (list->getEntries()[i]->TypeId == 6) row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0);
    step();
    tapRow(list, static_cast<unsigned int>(row));
    // Both builders of the camp are busy: the shortest work is finished with gems first.
    ASSERT_NE(popup(), nullptr);
    popup()->onOK(nullptr);
    KXBaseCampMap* camp = home()->getBaseCampMap();
    // The mode changes some steps after the OK, since the gem finish is answered by the server, so
    // the case waits for it rather than checking at once.
    ASSERT_TRUE(stepUntil([&] { return camp->getMode() == KXBaseCampMap::kModeSetting; }));
    EXPECT_EQ(camp->getSettingTile()->getItemType(), 6);
    // Both the market menu and the list opened from it must have left the stack when placing
    // starts.
    EXPECT_EQ(home()->getUIManager()->size(), 0u);
    EXPECT_EQ(status()->getGem(), 230) << "the server's total after the gem finish";
}

// The purchase has two halves. OK on the popup leads to one store call on the host and nothing is
// credited yet; the gems come after the store's success event has been played in and the game has
// stepped.
TEST_F(ShopAgainstServerTest, AGemPackIsBoughtThroughTheHostsStoreAndTheGemsShow) {
    ASSERT_EQ(KXBillingManager::sharedManager()->getAge(), 25) << "from the user data";
    // Taken before the shop opens, so the later checks are for a gain of 500 and do not depend on
    // the camp's starting gems.
    const int before = status()->getGem();
    home()->addGemShopLayer();
    step();
    auto* shop = dynamic_cast<KXUIGemLayer*>(top());
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->getProducts().at(0).price, 100);
    tapRow(shop, 0);
    ASSERT_NE(popup(), nullptr);
    popup()->onOK(nullptr);
    step();
    step();
    const auto purchases = m_host.registry().callsTo("beginPurchaseItemStatic");
    ASSERT_EQ(purchases.size(), 1u);
    const std::string sessionKey = KXNetwork::sharedNetrork()->getSessionKey();
    ASSERT_FALSE(sessionKey.empty());
    // The store call carries the product id and the current session key, which is read at run time
    // because it is not a fixed value.
    EXPECT_EQ(fakejni::describe(purchases[0]), "beginPurchaseItemStatic(\"500gems\", \"" + sessionKey + "\")");
    fakejni::HostEvents store(m_host.env());
    ASSERT_TRUE(store.billingSuccess("receipt-500"));
    step();
    step();
    EXPECT_EQ(status()->getGem(), before + 500);
    EXPECT_EQ(shownGems(shop), std::to_string(before + 500));
    // The sum grows by the price of 100, not by the 500 gems.
    EXPECT_FLOAT_EQ(KXBillingManager::sharedManager()->getMonthlyPurchaseSum(), 100.0f);
    EXPECT_EQ(m_host.registry().callsTo("reportPurchaseEvent").size(), 1u);
}

// Shield 1 is cooling down already and shield 2 is free, so one shop shows both a refusal and a
// purchase. With 1000 gems set beforehand and 100 expected afterwards, shield 2 costs 900.
TEST_F(ShopAgainstServerTest, AShieldIsBoughtWhileAnotherOneCoolsDown) {
    status()->setGem(1000);
    home()->getUIManager()->pushUILayer(KXUIShieldLayer::create(), false);
    auto* shop = dynamic_cast<KXUIShieldLayer*>(top());
    ASSERT_NE(shop, nullptr);
    step();
    ASSERT_TRUE(status()->isShieldCoolTime(1)) << "the user data's cool-down";
    // Rows count from 0 and shields from 1, so row 0 is shield 1. A refusal leaves the shop as the
    // top layer.
    tapRow(shop, 0);
    EXPECT_EQ(top(), shop) << "shield 1 is refused on the device";
    tapRow(shop, 1);
    ASSERT_NE(popup(), nullptr);
    popup()->onOK(nullptr);
    ASSERT_TRUE(stepUntil([] { return status()->getGem() == 100; }));
    EXPECT_TRUE(status()->isShieldCoolTime(2));
    // The purchase starts the cool-down of the shield bought and leaves that of shield 3 alone.
    EXPECT_FALSE(status()->isShieldCoolTime(3));
    EXPECT_EQ(home()->getUIManager()->size(), 0u);
}

}  // namespace
