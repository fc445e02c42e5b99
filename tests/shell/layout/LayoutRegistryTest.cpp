/*
 * Checks the table of layout classes against the engine's loader library, then the reading of
 * layouts through Tovin::LayoutLoader. A class name in a layout selects a loader, the loader makes
 * the node, and member entries are handed to the root or to an owner object. Tests write small
 * layouts into the temporary directory, where they also take precedence over packaged ones of the
 * same name. The remaining cases cover unknown classes, missing files, layout sizes and swapping a
 * scroll view for a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Card/View/ParamaterNode.h"
#include "LayoutTest.h"
#include "engine/base/Log.h"
#include "engine/layout/EngineLoaders.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/node/Layer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "shell/LayoutLoader.h"

using engine::NodeLoader;
using engine::NodeLoaderLibrary;

namespace {

// The engine loader a custom loader derives from. Node also stands for whatever matches none of
// the other three.
enum class Base { Layer, Node, Label, MenuItem };

// One expected row of the registration table. The name used in layouts and the C++ class can
// differ: "GiftBoxView" makes a KXUIGiftBoxLayer. Loader names are spelled out because they do not
// always follow the class either, as with KXBattleResultLayer and KXBattleResultLoader.
struct Registered {
    const char* name;
    const char* className;
    const char* loaderName;
    Base base;
    // Compared only for classes that are layers, since the window size is what gives
    // initialisation away; for other rows the value has no effect on the tests.
    bool runsInit;
};

// Every layout class in registration order, with the class and loader it makes and the engine loader it stands on.
const std::vector<Registered> kRegistered = {
    {"LotteryListView", "LotteryListView", "LotteryListViewLoader", Base::Layer, true},
    {"CardView", "CardView", "CardViewLoader", Base::Node, true},
    {"CardDetailsView", "CardDetailsView", "CardDetailsViewLoader", Base::Layer, true},
    {"CardSetView", "CardSetView", "CardSetViewLoader", Base::Layer, true},
    {"EnhanceSetView", "EnhanceSetView", "EnhanceSetViewLoader", Base::Layer, true},
    {"MessageView", "KXMessageView", "KXMessageViewLoader", Base::Layer, false},
    {"AnimationView", "AnimationView", "AnimationViewLoader", Base::Layer, true},
    {"CardSelectView", "CardSelectView", "CardSelectViewLoader", Base::Layer, true},
    {"ElevenLotteryView", "ElevenLotteryView", "ElevenLotteryViewLoader", Base::Layer, true},
    {"GiftBoxView", "KXUIGiftBoxLayer", "KXUIGiftBoxLayerLoader", Base::Layer, true},
    {"RaidEventFrontView", "RaidEventFrontView", "RaidEventFrontViewLoader", Base::Layer, true},
    {"EventActivityView", "EventActivityView", "EventActivityViewLoader", Base::Layer, true},
    {"EventActivityTabView", "EventActivityTabView", "EventActivityTabViewLoader", Base::Layer, true},
    {"LotteryCell", "LotteryCell", "LotteryCellLoader", Base::Node, false},
    {"SelectCardCell", "SelectCardCell", "SelectCardCellLoader", Base::Node, false},
    {"GiftCell", "GiftCell", "GiftCellLoader", Base::Node, true},
    {"EventActivityTabCell", "EventActivityTabCell", "EventActivityTabCellLoader", Base::Node, true},
    {"EventActivityCell", "EventActivityCell", "EventActivityCellLoader", Base::Node, true},
    {"BattleLogCell", "BattleLogCell", "BattleLogCellLoader", Base::Node, false},
    {"StatusVaryNode", "StatusVaryNode", "StatusVaryNodeLoader", Base::Node, true},
    {"ParamaterNode", "ParamaterNode", "ParamaterNodeLoader", Base::Node, true},
    {"XpBarNode", "XpBarNode", "XpBarNodeLoader", Base::Node, true},
    {"SortListNode", "KXSortNode", "KXSortNodeLoader", Base::Node, true},
    {"UsingMagicNode", "UsingMagicNode", "UsingMagicNodeLoader", Base::Node, true},
    {"KXMenuItemImage", "KXMenuItemImage", "KXMenuItemImageLoader", Base::MenuItem, true},
    {"KXLabelAtlus", "KXLabelAtlus", "KXLabelAtlusLoader", Base::Node, true},
    {"KXLocalizedLabel", "KXLocalizedLabel", "KXLocalizedLabelLoader", Base::Label, true},
    {"KXNumberAtlas", "KXNumberAtlas", "KXNumberAtlasLoader", Base::Node, true},
    {"KXBattleResultLayer", "KXBattleResultLayer", "KXBattleResultLoader", Base::Layer, true},
    {"KXBattleCutInLayer", "KXBattleCutInLayer", "KXBattleCutInLayerLoader", Base::Layer, true},
    {"KXBattleRaidBossInfoLayer", "KXBattleRaidBossInfoLayer", "KXBattleRaidBossInfoLayerLoader", Base::Layer, true},
    {"KXBattleRaidBossResultLayer", "KXBattleRaidBossResultLayer", "KXBattleRaidBossResultLayerLoader", Base::Layer,
     true},
    {"KXLoadingLayer", "KXLoadingLayer", "KXLoadingLayerLoader", Base::Layer, true},
    {"EnhanceAnimationView", "EnhanceAnimationView", "EnhanceAnimationViewLoader", Base::Layer, true},
    {"KXWorldMapScrollable", "KXWorldMapScrollable", "KXWorldMapScrollableLoader", Base::Layer, true},
    {"EventFrontView", "EventFrontView", "EventFrontViewLoader", Base::Layer, true},
    {"LoginBonusView", "LoginBonusView", "LoginBonusViewLoader", Base::Layer, false},
    {"LoginBonusTreasure", "LoginBonusTreasure", "LoginBonusTreasureLoader", Base::Node, true},
    {"LoginRewardNode", "LoginRewardNode", "LoginRewardNodeLoader", Base::Node, false},
    {"SocialInviteView", "KXUISNSInviteView", "KXUISNSInviteViewLoader", Base::Layer, true},
    {"HeroListView", "HeroListView", "HeroListViewLoader", Base::Layer, true},
    {"HeroListCell", "HeroListCell", "HeroListCellLoader", Base::Node, true},
    {"HeroStatusView", "HeroStatusView", "HeroStatusViewLoader", Base::Layer, true},
    {"HeroStatusNode", "HeroStatusNode", "HeroStatusNodeLoader", Base::Node, true},
    {"HeroSkillStatusNode", "HeroSkillStatusNode", "HeroSkillStatusNodeLoader", Base::Node, true},
    {"HeroValueNode", "HeroValueNode", "HeroValueNodeLoader", Base::Node, true},
    {"HeroValueGageNode", "HeroValueGageNode", "HeroValueGageNodeLoader", Base::Node, true},
    {"HeroCampStatusNode", "HeroCampStatusNode", "HeroCampStatusNodeLoader", Base::Node, true},
    {"HeroLotteryView", "HeroLotteryView", "HeroLotteryViewLoader", Base::Layer, true},
    {"HeroSetCamp", "HeroSetCamp", "HeroSetCampLoader", Base::Node, true},
    {"HeroSetView", "HeroSetView", "HeroSetViewLoader", Base::Layer, true},
    {"HeroResultView", "HeroResultView", "HeroResultViewLoader", Base::Layer, true},
    {"HeroResultNode", "HeroResultNode", "HeroResultNodeLoader", Base::Node, true},
    {"HeroLotAnimation", "HeroLotAnimation", "HeroLotAnimationLoader", Base::Layer, true},
    {"HeroBannerNode", "HeroBannerNode", "HeroBannerNodeLoader", Base::Node, true},
};

// Tests the specific loaders first and falls back to Node, so a loader derived from none of the
// three, or a null one, reports Base::Node. A new kind of base needs its own cast here as well as
// an enumerator.
Base baseOf(NodeLoader* loader) {
    if (dynamic_cast<engine::LayerLoader*>(loader)) return Base::Layer;
    if (dynamic_cast<engine::LabelTTFLoader*>(loader)) return Base::Label;
    if (dynamic_cast<engine::MenuItemImageLoader*>(loader)) return Base::MenuItem;
    return Base::Node;
}

class LayoutRegistryTest : public layouttest::LayoutTest {};

TEST_F(LayoutRegistryTest, RegistersEveryClassInOrderOnItsEngineLoader) {
    std::size_t count = 0;
    const Tovin::LayoutLoader::CustomClass* table = Tovin::LayoutLoader::customClasses(&count);
    // Stops the test on a mismatch, because the loop uses one index for both tables. A class added
    // to the registration needs a row at the same position in kRegistered.
    ASSERT_EQ(count, kRegistered.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Registered& expected = kRegistered[i];
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(table[i].name, expected.name);
        NodeLoader* loader = NodeLoaderLibrary::getInstance()->getLoader(expected.name);
        // The lookup goes by layout name, so this also proves that the table entry really reached
        // the library. It must stop on null, as the loader is used below.
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(layouttest::classOf(loader), expected.loaderName);
        EXPECT_EQ(baseOf(loader), expected.base);
        // Both arguments are null: the node is made on its own, with no layout being read.
        engine::Node* node = loader->createNode(nullptr, nullptr);
        EXPECT_EQ(layouttest::classOf(node), expected.className);
        // Initialisation sizes a layer to the window; the classes that skip it stay unsized.
        if (dynamic_cast<engine::Layer*>(node)) {
            // Two booleans are compared, so the check works both ways. MessageView, with runsInit
            // false, fails if it does come out at window size.
            EXPECT_EQ(node->getContentSize() == director()->getWinSize(), expected.runsInit);
        }
    }
}

TEST_F(LayoutRegistryTest, ALayoutNamingEachClassReadsIntoThatClass) {
    for (const Registered& expected : kRegistered) {
        SCOPED_TRACE(expected.name);
        // The file is named after the class and so hides any packaged layout of that name. The
        // plain child makes sure that each class also accepts children from a layout.
        writeLayout(expected.name, std::string("{ \"format\": 1, \"root\": { \"class\": \"") + expected.name +
                                       "\", \"children\": [ { \"class\": \"Node\" } ] } }");
        engine::Node* root = Tovin::LayoutLoader::createNodeByLayoutName(expected.name);
        EXPECT_EQ(layouttest::classOf(root), expected.className);
    }
}

TEST_F(LayoutRegistryTest, AnUnregisteredClassIsLeftOutAndNamedOnce) {
    writeLayout("Unknown", R"({ "format": 1, "root": { "class": "Node", "children": [
        { "class": "NoSuchView" }, { "class": "NoSuchView" }, { "class": "Sprite" } ] } })");
    // The recorder has to exist before the first read, because the single mention of the class is
    // logged there.
    engine::ScopedLogRecorder log;
    engine::Node* root = Tovin::LayoutLoader::createNodeByLayoutName("Unknown");
    ASSERT_NE(root, nullptr);
    // Both unknown children are dropped and the Sprite after them is kept, so one bad entry does
    // not end the reading of its siblings.
    EXPECT_EQ(root->getChildrenCount(), 1u);
    Tovin::LayoutLoader::createNodeByLayoutName("Unknown");
    int mentions = 0;
    for (const auto& line : log.lines()) mentions += line.second.find("NoSuchView") != std::string::npos ? 1 : 0;
    // The unknown class is met four times, twice in each of two reads, and logged once. The record
    // of reported names therefore outlives a single read.
    EXPECT_EQ(mentions, 1);
}

TEST_F(LayoutRegistryTest, NamesWithAndWithoutTheExtensionReadTheSameFile) {
    writeLayout("Sized", R"({ "format": 1, "root": { "class": "Node", "props": [ ["contentSize", [30, 40]] ] } })");
    EXPECT_EQ(Tovin::LayoutLoader::getLayoutNodeSize("Sized"), engine::Size(30, 40));
    // The extension is added only when it is absent; otherwise this would look for a file with a
    // doubled extension and give a zero size.
    EXPECT_EQ(Tovin::LayoutLoader::getLayoutNodeSize("Sized.lyt"), engine::Size(30, 40));
    EXPECT_NE(Tovin::LayoutLoader::createNodeByLayoutName("Sized.lyt"), nullptr);
}

TEST_F(LayoutRegistryTest, AMissingLayoutReadsAsNullAndSizesAsZero) {
    EXPECT_EQ(Tovin::LayoutLoader::createNodeByLayoutName("Missing"), nullptr);
    // A zero size is the only sign of failure here, so a caller cannot tell a missing layout from
    // one whose root has no size.
    EXPECT_EQ(Tovin::LayoutLoader::getLayoutNodeSize("Missing"), engine::Size());
}

TEST_F(LayoutRegistryTest, LayoutSizeComesFromAFreshReadOfThePackagedCell) {
    const engine::Size first = Tovin::LayoutLoader::getLayoutNodeSize("UsingMagicNode");
    // This is the size in the packaged file. Changing that layout's root size means changing this
    // number too.
    EXPECT_EQ(first, engine::Size(380, 100));
    // The new file lands in the directory searched first and so hides the packaged one. A size
    // remembered from the first call would still be 380 by 100 instead of 5 by 6.
    writeLayout("UsingMagicNode",
                R"({ "format": 1, "root": { "class": "UsingMagicNode", "props": [ ["contentSize", [5, 6]] ] } })");
    EXPECT_EQ(Tovin::LayoutLoader::getLayoutNodeSize("UsingMagicNode"), engine::Size(5, 6));
}

// A member bound to a node of another kind stays null with the assertion line; the rest of the file still binds.
TEST_F(LayoutRegistryTest, AMemberOfTheWrongKindStaysNullAndLoadingGoesOn) {
    // The Sprite is offered as valueLabel, which takes a label. The correct entry comes second on
    // purpose: it can only bind if reading continues after the failed one.
    writeLayout("BadRow", R"({ "format": 1, "root": { "class": "ParamaterNode", "children": [
        { "class": "Sprite", "member": { "target": "root", "name": "valueLabel" } },
        { "class": "LabelTTF", "member": { "target": "root", "name": "parameterNameLabel" } } ] } })");
    engine::ScopedLogRecorder log;
    auto* row = dynamic_cast<ParamaterNode*>(Tovin::LayoutLoader::createNodeByLayoutName("BadRow"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getValueLabel(), nullptr);
    EXPECT_NE(row->getParameterNameLabel(), nullptr);
    // Exactly one error is expected, and the test must stop otherwise, since the next check reads
    // element 0.
    ASSERT_EQ(log.errorLines().size(), 1u);
    // The message carries the source file and function of the assignment, so moving or renaming
    // onAssignMember in ParamaterNode.cpp changes this text. The line number that follows is left
    // out of the comparison.
    EXPECT_NE(log.errorLines()[0].find("ParamaterNode.cpp function:onAssignMember line:"), std::string::npos);
}

// Reports zero cells, so there is no row for which the null cell would be needed.
struct TableSource : engine::TableViewDataSource {
    engine::TableViewCell* tableCellAtIndex(engine::TableView*, unsigned int) override { return nullptr; }
    unsigned int numberOfCellsInTableView(engine::TableView*) override { return 0; }
};

TEST_F(LayoutRegistryTest, ATableTakesTheScrollViewsPlace) {
    // The scroll direction to start from and the fill order the table should get: a vertical list
    // fills from the top down, a horizontal one keeps BottomUp.
    struct Case {
        engine::ScrollView::Direction direction;
        engine::TableView::VerticalFillOrder fillOrder;
    };
    for (const Case& c :
         {Case{engine::ScrollView::Direction::Horizontal, engine::TableView::VerticalFillOrder::BottomUp},
          Case{engine::ScrollView::Direction::Vertical, engine::TableView::VerticalFillOrder::TopDown}}) {
        engine::Node* parent = engine::Node::create();
        engine::ScrollView* scroll = engine::ScrollView::create(engine::Size(300, 200));
        scroll->setPosition(engine::Point(12, 34));
        scroll->setDirection(c.direction);
        // The z-order 3 and tag 77 are deliberately not the defaults, so the checks below can show
        // that they are not carried over.
        parent->addChild(scroll, 3, 77);
        TableSource source;
        engine::TableView* table = engine::TableView::create(&source, scroll->getViewSize());
        Tovin::LayoutLoader::replaceScrollToTable(scroll, table, -120);
        EXPECT_EQ(table->getParent(), parent);
        // One child is left, so the scroll view was taken out of the parent rather than covered by
        // the table.
        EXPECT_EQ(parent->getChildrenCount(), 1u);
        EXPECT_EQ(table->getPosition(), engine::Point(12, 34));
        EXPECT_EQ(table->getDirection(), c.direction);
        EXPECT_EQ(table->getVerticalFillOrder(), c.fillOrder);
        // The table gets the given priority minus one: -120 becomes -121.
        EXPECT_EQ(table->getTouchPriority(), -121);
        // Position and direction move to the table, but z-order and tag do not. Code that finds
        // the view by tag, or relies on its drawing order, must set them again after the swap.
        EXPECT_EQ(table->getZOrder(), 0);
        EXPECT_EQ(table->getTag(), -1);
    }
}

// Stands in for a screen that loads a layout and wants some of its nodes. It accepts "row" only
// when the target is itself, and returns false for everything else so that the entry counts as not
// taken.
struct Owner : engine::Ref, engine::LayoutMemberAssigner {
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override {
        if (target != this || name != "row") return false;
        row = node;
        return true;
    }
    // A plain pointer that keeps nothing alive; the node belongs to the loaded tree.
    engine::Node* row = nullptr;
};

TEST_F(LayoutRegistryTest, OwnerBindingsGoToTheOwnerAndRootBindingsToTheRoot) {
    writeLayout("Owned", R"({ "format": 1, "root": { "class": "ParamaterNode", "children": [
        { "class": "LabelTTF", "member": { "target": "root", "name": "valueLabel" } },
        { "class": "Node", "member": { "target": "owner", "name": "row" } } ] } })");
    Owner owner;
    // The owner is passed by the caller, while the root is whatever node the layout creates. An
    // entry's "target" chooses between the two.
    auto* root = dynamic_cast<ParamaterNode*>(Tovin::LayoutLoader::createNodeByLayoutName("Owned", &owner));
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->getValueLabel(), nullptr);
    ASSERT_NE(owner.row, nullptr);
    // Being bound to the owner does not move the node: it stays a child of the layout's root.
    EXPECT_EQ(owner.row->getParent(), root);
}

// A class takes only its own names, and only for itself.
TEST_F(LayoutRegistryTest, AMemberNameOfAnotherTargetOrClassIsNotTaken) {
    ParamaterNode* row = ParamaterNode::create();
    engine::Node* label = engine::LabelTTF::create();
    Owner other;
    // The name is right but the target is another object, so the row must refuse it.
    EXPECT_FALSE(row->onAssignMember(&other, "valueLabel", label));
    // Here the target is right, but the name belongs to a different class.
    EXPECT_FALSE(row->onAssignMember(row, "sortMenu", label));
    // Checked before the valid call, since afterwards a wrongly stored label could not be told
    // from the right one.
    EXPECT_EQ(row->getValueLabel(), nullptr);
    EXPECT_TRUE(row->onAssignMember(row, "valueLabel", label));
    EXPECT_EQ(row->getValueLabel(), label);
}

}  // namespace
