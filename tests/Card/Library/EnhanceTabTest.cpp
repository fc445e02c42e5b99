// The enhance tab inside the running library, and the enhance animation its answers play on the manual clock: the
// fly-in of the materials, the fusion, the level-by-level fills of the bar, the status page or the fade-out, and the
// hand-over to the card's details.
#include <string>
#include <vector>

#include "Card/CardController.h"
#include "Card/CardUtil.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/CardView.h"
#include "Card/View/EnhanceAnimationView.h"
#include "Card/View/EnhanceSetView.h"
#include "Card/View/LayerSwitchView.h"
#include "Card/View/XpBarNode.h"
#include "CardLibraryFixture.h"
#include "core/KXApi.h"
#include "core/KXCardListData.h"
#include "engine/base/Values.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXRootScene.h"

namespace {

using cardlibrary::CannedResponse;
using cardlibrary::CardData;
using Tovin::CardController;
using Tovin::CardUtil;

// Builds the server's answer to an enhance. The level cap is fixed at 10, so enhanced(10, 99999)
// is a card that has reached it, while enhanced(1, 90) gained xp but no level.
std::string enhanced(int level, int xp) {
    return R"({"card":{"level":)" + std::to_string(level) + R"(,"max_level":10,"xp":)" + std::to_string(xp) + R"(}})";
}

// What one enhance animation showed, frame by frame: the timelines in the order they ran (with "" between them)
// and the bar's last value in every fill it finished before falling back to 0.
struct Playback {
    // Repeats in a row are stored once, so an entry marks a change of timeline and not a frame.
    std::vector<std::string> timelines;
    std::vector<float> peaks;
    float lastBar = 0.0f;
    float endPercent = 0.0f;
    std::size_t waitingMaterials = 0;
    bool statusShown = false;
};

class EnhanceTabTest : public cardlibrary::CardLibraryFixture {
protected:
    EnhanceSetView* openTab() {
        controller().showCardView(CardController::kEnhanceView);
        return dynamic_cast<EnhanceSetView*>(top());
    }
    // Sends the enhance of base with the materials, answered with answerBody, and returns the animation it plays.
    EnhanceAnimationView* enhance(const std::string& base, const std::vector<std::string>& materials,
                                  const std::string& answerBody) {
        // Set afresh on each call, before the tab opens, so that every case of a loop starts with
        // the same amount to pay from.
        KXUserStatus::sharedStatus()->setPan(100000);
        openTab();
        store().setBaseCard(card(base));
        for (const std::string& id : materials) store().setToMaterial(card(id), 5);
        // The answer has to be in place before startEnhance sends the request that takes it.
        answer("POST /card/enhance", CannedResponse::ok(answerBody));
        // Popups raised by the start are confirmed one after another until none is left. If the
        // library does not come to rest after that, the caller gets null, as it does when
        // something other than the animation is on top.
        controller().startEnhance(nullptr);
        while (popup()) popup()->pushOkMenu(nullptr);
        if (!idle()) return nullptr;
        return dynamic_cast<EnhanceAnimationView*>(top());
    }
    // Steps the animation until it hands over to the details, pressing the status page's return button.
    Playback play(EnhanceAnimationView* animation) {
        Playback seen;
        engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(animation);
        // The hand-over takes the animation off the stack, which may drop the last other
        // reference. Retaining it here keeps the reads after the loop valid.
        animation->retain();
        // At 60 frames a second this allows 20 seconds, so an animation that never hands over ends
        // the loop instead of hanging the test.
        for (int frame = 0; frame < 60 * 20 && top() == animation; ++frame) {
            const std::string& running = timelines->getRunningTimelineName();
            if (seen.timelines.empty() || seen.timelines.back() != running) seen.timelines.push_back(running);
            const float bar = animation->getXpBar()->getCurrentBar()->getPercentage();
            // Only a drop of more than 50 points counts as the bar falling back for the next
            // level: going from 94 to 3 records 94 as a peak, while a rising bar or a small dip
            // records nothing.
            if (bar < seen.lastBar - 50.0f) seen.peaks.push_back(seen.lastBar);
            seen.lastBar = bar;
            // The page can be visible while its timeline still runs. Waiting for the empty name
            // lets that timeline finish and be recorded before the button is pressed.
            if (animation->getResultLayer()->isVisible() && running.empty()) {
                seen.statusShown = true;
                animation->getReturnButton()->activate();
                break;
            }
            stepFrame();
        }
        // Both values are read before the release, which may destroy the animation.
        seen.endPercent = animation->getEndPercent();
        seen.waitingMaterials = animation->getWaitingMaterialCount();
        animation->release();
        return seen;
    }
    // The details the animation handed over to go, then the library.
    void closeDetails() {
        // A failed ASSERT returns from this helper only, not from the calling test, so the library
        // then stays open while the test goes on. ASSERT also requires the function to return
        // void.
        ASSERT_NE(dynamic_cast<CardDetailsView*>(top()), nullptr);
        stack()->popUILayer(false);
        library()->quitLayer();
    }
    // The spent materials come back as new level-1 cards of their types.
    static void giveBack(const std::vector<std::pair<std::string, int>>& cards) {
        // The records carry the same ids the cards had before, so card("m1") finds a card again in
        // the next case. Both values are passed as strings, the type id included.
        engine::Array* granted = engine::Array::create();
        for (const auto& given : cards) {
            engine::Dictionary* record = engine::Dictionary::create();
            record->setObject(engine::String::create(given.first), "card_id");
            record->setObject(engine::String::create(std::to_string(given.second)), "type_id");
            granted->addObject(record);
        }
        home()->addCard(granted);
    }
    static LayerSwitchView* library() { return controller().getTabContainer(); }
    static bool ran(const Playback& seen, const std::string& timeline) {
        for (const std::string& name : seen.timelines) {
            if (name == timeline) return true;
        }
        return false;
    }
};

// Walks through the choice in its three stages on one view. The two prompts exclude each other:
// the base is asked for first, then the materials, and the menu appears once both are chosen.
TEST_F(EnhanceTabTest, TheTabShowsWhatTheChoiceStillLacks) {
    EnhanceSetView* view = openTab();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        const char* base;
        std::vector<std::string> materials;
        bool basePlz, materialPlz, menu, status;
    } const cases[] = {
        {"nothing chosen", nullptr, {}, true, false, false, false},
        {"a base", "a2", {}, false, true, false, true},
        {"a base and materials", "a2", {"m1", "m2"}, false, false, true, true},
    };
    for (const Case& c : cases) {
        // The store keeps its choice between cases, so it is emptied first. A null base then
        // really means that nothing is chosen.
        store().reset();
        if (c.base) store().setBaseCard(card(c.base));
        for (const std::string& id : c.materials) store().setToMaterial(card(id), 5);
        view->reloadView();
        EXPECT_EQ(view->getSetBasePlzNode()->isVisible(), c.basePlz) << c.name;
        EXPECT_EQ(view->getSetMaterialPlzNode()->isVisible(), c.materialPlz) << c.name;
        EXPECT_EQ(view->getEnhanceMenu()->isVisible(), c.menu) << c.name;
        EXPECT_EQ(view->getMaterialsNode()->isVisible(), c.menu) << c.name;
        EXPECT_EQ(view->getBaseStatusNode()->isVisible(), c.status) << c.name;
        EXPECT_EQ(view->getCostNode()->isVisible(), c.status) << c.name;
        for (int slot = 0; slot < EnhanceSetView::kMaterialSlots; ++slot) {
            const std::size_t index = static_cast<std::size_t>(slot);
            // Slots past the chosen materials must show the empty card. With two materials, slots
            // 0 and 1 hold m1 and m2 and the remaining ones compare against the id of EmptyCard.
            const CardData* expected =
                index < c.materials.size() ? card(c.materials[index]) : &Tovin::CardManager::EmptyCard;
            EXPECT_EQ(view->getMaterialView(slot)->getCardData()->id, expected->id) << c.name << " slot " << slot;
        }
    }
}

