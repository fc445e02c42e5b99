#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KXBattleMap;
class KXBattleState;

// Plays one battle headless: an answer of the server, the mode of the screen that would show it and an input
// log in the result document's entry format (so any result document is an input log). It does at the start
// what the mode's screen does, applies each logged input at its turn through the state's live input operations
// and advances the turns until the battle ends. The simulator program, the tests and the benchmarks all drive
// battles through it, so they all run the code the screens run.
class KXBattleSimulator {
public:
    enum Mode { kMatching, kRevenge, kRaidHelp, kStory, kReplay };

    struct Counters {
        int turns = 0;
        int64_t pathLookups = 0;
        int64_t pathSearches = 0;  // lookups the cache did not answer
        int64_t cacheHits = 0;
    };

    KXBattleSimulator();
    ~KXBattleSimulator();
    KXBattleSimulator(const KXBattleSimulator&) = delete;
    KXBattleSimulator& operator=(const KXBattleSimulator&) = delete;

    // The mode named on a command line ("matching", "revenge", "raid_help", "story", "replay").
    static bool parseMode(const std::string& name, Mode& mode);

    // Loads the answer and the log and places the camp; false with a message on a bad answer or log.
    bool load(const std::string& answer, Mode mode, const std::string& log);
    // Starts the battle as the mode's screen does.
    void start();
    // One turn with its logged inputs; false once the battle has ended.
    bool step();
    bool isFinished() const;
    // load, start and step to the end; the document is empty and the error set when it fails.
    bool run(const std::string& answer, Mode mode, const std::string& log);

    const std::string& getError() const { return m_error; }
    const std::string& getDocument() const;
    Counters getCounters() const;
    KXBattleState& getState() { return *m_state; }
    KXBattleMap& getMap() { return *m_map; }

private:
    struct LoggedDrop {
        int turn = 0;
        int typeId = 0;
        int x = 0;
        int y = 0;
    };
    struct LoggedCard {
        int turn = 0;
        int typeId = 0;
        int level = 0;
        int x = 0;
        int y = 0;
    };
    struct LoggedSkill {
        int turn = 0;
        int typeId = 0;
    };

    bool readLog(const std::string& log);
    void applyLoggedInputs(int turn);
    void applyDrop(const LoggedDrop& drop);
    void dropAutomaticCardsFromLog();
    void reset();

    Mode m_mode = kMatching;
    KXBattleState* m_state = nullptr;
    std::unique_ptr<KXBattleMap> m_map;
    std::vector<LoggedDrop> m_drops;
    std::vector<LoggedCard> m_cards;
    std::vector<LoggedSkill> m_skills;
    size_t m_nextDrop = 0;
    size_t m_nextCard = 0;
    size_t m_nextSkill = 0;
    std::string m_error;
};
