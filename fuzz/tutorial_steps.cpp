// The tutorial's step file as a download could replace it: read through the master-data lookup, and every step
// read is asked for its arrows and events at each sub-step, as the running tutorial does.
#include "FuzzSupport.h"
#include "core/KXGameParameter.h"
#include "story/KXTutorial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::writeScratchFile(KXTutorial::kStepFile, fuzzsupport::text(data, size));
    std::unique_ptr<std::string> file = KXGameParameter::loadFileData(KXTutorial::kStepFile);
    if (!file) return 0;
    for (const KXTutorial::StateData& step : KXTutorial::parseSteps(*file)) {
        for (int subState = 1; subState <= 4; ++subState) {
            KXTutorial::arrowFor(step, subState);
            for (int event = -1; event <= 16; ++event) KXTutorial::acceptsEvent(event, step, subState);
        }
    }
    return 0;
}
