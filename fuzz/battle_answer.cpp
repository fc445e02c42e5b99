// The battle answers (match, revenge, raid help, story, replay) with their input log, loaded and played for a
// while by the battle's own driver, as the battle screens and battle-sim load them. The first byte picks the
// mode; the answer runs to the first NUL byte, the log is what follows it.
#include <algorithm>

#include "Battle/Sim/KXBattleSimulator.h"
#include "FuzzGame.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"

namespace {

constexpr int kMostTurns = 300;  // enough for the first waves to land and shoot; a whole battle is 5,400

const KXBattleSimulator::Mode kModes[] = {KXBattleSimulator::kMatching, KXBattleSimulator::kRevenge,
                                          KXBattleSimulator::kRaidHelp, KXBattleSimulator::kStory,
                                          KXBattleSimulator::kReplay};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzzgame::world();
    const std::string rest = fuzzsupport::text(data + 1, size - 1);
    const std::size_t split = std::min(rest.find('\0'), rest.size());
    const std::string answer = rest.substr(0, split);
    const std::string log = split < rest.size() ? rest.substr(split + 1) : std::string();
    {
        KXBattleSimulator simulator;
        if (simulator.load(answer, kModes[data[0] % (sizeof kModes / sizeof kModes[0])], log)) {
            simulator.start();
            for (int turn = 0; turn < kMostTurns && simulator.step(); ++turn) {
            }
        }
    }
    fuzzgame::settle();
    KXUserStatus::purgeSharedStatus();
    return 0;
}