TEST_F(EnhanceTabTest, TheLabelsReadTheBasesProgressAndTheChosenGain) {
    EnhanceSetView* view = openTab();
    ASSERT_NE(view, nullptr);
    CardData* base = card("a2");
    // The growth type is changed on a local copy, so the card table entry that a2 pointed to stays
    // as it was. From here on the base points into this stack frame.
    KXCardListData steep = *base->cardListData;
    steep.XpLvUpType = 100;
    base->cardListData = &steep;
    base->level = 3;
    base->maxLevel = 10;
    base->xp = 500;
    store().setBaseCard(base);
    store().setToMaterial(card("m1"), 5);
    store().setToMaterial(card("m2"), 5);
    KXUserStatus::sharedStatus()->setPan(321);
    view->reloadView();
    EXPECT_EQ(view->getLvLabel()->getString(), "3/10");
    EXPECT_EQ(view->getCurrentXpLabel()->getString(), "82");
    EXPECT_EQ(view->getMaxXpLabel()->getString(), "107");
    // The expected gain and cost come from the same CardUtil functions the rules use, so these
    // checks cover what the labels are given and not the formulas themselves.
    EXPECT_EQ(view->getGainXpLabel()->getString(),
              std::to_string(CardUtil::getGainXp(base, store().getMaterials(), 1)));
    EXPECT_EQ(view->getResourceLabel()->getString(), "321");
    EXPECT_EQ(view->getCostLabel()->getString(),
              std::to_string(CardUtil::calcEnhanceCost(base, store().getMaterials())));
    // The second label counts what is still missing, not the size of the level: 82 gained and 107
    // to go make a level of 189, so the bar stands at 82 / 189, about 43.4 percent.
    EXPECT_FLOAT_EQ(view->getXpBar()->getCurrentBar()->getPercentage(), 82.0f * 100.0f / 189.0f);
    // The store lets go of the base first, then the pointer is cleared, because the local copy it
    // refers to ends with this test.
    store().reset();
    base->cardListData = nullptr;
}

