// Reading a 200-node layout with member and selector bindings through the game's layout loader, as a screen
// that builds many cells pays for each one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/Node.h"
#include "engine/resource/Image.h"
#include "shell/LayoutLoader.h"

namespace {

// The root, 19 groups of 10 nodes (6 of them bound) and 9 plain sprites: 200 nodes.
constexpr int kGroups = 19;
constexpr int kTrailingSprites = 9;
// Name, level, caption, note, icon and button. This must equal the number of member() calls per
// group in benchLayout, or the check before the timing fails: 6 * 19 = 114 bindings.
constexpr int kBoundPerGroup = 6;

// Keeps every node the layout binds to it and answers every button's selector.
class Owner : public engine::Ref, public engine::LayoutMemberAssigner, public engine::LayoutSelectorResolver {
public:
    // Refuses a node meant for another target by returning false. A name bound again replaces its
    // entry, so repeated reads of one layout leave the count at 114. The pointers are not
    // retained: once the pool around a read has drained they may be counted but not followed.
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override {
        if (target != this) return false;
        m_members[name] = node;
        return true;
    }
    // The selector's name is ignored, so any name resolves to the same empty handler as long as
    // the target is this owner.
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string&) override {
        return target == this ? menu_selector(Owner::pressed) : nullptr;
    }
    void pressed(engine::Ref*) {}
    std::size_t boundCount() const { return m_members.size(); }

private:
    std::unordered_map<std::string, engine::Node*> m_members;
};

// Returns a bare key and value for splicing into an object, so the caller supplies the commas
// around it. The name is not escaped and must hold no quotes or backslashes.
std::string member(const std::string& name) {
    return R"("member": { "target": "owner", "name": ")" + name + R"(" })";
}

// Builds the JSON as text. A group is its own node, four labels, two sprites, a menu and the
// menu's two buttons, ten in all; the group, the second sprite, the menu and the second button
// stay unbound.
std::string benchLayout() {
    std::ostringstream out;
    out << R"({ "format": 1, "root": { "class": "Node", "props": [ ["contentSize", [1045, 2000]] ], "children": [)";
    for (int g = 0; g < kGroups; ++g) {
        const std::string n = std::to_string(g);
        // The first group takes no comma before it, as JSON allows none there. Groups are placed
        // 90 apart, from y 0 to 18 * 90 = 1620, within the root's height of 2000.
        out << (g ? "," : "") << R"({ "class": "Node", "props": [ ["position", [0, )" << g * 90
            << R"(]] ], "children": [)"
            << R"({ "class": "LabelTTF", )" << member("name" + n)
            << R"(, "props": [ ["string", "Name"], ["fontName", "TBUDGothic-B.ttf"], ["fontSize", 28], ["position", [20, 60]] ] },)"
            << R"({ "class": "LabelTTF", )" << member("level" + n)
            << R"(, "props": [ ["string", "12"], ["fontSize", 24], ["color", [0, 0, 0]], ["position", [20, 20]] ] },)"
            << R"({ "class": "KXLocalizedLabel", )" << member("caption" + n)
            << R"(, "props": [ ["localizedKey", "UI_OK", "text"], ["fontSize", 22], ["position", [200, 60]] ] },)"
            << R"({ "class": "KXLocalizedLabel", )" << member("note" + n)
            << R"(, "props": [ ["string", "note"], ["fontSize", 18], ["anchorPoint", [0, 0.5]], ["position", [200, 20]] ] },)"
            << R"({ "class": "Sprite", )" << member("icon" + n)
            << R"(, "props": [ ["displayFrame", "bench_icon.png"], ["position", [500, 45]], ["scale", 0.8] ] },)"
            << R"({ "class": "Sprite", "props": [ ["displayFrame", "bench_cell.png"], ["position", [520, 45]] ] },)"
            << R"({ "class": "Menu", "props": [ ["position", [0, 0]] ], "children": [)"
            << R"({ "class": "KXMenuItemImage", )" << member("button" + n)
            << R"(, "props": [ ["normalImage", "bench_icon.png"], ["position", [950, 45]] ],)"
            << R"( "selector": { "target": "owner", "name": "pressed" } },)"
            << R"({ "class": "KXMenuItemImage", "props": [ ["normalImage", "bench_icon.png"], ["position", [850, 45]] ],)"
            << R"( "selector": { "target": "owner", "name": "pressed" } } ] } ] })";
    }
    // The comma can lead without a test because at least one group comes before these sprites.
    for (int i = 0; i < kTrailingSprites; ++i)
        out << R"(, { "class": "Sprite", "props": [ ["displayFrame", "bench_cell.png"] ] })";
    // Closes the root's child array, the root and the document, in that order.
    out << "] } }";
    return out.str();
}

void BM_ReadLayoutWith200BoundNodes(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / "emberfall_bench_layout_loader").string();
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::ofstream(dir + "/BenchScreen.lyt") << benchLayout();
    engine::FileUtils::getInstance()->setSearchPaths({dir});
    // The layout refers to these two images by name and no image file is written to the directory,
    // so they are registered with their sizes before the first read.
    engine::Image::registerVirtualImage("bench_icon.png", 80, 80);
    engine::Image::registerVirtualImage("bench_cell.png", 1045, 90);
    // Has to come before the first read, because the layout uses the custom classes
    // KXLocalizedLabel and KXMenuItemImage.
    Tovin::LayoutLoader::registerAllCustomClassLoaders();
    // The reference from new is held across all the reads and given back by release() after the
    // loop.
    Owner* owner = new Owner();
    {
        // An untimed read proves that the layout is whole: 19 + 9 = 28 children under the root and
        // 114 bound names. Without it, a layout that failed to load would give a very fast and
        // meaningless result. Its own pool frees these nodes before timing starts.
        engine::AutoreleasePool pool;
        engine::Node* root = Tovin::LayoutLoader::createNodeByLayoutName("BenchScreen", owner);
        if (!root || root->getChildrenCount() != kGroups + kTrailingSprites ||
            owner->boundCount() != static_cast<std::size_t>(kBoundPerGroup * kGroups)) {
            // There is no return here. After an error the timed loop runs no iterations, and
            // control still reaches the clean-up below.
            state.SkipWithError("the bench layout did not read with its bindings");
        }
    }
    for (auto _ : state) {
        // The pool ends with the iteration, so the measured time covers freeing the 200 nodes too.
        engine::AutoreleasePool pool;
        benchmark::DoNotOptimize(Tovin::LayoutLoader::createNodeByLayoutName("BenchScreen", owner));
    }
    owner->release();
    engine::Image::clearVirtualImages();
    engine::FileUtils::destroyInstance();
    engine::LayoutReader::purgeCache();
    // The error code keeps a failed removal from throwing; the result is not looked at.
    std::filesystem::remove_all(dir, error);
}

}  // namespace

BENCHMARK(BM_ReadLayoutWith200BoundNodes)->Unit(benchmark::kMicrosecond);
