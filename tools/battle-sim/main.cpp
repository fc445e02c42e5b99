// battle-sim: plays a battle headless and prints its result document.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Battle/Sim/KXBattleGenerator.h"
#include "Battle/Sim/KXBattleSimulator.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/file/FileUtils.h"

namespace {

const char* const kUsage =
    "usage: battle-sim [options]\n"
    "  --answer FILE     the battle answer (JSON): matching, revenge, raid help, story stage or replay\n"
    "  --mode MODE       matching (default), revenge, raid_help, story or replay\n"
    "  --log FILE        the input log: an object with \"turn_data\", \"card_data\" and \"hero_skill_data\"\n"
    "                    (any result document); none for a replay, which carries its own\n"
    "  --generate SEED   plays the battle the seeded generator makes instead of --answer and --log\n"
    "  --resources DIR   the master data (default: the packaged Resources/)\n"
    "  --counters        prints turns, path searches and cache hits on stderr\n"
    "  --help            this text\n";

// An empty string means the option was not given. The seed stays text for that reason: "0" is a
// seed like any other, and play turns it into a number.
struct Options {
    std::string answer;
    std::string mode = "matching";
    std::string log;
    std::string resources = EMBERFALL_RESOURCES_DIR;
    std::string seed;
    bool counters = false;
};

// Reads the whole file unchanged, in binary. If it cannot be opened, text keeps its old value.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

// Returns the exit code 2, so that a caller can report and leave in one statement.
int fail(const std::string& message) {
    std::cerr << "battle-sim: " << message << "\n";
    return 2;
}

// 0 to go on, otherwise the exit code.
int parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage;
            // Help is a success, but 0 already means to go on, so -1 is returned and main turns it
            // into exit code 0.
            return -1;
        }
        if (arg == "--counters") {
            options.counters = true;
            continue;
        }
        // Picks the field the option's value goes into; null means that the name is not known.
        std::string* value = arg == "--answer"      ? &options.answer
                             : arg == "--mode"      ? &options.mode
                             : arg == "--log"       ? &options.log
                             : arg == "--resources" ? &options.resources
                             : arg == "--generate"  ? &options.seed
                                                    : nullptr;
        // One test covers both an unknown name and a known one standing last without its value. It
        // also keeps the read of the next argument inside argv.
        if (value == nullptr || i + 1 >= argc) {
            std::cerr << kUsage;
            return fail("unknown option or missing value: " + arg);
        }
        *value = argv[++i];
    }
    // Giving both is allowed: play then takes the seed and does not read the answer file.
    if (options.answer.empty() && options.seed.empty()) {
        std::cerr << kUsage;
        return fail("give --answer or --generate");
    }
    return 0;
}

// The master data from the resources directory; loot goes to a player state kept in a scratch directory.
class Environment {
public:
    // Must run before anything reads master data or writes loot, since it sets both paths in the
    // shared FileUtils. mkdtemp writes the final name over the X's, so the pattern has to be a
    // writable array and not a literal.
    explicit Environment(const std::string& resources) {
        char pattern[] = "/tmp/battle-sim-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            m_writable = pattern;
        }
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({resources});
        files->setWritablePath(m_writable);
    }
    // The shared game parameters and user status are dropped first, while their directory still
    // exists. The removal uses the overload with an error code, because an exception must not
    // leave a destructor.
    ~Environment() {
        KXGameParameter::destroy();
        KXUserStatus::purgeSharedStatus();
        std::error_code ignored;
        if (!m_writable.empty()) {
            std::filesystem::remove_all(m_writable, ignored);
        }
    }
    // A copy would delete the same scratch directory a second time, or while the other object
    // still uses it.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::string m_writable;
};

// Checks the mode first, then gathers the answer and the log from the generator or from files,
// runs the simulator and prints. Every failure goes through fail, so nothing reaches stdout unless
// the battle was played.
int play(const Options& options) {
    KXBattleSimulator::Mode mode;
    if (!KXBattleSimulator::parseMode(options.mode, mode)) {
        return fail("unknown mode: " + options.mode);
    }
    std::string answer;
    std::string log;
    if (!options.seed.empty()) {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(options.seed.c_str(), &end, 10);
        // No digits leave end at the start, and trailing characters leave it short of the
        // terminator: "12x" stops at the x and is refused.
        if (end == options.seed.c_str() || *end != '\0') {
            return fail("the seed is not a number: " + options.seed);
        }
        const KXBattleGenerator::Battle battle = KXBattleGenerator::make(static_cast<unsigned>(seed), {});
        answer = battle.answer;
        log = battle.log;
    } else if (!readFile(options.answer, answer)) {
        return fail("cannot read the answer file " + options.answer);
    }
    // Read after the generator has run, so a log file given along with a seed replaces the
    // generated log.
    if (!options.log.empty() && !readFile(options.log, log)) {
        return fail("cannot read the log file " + options.log);
    }
    KXBattleSimulator simulator;
    if (!simulator.run(answer, mode, log)) {
        return fail(simulator.getError());
    }
    std::cout << simulator.getDocument() << "\n";
    // The counters go to stderr, which leaves the result document alone on stdout for a pipe or a
    // redirect.
    if (options.counters) {
        const KXBattleSimulator::Counters counters = simulator.getCounters();
        std::cerr << "turns " << counters.turns << ", path searches " << counters.pathSearches << ", cache hits "
                  << counters.cacheHits << " of " << counters.pathLookups << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = parse(argc, argv, options)) {
        return code < 0 ? 0 : code;
    }
    // Declared before play is called, so it is destroyed only after the simulator inside play is
    // gone.
    Environment environment(options.resources);
    return play(options);
}
