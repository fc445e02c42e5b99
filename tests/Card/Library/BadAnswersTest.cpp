// Broken draw, enhance and campaign answers through the library's answer handler: each takes its safe path, the
// animation it plays (if any) reads only what it was given and stays within its bar, nothing owned is lost, and
// the back key leaves the library once the animation has ended.
#include <string>
#include <vector>

#include "Card/CardController.h"
#include "Card/View/AnimationView.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/EnhanceAnimationView.h"
#include "Card/View/LayerSwitchView.h"
#include "Card/View/LotteryListView.h"
#include "Card/View/XpBarNode.h"
#include "CardLibraryFixture.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXRootScene.h"

namespace {

using cardlibrary::CannedResponse;
using Tovin::CardController;

// Feeds broken bodies to the three request families and follows each one until the library is
// closed again. The helpers look at whatever view is on top instead of expecting a given one,
// since a broken answer may start no animation.
class BadAnswersTest : public cardlibrary::CardLibraryFixture {
protected:
    enum Family { kDraw, kEnhance, kCampaign };

    // Steps the animation on top to its end: the one-card draw's close control, the enhance's return button or its
    // fade-out. The enhance bar is checked to stay within 0..100 on every frame.
    void playToTheEnd() {
        // The limit of 1200 frames turns an animation that never ends into a failure instead of an
        // endless loop. The top view is looked up afresh on each frame because a button press may
        // have replaced it.
        for (int frame = 0; frame < 60 * 20; ++frame) {
            if (auto* drawing = dynamic_cast<AnimationView*>(top())) {
                if (drawing->getCloseMenu()->isVisible()) drawing->getCloseMenu()->activate();
            } else if (auto* enhancing = dynamic_cast<EnhanceAnimationView*>(top())) {
                const float bar = enhancing->getXpBar()->getCurrentBar()->getPercentage();
                EXPECT_GE(bar, 0.0f);
                EXPECT_LE(bar, 100.0f);
                if (enhancing->getResultLayer()->isVisible()) enhancing->getReturnButton()->activate();
            } else {
                // Another view on top means the animation is over, or that none was started, in
                // which case this returns on the first pass.
                return;
            }
            stepFrame();
        }
        ADD_FAILURE() << "the animation never ended";
    }
    // Back keys until the library is closed; false when they never close it.
    bool leaveWithTheBackKey() {
        // One press may close just a popup or a selection, so several are allowed; the bound of
        // five keeps a library that ignores the key from hanging the test.
        for (int press = 0; press < 5 && controller().existCardView(); ++press) {
            home()->pushBackButton();
            stepFrame();
        }
        return !controller().existCardView();
    }
};

TEST_F(BadAnswersTest, EachFamilyTakesItsSafePathAndTheLibraryCanBeLeft) {
    struct Case {
        const char* name;
        Family family;
        const char* body;
        std::size_t played;  // cards drawn into the animation, materials fused, or carousel cells
        // Levels gained by the base s1, which starts at level 2. An answer of level 14 with a cap
        // of 10 counts 10 - 2 = 8, and an answer of level 1 counts 0 instead of -1.
        int levels;
        bool windowShown;
    } const cases[] = {
        {"every drawn card unknown", kDraw, R"({"cards":[{"card_id":"x1","type_id":99999},"junk",{"card_id":"x2"}]})",
         0, 0, false},
        {"an unknown card beside a known one", kDraw,
         R"({"cards":[{"card_id":"x3","type_id":99999},{"card_id":"k1","type_id":1006}]})", 1, 0, false},
        {"cards not a list", kDraw, R"({"cards":"k1"})", 0, 0, false},
        {"level past the cap", kEnhance, R"({"card":{"level":14,"max_level":10,"xp":5000}})", 1, 8, false},
        {"negative experience", kEnhance, R"({"card":{"level":2,"max_level":10,"xp":-50}})", 1, 0, false},
        {"fewer levels than before", kEnhance, R"({"card":{"level":1,"max_level":10,"xp":10}})", 1, 0, false},
        {"recommendations that are no integers", kCampaign,
         R"({"recommend":["x",1005,"1.5",1012],"campaign":[{"premium":true,"text":"T","campaignId":"c",)"
         R"("cardList":[{"typeId":1005},{"typeId":1012},{"typeId":1003}]}]})",
         2, 0, true},
        {"a campaign card not recommended", kCampaign,
         R"({"recommend":[1005],"campaign":[{"premium":true,"campaignId":"c","cardList":[{"typeId":1003}]}]})", 0, 0,
         false},
        {"an empty campaign", kCampaign, R"({"recommend":[1005],"campaign":[]})", 0, 0, false},
        {"no campaign", kCampaign, R"({"recommend":[1005]})", 0, 0, false},
    };
    KXUserStatus* status = KXUserStatus::sharedStatus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        status->setGem(100000);
        status->setLotteryPoint(100000);
        status->setPan(100000);
        // Taken anew for each case, because a drawn card such as k1 stays owned for the cases that
        // follow.
        const int owned = manager().getStaticCardListSize();
        std::size_t played = 0;
        int levels = 0;
        if (c.family == kDraw) {
            controller().showCardView(CardController::kNormalLotteryView);
            answer("POST /gacha/10001", CannedResponse::ok(c.body));
            controller().startLottery(nullptr);
            ASSERT_TRUE(idle());
            // The results are counted only when the animation is on top, so an answer without a
            // usable card leaves 0. The owned count must then have grown by exactly the cards that
            // were played.
            if (dynamic_cast<AnimationView*>(top())) played = controller().getLotteryResults().size();
            EXPECT_EQ(manager().getStaticCardListSize(), owned + static_cast<int>(played));
        } else if (c.family == kEnhance) {
            controller().showCardView(CardController::kEnhanceView);
            store().setBaseCard(card("s1"));
            store().setToMaterial(card("m1"), 5);
            answer("POST /card/enhance", CannedResponse::ok(c.body));
            // The enhance may stop at warning popups first; the loop below accepts them one after
            // another until the request is sent.
            controller().startEnhance(nullptr);
            while (popup()) pressOk();
            ASSERT_TRUE(idle());
            auto* enhancing = dynamic_cast<EnhanceAnimationView*>(top());
            ASSERT_NE(enhancing, nullptr);
            played = enhancing->getMaterialViews().size();
            levels = enhancing->getLevelsGained();
            // The answer's numbers are not stored as they come: level 14 must end within the cap,
            // and -50 experience must not leave the card negative.
            EXPECT_LE(card("s1")->level, card("s1")->maxLevel);
            EXPECT_GE(card("s1")->xp, 0);
            EXPECT_EQ(manager().getStaticCardListSize(), owned - 1) << "only the material is spent";
        } else {
            answer("GET /gacha/recommend", CannedResponse::ok(c.body));
            // The campaign is answered before the premium tab opens. The tab then shows the
            // campaign cards whose type is also recommended: of 1005, 1012 and 1003 the first two
            // match, giving two cells.
            controller().sendApiRequest(CardController::kLotteryCampaignRequest);
            ASSERT_TRUE(idle());
            controller().showCardView(CardController::kPremiumLotteryView);
            auto* tab = dynamic_cast<LotteryListView*>(top());
            ASSERT_NE(tab, nullptr);
            played = tab->getCellCount();
            EXPECT_EQ(tab->getCampaignWindow()->isVisible(), c.windowShown);
            EXPECT_EQ(manager().getStaticCardListSize(), owned);
        }
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(levels, c.levels);
        // For a campaign case the lottery tab is on top, so this returns at once.
        playToTheEnd();
        // A finished enhance hands over to the card details; one back key closes them, so the
        // checks below see the library itself.
        if (dynamic_cast<CardDetailsView*>(top())) home()->pushBackButton();
        EXPECT_TRUE(controller().getTabContainer()->isTouchEnabled()) << "the library answers again";
        EXPECT_EQ(KXRootScene::of(home())->getAppFlag(), 0);
        EXPECT_TRUE(leaveWithTheBackKey());
        // Restores what the enhance used up: s1 goes back to level 2 without experience, and m1 is
        // granted again as type 1016. Without this the next enhance case would have no material,
        // and its level count would start from the wrong level.
        if (c.family == kEnhance) {
            card("s1")->level = 2;
            card("s1")->xp = 0;
            engine::Array* granted = engine::Array::create();
            engine::Dictionary* record = engine::Dictionary::create();
            record->setObject(engine::String::create("m1"), "card_id");
            record->setObject(engine::String::create("1016"), "type_id");
            granted->addObject(record);
            home()->addCard(granted);
        }
    }
}

}  // namespace
