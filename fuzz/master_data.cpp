// Master data files: the first line names the file, the rest is its content, read as a downloaded copy would be.
#include <algorithm>
#include <iterator>

#include "FuzzSupport.h"
#include "core/KXGameParameter.h"

namespace {

// Pairs a file name with its loader; the lambdas in the table capture nothing, so they convert to
// this plain function pointer.
struct MasterFile {
    const char* name;
    void (*load)(KXGameParameter&);
};

const MasterFile kFiles[] = {
    {"constants.json", [](KXGameParameter& p) { p.loadConstant(); }},
    {"user_levels.dat", [](KXGameParameter& p) { p.loadRequiredXp(); }},
    {"units.json", [](KXGameParameter& p) { p.loadCharacterData(); }},
    {"buildings.json", [](KXGameParameter& p) { p.loadBuildingData(); }},
    {"weeds.json", [](KXGameParameter& p) { p.loadWeedsData(); }},
    {"hero.json", [](KXGameParameter& p) { p.loadHeroData(); }},
    {"hero_skill.json", [](KXGameParameter& p) { p.loadHeroSkillData(); }},
    {"hero_camp.json", [](KXGameParameter& p) { p.loadHeroCampData(); }},
    {"hero_experience.json", [](KXGameParameter& p) { p.loadHeroExpTable(); }},
    {"cards.json", [](KXGameParameter& p) { p.loadCardData(); }},
    {"card_rarity.json", [](KXGameParameter& p) { p.loadCardList(); }},
    {"magic.json", [](KXGameParameter& p) { p.loadMagicCardData(); }},
    {"castle.json", [](KXGameParameter& p) { p.loadCastleData(1); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input = fuzzsupport::text(data, size);
    // For "units.json", a newline and "[]", lineEnd is 10: the first ten characters are the name
    // and "[]" is the content.
    const std::size_t lineEnd = input.find('\n');
    if (lineEnd == std::string::npos) return 0;
    const MasterFile* found = std::find_if(std::begin(kFiles), std::end(kFiles), [&](const MasterFile& file) {
        // Compares the whole first line, so "units" or a name followed by a carriage return finds
        // nothing.
        return input.compare(0, lineEnd, file.name) == 0;
    });
    if (found == std::end(kFiles)) return 0;
    const MasterFile& file = *found;
    engine::AutoreleasePool pool;
    // A newline as the last character gives an empty file, since substr accepts a start equal to
    // the size.
    fuzzsupport::writeScratchFile(file.name, input.substr(lineEnd + 1));
    // Starts the loader on a fresh instance; the second destroy leaves nothing loaded for the next
    // input.
    KXGameParameter::destroy();
    file.load(*KXGameParameter::sharedParameter());
    KXGameParameter::destroy();
    return 0;
}
