// A story script as a download could hand it over: a gzip stream is read as it is, any other input is the text of
// a script and is gzipped first, so the mutations reach the tags and attributes as well as the inflater. Every
// page is revealed to its end with the reader's tags firing the attribute parsers of the whole vocabulary.
#include <zlib.h>

#include "FuzzSupport.h"
#include "story/KXStoryLine.h"
#include "story/KXStoryReader.h"
#include "support/Gzip.h"

namespace {

constexpr const char* kScript = "st_map_1_1_ja.ls";

using testsupport::gzip;

// Every attribute takes its parameters the way the story layer does.
KXStoryTagTable attributeTable() {
    KXStoryTagTable table;
    for (const char* name : {"file",   "pos",   "anchor", "scale", "flip",   "color", "move",  "fade",   "shake",
                             "lb",     "rb",    "lt",     "rt",    "change", "left",  "right", "center", "name",
                             "player", "pause", "resume", "hide",  "show",   "value", "next",  "block"}) {
        table.emplace(name, [](const std::string& value) {
            const std::vector<std::string> params = KXStoryReader::parameters(value);
            for (std::size_t i = 0; i <= params.size(); ++i) {
                KXStoryReader::integerParameter(params, i, 0);
                KXStoryReader::decimalParameter(params, i, 1.5f);
            }
        });
    }
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const KXStoryTagTable attributes = attributeTable();
    const std::string input = fuzzsupport::text(data, size);
    const bool compressed = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    fuzzsupport::writeScratchFile(kScript, compressed ? input : gzip(input, Z_BEST_SPEED));
    KXStoryReader reader;
    if (!reader.loadStory(kScript)) return 0;
    KXStoryLine line;
    for (const char* tag :
         {"left", "right", "center", "bg", "overlay", "speak", "bgm", "se", "frame", "event", "auto"}) {
        reader.registerTag(tag, [](const std::string& text) { KXStoryReader::parseAttribute(text, attributes); });
    }
    reader.registerTag("br", [&line](const std::string&) { line.clearText(); });
    reader.registerTag("player", [&line](const std::string&) { line.addPlayerName(); });
    bool more = true;
    while (more) {
        while (!reader.isLastChar(line.getPage(), line.getPosition()) && line.nextChar(reader)) {
        }
        more = line.nextLine(reader);
    }
    return 0;
}