TEST_F(EnhanceTabTest, TheMaterialsFlyInToThePlacesOfTheirCount) {
    // The places lie symmetrically around x = 540, at multiples of 237, and rise by 72 for each
    // multiple: 303 is one step out at height 81, 66 is two steps out at 153. An odd count fills
    // the middle, an even one leaves it free.
    struct Case {
        std::vector<std::string> materials;
        std::vector<engine::Point> places;
    } const cases[] = {
        {{"m1"}, {{540, 9}}},
        {{"m1", "m2", "d2"}, {{303, 81}, {540, 9}, {777, 81}}},
        {{"m1", "m2", "d2", "s1"}, {{66, 153}, {303, 81}, {777, 81}, {1014, 153}}},
    };
    for (const Case& c : cases) {
        EnhanceAnimationView* animation = enhance("a2", c.materials, enhanced(1, 90));
        ASSERT_NE(animation, nullptr) << c.materials.size();
        const std::vector<CardView*>& views = animation->getMaterialViews();
        ASSERT_EQ(views.size(), c.places.size());
        EXPECT_NEAR(views.back()->getPositionY(), EnhanceAnimationView::kMaterialStartY, 20.0) << "they start below";
        // The last one lands at 0.08 s a card plus 0.1 s; the fusion starts at 0.5 s.
        for (int frame = 0; frame < 25; ++frame) stepFrame();
        for (std::size_t k = 0; k < views.size(); ++k) {
            EXPECT_NEAR(views[k]->getPositionX(), c.places[k].x, 0.01) << c.materials.size() << "/" << k;
            EXPECT_NEAR(views[k]->getPositionY(), c.places[k].y, 0.01) << c.materials.size() << "/" << k;
            EXPECT_FLOAT_EQ(views[k]->getScale(), EnhanceAnimationView::kMaterialScale);
        }
        // Each case has to run to its end and close the library, because the next call of enhance
        // opens it anew.
        play(animation);
        closeDetails();
        giveBack({{"m1", 1016}, {"m2", 1017}, {"d2", 1005}, {"s1", 1003}});
    }
    // Counts outside 1 to 5 have no places: 0 and 6 both give an empty list.
    EXPECT_TRUE(EnhanceAnimationView::materialPositions(0).empty());
    EXPECT_TRUE(EnhanceAnimationView::materialPositions(6).empty());
}

