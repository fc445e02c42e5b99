/*
 * Writes small layout files to a temporary directory, reads them through LayoutReader and checks
 * the node trees that come out. A read looks up a loader for each class name, lets it create the
 * node and apply properties, then binds members and selectors on the root or on the owner passed
 * in. The test classes play those two parts and write what happens to a shared event list.
 * Timelines are run by the LayoutAnimationManager found from a root, with the director stepping
 * time. Loader library, file search paths and layout cache are process-wide, so the fixture sets
 * them up and clears them for each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/EngineLoaders.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/TimelineActions.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Points at the running fixture's list. The test nodes are created by loaders, which have no way
// to pass the fixture in, so they reach it through this pointer. It is null outside a test.
std::vector<std::string>* g_events = nullptr;

// A screen class as the game writes them: members bound by name with a checked cast, the assertion line when
// the node is missing or of the wrong kind, selectors resolved by name.
struct SortPanel : Layer, LayoutMemberAssigner, LayoutSelectorResolver, LayoutNodeLoadedListener {
    static SortPanel* create() { return createWithInit<SortPanel>(); }
    // The target is compared with this because a layout can also bind names to the owner;
    // returning false says the name was not taken here.
    bool onAssignMember(Ref* target, const std::string& name, Node* node) override {
        if (target != this) return false;
        if (name == "currentSortLabel") {
            // A node of the wrong type leaves the member null and writes the assertion line, but
            // the name still counts as handled, so true is returned.
            currentSortLabel = dynamic_cast<LabelTTF*>(node);
            if (!currentSortLabel) ENGINE_LOG_ASSERT();
            return true;
        }
        if (name == "openSortItem") {
            openSortItem = dynamic_cast<MenuItemImage*>(node);
            if (!openSortItem) ENGINE_LOG_ASSERT();
            return true;
        }
        return false;
    }
    // Null means no such selector here. Both the target and the name have to match.
    SEL_MenuHandler onResolveMenuSelector(Ref* target, const std::string& name) override {
        return target == this && name == "openSortList" ? menu_selector(SortPanel::openSortList) : nullptr;
    }
    SEL_CallFuncN onResolveCallFuncSelector(Ref* target, const std::string& name) override {
        return target == this && name == "worningSound" ? callfuncN_selector(SortPanel::worningSound) : nullptr;
    }
    // The text records the state at the moment of the call. "loaded children=3 label=Level" shows
    // that children were attached and members bound before the listener ran.
    void onNodeLoaded(Node*, NodeLoader*) override {
        g_events->push_back("loaded children=" + std::to_string(getChildrenCount()) +
                            " label=" + (currentSortLabel ? currentSortLabel->getString() : "none"));
    }
    void openSortList(Ref*) { g_events->push_back("openSortList"); }
    // Reads the label's opacity while the timeline is under way, so currentSortLabel must have
    // been bound by then.
    void worningSound(Node*) {
        g_events->push_back("worningSound opacity=" + std::to_string(currentSortLabel->getOpacity()));
    }

    LabelTTF* currentSortLabel = nullptr;
    MenuItemImage* openSortItem = nullptr;
};

// Only the creation of the node differs. Property handling comes from LayerLoader, which is how
// "contentSize" in the file reaches a SortPanel.
struct SortPanelLoader : LayerLoader {
    ENGINE_LAYOUT_LOADER_CREATE(SortPanelLoader)
    Node* createNode(Node*, LayoutReader*) override { return SortPanel::create(); }
};

// The owner of a read: a controller that takes one member.
struct Controller : Ref, LayoutMemberAssigner, LayoutSelectorResolver, LayoutAnimationDelegate {
    // Ignores the target and goes by name alone, unlike SortPanel. The layouts used with it bind
    // "card" to the owner.
    bool onAssignMember(Ref*, const std::string& name, Node* node) override {
        if (name != "card") return false;
        card = node;
        return true;
    }
    SEL_MenuHandler onResolveMenuSelector(Ref*, const std::string& name) override {
        return name == "back" ? menu_selector(Controller::back) : nullptr;
    }
    void completedTimeline(const std::string& name) override { g_events->push_back("completed " + name); }
    void back(Ref*) { g_events->push_back("back"); }
    Node* card = nullptr;
};

class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        // Gives the image a size of 80 by 40 without a file on disk, which is the content size the
        // menu item is later expected to have.
        Image::registerVirtualImage("sort_button.png", 80, 40);
        // Ties the class name used in the layouts to the test panel. Without it the root's class
        // would be unknown and the read would give no root.
        NodeLoaderLibrary::getInstance()->registerLoader("SortListNode", SortPanelLoader::create());
        // Keeps error lines only, so a test can demand that nothing went wrong whatever else is
        // logged.
        Log::setSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures the fixture, so it goes first, before the teardown steps that might
        // log.
        Log::setSink(nullptr);
        Director::destroyInstance();
        NodeLoaderLibrary::destroyInstance();
        FileUtils::destroyInstance();
        Image::clearVirtualImages();
        // Tests reuse the name SortListNode.lyt with different text, so a cached document must not
        // carry over from one to the next.
        LayoutReader::purgeCache();
        // Lets go of autoreleased objects while the event list is still reachable; the pointer is
        // cleared after that.
        AutoreleasePool::drainNow();
        g_events = nullptr;
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }

    testsupport::TempDir dir;
    ScopedManualClock clock;
    AutoreleasePool pool;
    std::vector<std::string> events;
    std::vector<std::string> errors;
};

// Covers both binding targets in one tree: the label and the first menu item belong to the root,
// the second menu item's selector and the sprite to the owner. The label starts at opacity 0, and
// FadeIn takes it to 255 while moving it up from y 40 to 90.
const char* kSortList = R"({ "format": 1,
  "root": { "class": "SortListNode", "id": "root", "props": [ ["contentSize", [300, 80]] ],
    "children": [
      { "class": "LabelTTF", "id": "label", "member": { "target": "root", "name": "currentSortLabel" },
        "props": [ ["string", "Level"], ["fontSize", 24], ["opacity", 0], ["position", [150, 40]] ] },
      { "class": "Menu", "children": [
          { "class": "MenuItemImage", "member": { "target": "root", "name": "openSortItem" },
            "props": [ ["normalImage", "sort_button.png"], ["tag", 7] ],
            "selector": { "target": "root", "name": "openSortList" } },
          { "class": "MenuItemImage", "selector": { "target": "owner", "name": "back" } } ] },
      { "class": "Sprite", "member": { "target": "owner", "name": "card" } },
      { "class": "NoSuchClass", "children": [ { "class": "Node" } ] } ] },
  "timelines": [
    { "name": "FadeIn", "duration": 0.5,
      "tracks": [ { "node": "label", "property": "opacity", "keys": [ [0, 0], [0.5, 255] ] },
                  { "node": "label", "property": "position", "keys": [ [0, [150, 40]], [0.5, [150, 90]] ] } ],
      "callbacks": [ { "time": 0.25, "target": "root", "selector": "worningSound" } ] } ] })";

TEST_F(LayoutReaderTest, ReadsATreeBindingMembersToRootAndOwnerAndResolvingSelectors) {
    write("SortListNode.lyt", kSortList);
    Controller owner;
    LayoutReader reader;
    auto* root = dynamic_cast<SortPanel*>(reader.read("SortListNode", &owner));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(300, 80));
    ASSERT_NE(root->currentSortLabel, nullptr);
    EXPECT_EQ(root->currentSortLabel->getString(), "Level");
    EXPECT_EQ(root->currentSortLabel->getContentSize(), Size(60, 24));  // the text metric: 5 x 12 by 24
    ASSERT_NE(root->openSortItem, nullptr);
    EXPECT_EQ(root->openSortItem->getTag(), 7);
    EXPECT_EQ(root->openSortItem->getContentSize(), Size(80, 40));
    EXPECT_NE(dynamic_cast<Sprite*>(owner.card), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 3u);  // the unknown class is left out with its subtree
    EXPECT_TRUE(errors.empty());

    root->openSortItem->activate();
    // The parent of the bound item is the Menu, and its last child is the second item. That one
    // has no member, so it can only be reached this way.
    auto* other = static_cast<MenuItem*>(root->openSortItem->getParent()->getChildren().back());
    other->activate();
    // The order matters too: "loaded" comes from the read itself, the other two from the
    // activations. "back" proves that the second selector was resolved on the owner and not on the
    // root.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded children=3 label=Level", "openSortList", "back"}));
}

TEST_F(LayoutReaderTest, AMistypedMemberWritesTheAssertionLineAndStaysUnbound) {
    std::string text = kSortList;
    // Swaps the class name of the one label and pads with spaces to the same 19 characters. If the
    // text were not found, replace would throw, so the test cannot pass on an unchanged layout.
    text.replace(text.find("\"class\": \"LabelTTF\""), 19, "\"class\": \"Sprite\"  ");
    write("SortListNode.lyt", text);
    LayoutReader reader;
    auto* root = dynamic_cast<SortPanel*>(reader.read("SortListNode.lyt"));  // the extension may be given
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->currentSortLabel, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // The assertion macro expands inside SortPanel, so the line carries this file's name and that
    // method's name. Renaming either one breaks this check.
    EXPECT_NE(errors[0].find("LayoutReaderTest.cpp function:onAssignMember line:"), std::string::npos);
}

TEST_F(LayoutReaderTest, ATimelineRunsOnTheFrameLoopCallsBackAndReportsItsEnd) {
    write("SortListNode.lyt", kSortList);
    Controller owner;
    auto* root = static_cast<SortPanel*>(LayoutReader().read("SortListNode", &owner));
    Scene* scene = Scene::create();
    scene->addChild(root);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->step(1.0f / 60);
    // Set before the manager is looked up, so the lookup has to work with the user object already
    // taken. The last line of the test checks that running timelines did not replace it.
    root->setUserObject(Integer::create(7));  // the game's own use of the root, as a stage id
    LayoutAnimationManager* manager = LayoutAnimationManager::of(root);
    ASSERT_NE(manager, nullptr);
    manager->setDelegate(&owner);
    // Drops the "loaded" entry, so the count of 1 below means the timeline callback alone.
    events.clear();
    manager->runTimeline("FadeIn");
    EXPECT_EQ(manager->getRunningTimelineName(), "FadeIn");
    // Lands between the callback at 0.25 and the end at 0.5, so one has fired and the other has
    // not.
    Director::getInstance()->advanceSeconds(0.3);
    EXPECT_EQ(events.size(), 1u);
    // Searching from position 0 matches only at the start of the string. The opacity after it
    // depends on the frame in which the callback fires, so it is left open.
    EXPECT_EQ(events[0].rfind("worningSound opacity=", 0), 0u);
    // Brings the total to about 0.6, past the duration of 0.5. The end values must be exact even
    // though the last frame overshoots.
    Director::getInstance()->advanceSeconds(0.3);
    EXPECT_EQ(events.back(), "completed FadeIn");
    EXPECT_EQ(root->currentSortLabel->getOpacity(), 255);
    EXPECT_EQ(root->currentSortLabel->getPosition(), Point(150, 90));
    EXPECT_TRUE(manager->getRunningTimelineName().empty());
    manager->runTimeline("NoSuchTimeline");  // does nothing
    EXPECT_TRUE(manager->getRunningTimelineName().empty());
    EXPECT_EQ(static_cast<Integer*>(root->getUserObject())->getValue(), 7);
}

TEST_F(LayoutReaderTest, TimelineKeysInterpolateWithEasesAndHoldOutsideTheirRange) {
    auto document = LayoutParser::parse(R"({"format": 1, "root": {"class": "Node"}, "timelines": [
        {"name": "t", "duration": 2, "tracks": [
          {"node": "a", "property": "opacity", "keys": [[0.5, 100], [1.5, 200, "in"], [2, 0]]},
          {"node": "a", "property": "visible", "keys": [[0, false], [1, true]]}]}]})");
    ASSERT_TRUE(document);
    const TimelineTrack& opacity = document->timelines[0].tracks[0];
    // Time 0 lies before the first key at 0.5, so that key's value holds.
    EXPECT_FLOAT_EQ(TimelineTrackAction::valueAt(opacity, 0.0f).number(), 100.0f);
    // Halfway between the keys at 0.5 and 1.5, with no ease on the first: 100 plus half of 100 is
    // 150.
    EXPECT_FLOAT_EQ(TimelineTrackAction::valueAt(opacity, 1.0f).number(), 150.0f);
    // The ease of a key shapes the stretch that leaves it. From 1.5 to 2, time 1.75 is halfway;
    // "in" squares 0.5 to 0.25, so the value has dropped by 50 to 150, where a straight line would
    // give 100.
    EXPECT_FLOAT_EQ(TimelineTrackAction::valueAt(opacity, 1.75f).number(), 200.0f - 200.0f * 0.25f);  // "in"
    const TimelineTrack& visible = document->timelines[0].tracks[1];
    // A flag has nothing to interpolate, so it keeps the earlier key's value until the next key's
    // time is reached.
    EXPECT_FALSE(TimelineTrackAction::valueAt(visible, 0.99f).flag);
    EXPECT_TRUE(TimelineTrackAction::valueAt(visible, 1.0f).flag);
}

TEST_F(LayoutReaderTest, ANestedFileTakesThePlaceholdersPlaceWithItsOwnTimelinesAndAutoPlay) {
    write("Banner.lyt", R"({"format": 1, "root": {"class": "Node", "id": "b", "props": [["contentSize", [64, 32]]]},
        "timelines": [{"name": "Default Timeline", "duration": 1, "autoPlay": true,
                       "tracks": [{"node": "b", "property": "rotation", "keys": [[0, 0], [1, 90]]}]}]})");
    // The placeholder's position, scale, visibility and member binding apply to the root of
    // Banner.lyt, while the content size of 64 by 32 comes from that file.
    write("View.lyt", R"({"format": 1, "root": {"class": "Node", "children": [
        {"class": "Node", "file": "Banner", "props": [["position", [10, 20]], ["scale", 2], ["visible", false]],
         "member": {"target": "owner", "name": "card"}}]}})");
    Controller owner;
    Node* root = LayoutReader().read("View", &owner);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(owner.card, nullptr);
    EXPECT_EQ(owner.card->getParent(), root);
    EXPECT_EQ(owner.card->getContentSize(), Size(64, 32));
    EXPECT_EQ(owner.card->getPosition(), Point(10, 20));
    EXPECT_EQ(owner.card->getScaleX(), 2.0f);
    EXPECT_FALSE(owner.card->isVisible());
    LayoutAnimationManager* nested = LayoutAnimationManager::of(owner.card);
    ASSERT_NE(nested, nullptr);
    // Auto play has started by the time the read returns, with no scene running.
    EXPECT_EQ(nested->getRunningTimelineName(), "Default Timeline");
    // View.lyt has no timelines of its own, so its root has no manager; the nested one is not
    // passed up.
    EXPECT_EQ(LayoutAnimationManager::of(root), nullptr);
}

TEST_F(LayoutReaderTest, AFileThatCannotBeReadOrParsedGivesNoRoot) {
    write("Broken.lyt", R"({"format": 1, "root": {"class": "Node", "props": [["position", "x"]]}})");
    // Parses without trouble, but no loader is registered for the root's class. An unknown child
    // is merely left out, whereas an unknown root leaves nothing to return.
    write("Unknown.lyt", R"({"format": 1, "root": {"class": "NoSuchClass"}})");
    EXPECT_EQ(LayoutReader().read("Missing"), nullptr);
    EXPECT_EQ(LayoutReader().read("Broken"), nullptr);
    EXPECT_EQ(LayoutReader().read("Unknown"), nullptr);
    write("Loop.lyt", R"({"format": 1, "root": {"class": "Node", "children": [{"class": "Node", "file": "Loop"}]}})");
    Node* loop = LayoutReader().read("Loop");  // a file inside itself is left out, not read forever
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->getChildrenCount(), 0u);
    // The dot in the directory name must not be taken for an extension, so ".lyt" is still added.
    EXPECT_EQ(LayoutReader::fileNameFor("dir.v2/Loading"), "dir.v2/Loading.lyt");
    // The failed reads above are reported by the null result, not by lines at error level.
    EXPECT_TRUE(errors.empty());
}

// A downloaded layout may hold any number: colours and opacities are clamped to a byte, tags to an int.
TEST_F(LayoutReaderTest, NumbersOutOfRangeAreClampedNotCast) {
    write("Loud.lyt", R"({"format": 1, "root": {"class": "LayerColor", "props": [["color", [300, -5, 127.6]],
        ["opacity", 1000], ["tag", 1e20]], "children": [{"class": "LayerColor", "props": [["opacity", -1],
        ["tag", -1e20]]}]}})");
    Node* root = LayoutReader().read("Loud");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    // 300 comes down to 255, -5 comes up to 0, and 127.6 becomes 128, so values are rounded and
    // not cut.
    EXPECT_EQ(root->getColor(), (Color3B{255, 0, 128}));
    EXPECT_EQ(root->getOpacity(), 255);
    // 1e20 does not fit an int, and converting such a number directly is undefined in C++, so it
    // has to be clamped first.
    EXPECT_EQ(root->getTag(), std::numeric_limits<int>::max());
    EXPECT_EQ(root->getChildren()[0]->getOpacity(), 0);
    EXPECT_EQ(root->getChildren()[0]->getTag(), std::numeric_limits<int>::min());
}

TEST_F(LayoutReaderTest, LoaderLibraryRetainsReplacesAndPurgesBackToTheEngineLoaders) {
    NodeLoaderLibrary* library = NodeLoaderLibrary::getInstance();
    NodeLoader* first = NodeLoader::create();
    // The test's own reference keeps the loader alive after the library lets it go, so its count
    // can still be read. It is given back at the end.
    first->retain();
    const unsigned int before = first->retainCount();
    library->registerLoader("CardView", first);
    EXPECT_EQ(first->retainCount(), before + 1);
    // Registering under a name already in use releases the earlier loader, which brings its count
    // back to the starting value.
    library->registerLoader("CardView", NodeLoader::create());
    EXPECT_EQ(first->retainCount(), before);
    EXPECT_NE(library->getLoader("CardView"), first);
    library->purge();
    // Purging drops what was registered by the test, while the engine's own loaders can still be
    // found.
    EXPECT_EQ(library->getLoader("CardView"), nullptr);
    EXPECT_NE(library->getLoader("LabelTTF"), nullptr);
    first->release();
}

// A label loader in the manner of the localised label: it takes "localizedKey" and lets "string" set the
// text only while the label is still empty, so the result does not depend on the order in the file.
struct KeyedLabelLoader : LabelTTFLoader {
    ENGINE_LAYOUT_LOADER_CREATE(KeyedLabelLoader)

protected:
    // Traced in both orders: "string" then "localizedKey" sets "abc" and overwrites it with
    // "<KEY>"; the other way round, "<KEY>" is already there and "abc" is ignored. An empty key
    // leaves the label empty, so a later "string" still counts.
    void onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                              LayoutReader* reader) override {
        auto* label = static_cast<LabelTTF*>(node);
        if (name == "localizedKey") {
            if (!value.empty()) label->setString("<" + value + ">");
        } else if (name == "string") {
            if (label->getString().empty()) label->setString(value);
        } else {
            // Other text properties go to the base loader; without this call they would be lost.
            LabelTTFLoader::onHandlePropTypeText(node, parent, name, value, reader);
        }
    }
};

struct Tapper : Layer, LayoutSelectorResolver, LayoutMemberAssigner {
    static Tapper* create() { return createWithInit<Tapper>(); }
    SEL_ControlHandler onResolveControlSelector(Ref*, const std::string& name) override {
        return name == "tapEventInfo" ? control_selector(Tapper::tapEventInfo) : nullptr;
    }
    // Says yes to whatever name it is given. The casts leave a member null when the node has
    // another type, which the test then catches.
    bool onAssignMember(Ref*, const std::string& name, Node* node) override {
        if (name == "button") button = dynamic_cast<ControlButton*>(node);
        if (name == "scrollView") scrollView = dynamic_cast<ScrollView*>(node);
        return true;
    }
    // Writes the event value it receives, so the test can tell which event arrived and not just
    // that one did.
    void tapEventInfo(Ref*, unsigned int event) { g_events->push_back("tap " + std::to_string(event)); }
    ControlButton* button = nullptr;
    ScrollView* scrollView = nullptr;
};

struct TapperLoader : LayerLoader {
    ENGINE_LAYOUT_LOADER_CREATE(TapperLoader)
    Node* createNode(Node*, LayoutReader*) override { return Tapper::create(); }
};

TEST_F(LayoutReaderTest, ALoaderInterceptsPropertiesInFileOrder) {
    NodeLoaderLibrary::getInstance()->registerLoader("KXLocalizedLabel", KeyedLabelLoader::create());
    write("Labels.lyt", R"({"format": 1, "root": {"class": "Node", "children": [
        {"class": "KXLocalizedLabel", "props": [["string", "abc"], ["localizedKey", "KEY"], ["tag", 1]]},
        {"class": "KXLocalizedLabel", "props": [["localizedKey", ""], ["string", "abc"], ["tag", 2]]},
        {"class": "KXLocalizedLabel", "props": [["tag", 3]]}]}})");
    Node* root = LayoutReader().read("Labels");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(static_cast<LabelTTF*>(root->getChildByTag(1))->getString(), "<KEY>");  // the key wins, though later
    EXPECT_EQ(static_cast<LabelTTF*>(root->getChildByTag(2))->getString(), "abc");
    EXPECT_EQ(static_cast<LabelTTF*>(root->getChildByTag(3))->getString(), "");
}

// Reads one screen that has both kinds of control. The root is a Tapper, so the members and the
// control selector are looked up on it by name.
TEST_F(LayoutReaderTest, ControlSelectorsAndScrollViewContainersAreBound) {
    NodeLoaderLibrary::getInstance()->registerLoader("EventFrontView", TapperLoader::create());
    write("EventFrontView.lyt", R"({"format": 1, "root": {"class": "EventFrontView", "children": [
        {"class": "ControlButton", "member": {"target": "root", "name": "button"},
         "props": [["title", "Reward"], ["titleHighlighted", "Reward!"], ["preferredSize", [150, 100]]],
         "control": {"target": "root", "name": "tapEventInfo", "events": 32}},
        {"class": "ScrollView", "member": {"target": "root", "name": "scrollView"},
         "props": [["viewSize", [300, 200]], ["direction", 1], ["bounce", false]],
         "children": [{"class": "Node", "props": [["tag", 1000]]}]}]}})");
    auto* root = dynamic_cast<Tapper*>(LayoutReader().read("EventFrontView"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->button, nullptr);
    EXPECT_EQ(root->button->getTitleForState(ControlState::Highlighted), "Reward!");
    EXPECT_EQ(root->button->getContentSize(), Size(150, 100));
    // Two events are sent at once, but the layout bound the selector with an event value of 32.
    // The handler runs once and receives 32, not the combined value.
    root->button->sendActionsForControlEvents(control_event::kTouchDown | control_event::kTouchUpInside);
    EXPECT_EQ(events, (std::vector<std::string>{"tap 32"}));
    ASSERT_NE(root->scrollView, nullptr);
    EXPECT_EQ(root->scrollView->getViewSize(), Size(300, 200));
    EXPECT_EQ(root->scrollView->getDirection(), ScrollView::Direction::Vertical);
    EXPECT_FALSE(root->scrollView->isBounceable());
    // The layout lists the node as a child of the scroll view, yet it must end up in the
    // container, which is the part that scrolls.
    EXPECT_NE(root->scrollView->getContainer()->getChildByTag(1000), nullptr);
}

}  // namespace
