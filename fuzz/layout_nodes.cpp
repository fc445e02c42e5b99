// Layout files built into nodes by the game's layout loader, with the game's own layout classes registered: what
// a downloaded layout reaches beyond its parser.
#include "FuzzGame.h"
#include "engine/layout/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzgame::world();
    fuzzsupport::writeScratchFile("FuzzLayout.lyt", fuzzsupport::text(data, size));
    engine::LayoutReader::purgeCache();
    if (engine::Node* node = Tovin::LayoutLoader::createNodeByLayoutName("FuzzLayout")) {
        engine::Director::getInstance()->getRunningScene()->addChild(node);  // entered as a screen would be
    }
    fuzzgame::settle();
    return 0;
}