TEST_F(EnhanceTabTest, TheBarFillsOncePerLevelGainedAndTheEndShowsTheDetails) {
    // The base starts at level 1, so the number of full fills is the answered level minus one:
    // level 3 gives 2 and level 10 gives 9. The status page belongs to the cases that gained a
    // level; without one the animation fades out.
    struct Case {
        const char* name;
        int level;
        int xp;
        std::size_t fullFills;
        bool status;
    } const cases[] = {
        {"no level", 1, 90, 0, false},
        {"two levels", 3, 400, 2, true},
        {"to the cap", 10, 99999, 9, true},
    };
    for (const Case& c : cases) {
        EnhanceAnimationView* animation = enhance("a2", {"m1", "m2"}, enhanced(c.level, c.xp));
        ASSERT_NE(animation, nullptr) << c.name;
        EXPECT_EQ(animation->getLevelsGained(), c.level - 1) << c.name;
        // Pressed while the animation is still running, the back key must leave it on top of the
        // stack.
        home()->pushBackButton();
        EXPECT_EQ(top(), animation) << c.name << ": the back key waits";

        const Playback seen = play(animation);
        ASSERT_EQ(seen.peaks.size(), c.fullFills) << c.name;
        // One frame of 1/60 s is about 5.6 percent of a 0.3 s fill, so the last sample reads about
        // 94. The limit of 90 leaves room for that.
        for (float peak : seen.peaks) {
            // Sampled a frame before the fill ends: 1/60 s of 0.3 s short of the top.
            EXPECT_GT(peak, 90.0f) << c.name << ": a level fills the bar";
        }
        EXPECT_FLOAT_EQ(seen.lastBar, seen.endPercent) << c.name << ": the last fill ends at the end";
        EXPECT_EQ(seen.statusShown, c.status) << c.name;
        EXPECT_EQ(ran(seen, "ShowStatusTimeline"), c.status) << c.name;
        EXPECT_EQ(ran(seen, "FadeOutTimeline"), !c.status) << c.name;
        EXPECT_TRUE(ran(seen, "FusionTimeline")) << c.name;
        EXPECT_TRUE(ran(seen, "UpgradeTimeline")) << c.name;
        EXPECT_EQ(ran(seen, "LevelupTimeline"), c.level > 1) << c.name;
        EXPECT_EQ(seen.waitingMaterials, 0u) << c.name;

        auto* details = dynamic_cast<CardDetailsView*>(top());
        ASSERT_NE(details, nullptr) << c.name << ": the details follow";
        EXPECT_EQ(details->getCardData(), card("a2")) << c.name;
        EXPECT_EQ(card("a2")->level, c.level) << c.name;
        closeDetails();
        EXPECT_EQ(KXRootScene::of(home())->getAppFlag(), 0) << c.name;
        // The base is kept through all cases and the answer has changed it. Without this reset the
        // next case would start from the raised level and count too few levels gained.
        card("a2")->level = 1;
        card("a2")->xp = 0;
        giveBack({{"m1", 1016}, {"m2", 1017}});
    }
}

TEST_F(EnhanceTabTest, MoreThanFiveMaterialsPlaceFive) {
    // The view is built straight from its layout and started by hand, without the tab, the store
    // or an answer, so that it can be handed six materials.
    auto* animation = dynamic_cast<EnhanceAnimationView*>(
        Tovin::LayoutLoader::createNodeByLayoutName("EnhanceAnimation", &controller()));
    ASSERT_NE(animation, nullptr);
    const std::vector<CardData> copies(6, *card("m1"));
    animation->startAnimation(KXApi::kCardEnhance, *card("a2"), *card("a2"), copies);
    EXPECT_EQ(animation->getMaterialViews().size(), EnhanceAnimationView::kMaxMaterials);
}

}  // namespace
