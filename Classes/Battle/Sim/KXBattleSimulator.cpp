/*
 * Plays a whole battle without a screen, from a battle answer and an optional input log to a
 * result document. The calls must come in order: load builds the state and the map, start prepares
 * the inputs and opens the battle, and step plays one turn until it returns false; run does all of
 * this. The logged inputs wait in three lists sorted by turn, each with a cursor that only moves
 * forward as the turns pass.
 */
#include "Battle/Sim/KXBattleSimulator.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleMap.h"
#include "Battle/Sim/KXBattleState.h"
#include "core/KXJson.h"
#include "engine/base/Log.h"

namespace {

// Type ids from here up are looked up among the heroes, lower ones among the units.
constexpr int kHeroTypeFloor = 1000;

// getDocument returns a reference, so its empty answer needs a string that outlives the call.
const std::string kEmpty;

// A missing or non-integer member reads as 0. For a drop's typeId that is the value applyDrop
// takes for the clan units.
int intMember(const rapidjson::Value& entry, const char* key) {
    const auto it = entry.FindMember(key);
    return it != entry.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// An absent list is valid and leaves out empty, but a list that is no array, or an entry that is
// no object, fails the log. The sort matters because applyLoggedInputs walks each list once and
// never goes back.
template <class Entry, class Read>
bool readEntries(const rapidjson::Value& log, const char* key, std::vector<Entry>& out, Read read) {
    const auto it = log.FindMember(key);
    if (it == log.MemberEnd()) {
        return true;
    }
    if (!it->value.IsArray()) {
        return false;
    }
    for (const rapidjson::Value& entry : it->value.GetArray()) {
        if (!entry.IsObject()) {
            return false;
        }
        out.push_back(read(entry));
    }
    // Stable: inputs of one turn keep the order in which they were logged.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.turn < b.turn; });
    return true;
}

}  // namespace

KXBattleSimulator::KXBattleSimulator() = default;

KXBattleSimulator::~KXBattleSimulator() {
    reset();
}

// The map goes first because it was built on a reference to the state. The cursors return to 0
// together with the lists they index.
void KXBattleSimulator::reset() {
    m_map.reset();
    if (m_state != nullptr) {
        m_state->release();
        m_state = nullptr;
    }
    m_drops.clear();
    m_cards.clear();
    m_skills.clear();
    m_nextDrop = m_nextCard = m_nextSkill = 0;
    m_error.clear();
}

// An unknown name returns false and leaves mode as it was.
bool KXBattleSimulator::parseMode(const std::string& name, Mode& mode) {
    static const std::pair<const char*, Mode> kModes[] = {
        {"matching", kMatching}, {"revenge", kRevenge}, {"raid_help", kRaidHelp},
        {"story", kStory},       {"replay", kReplay},
    };
    for (const auto& [text, value] : kModes) {
        if (name == text) {
            mode = value;
            return true;
        }
    }
    return false;
}

// Starts from a clean slate, so one simulator can load battle after battle. On failure m_error
// says which stage stopped it. A state may then exist without a map, which is why getCounters
// checks both.
bool KXBattleSimulator::load(const std::string& answer, Mode mode, const std::string& log) {
    reset();
    m_mode = mode;
    m_state = new KXBattleState();
    if (mode == kReplay) {
        m_state->loadReplayInputFromJson(answer);
    } else {
        m_state->loadDataFromJson(answer);
    }
    if (m_state->getLoadCode() != KXBattleState::kLoaded) {
        m_error = "the battle answer could not be read";
        return false;
    }
    if (!readLog(log)) {
        m_error = "the input log is not an object of \"turn_data\", \"card_data\" and \"hero_skill_data\" lists";
        return false;
    }
    m_map = std::make_unique<KXBattleMap>(*m_state);
    if (!m_map->init()) {
        m_error = "the battle field could not be built";
        return false;
    }
    return true;
}

bool KXBattleSimulator::readLog(const std::string& log) {
    // A battle without logged inputs is valid, while text that is not a JSON object is an error.
    if (log.empty()) {
        return true;
    }
    rapidjson::Document document;
    if (!KXJson::parseDocument(log, document) || !document.IsObject()) {
        return false;
    }
    const bool drops = readEntries(document, "turn_data", m_drops, [](const rapidjson::Value& e) {
        return LoggedDrop{intMember(e, "turn"), intMember(e, "typeId"), intMember(e, "x"), intMember(e, "y")};
    });
    const bool cards = readEntries(document, "card_data", m_cards, [](const rapidjson::Value& e) {
        return LoggedCard{intMember(e, "turn"), intMember(e, "typeId"), intMember(e, "level"), intMember(e, "x"),
                          intMember(e, "y")};
    });
    const bool skills = readEntries(document, "hero_skill_data", m_skills, [](const rapidjson::Value& e) {
        return LoggedSkill{intMember(e, "turn"), intMember(e, "typeId")};
    });
    return drops && cards && skills;
}

// A replay carries its own inputs and its end turn; a live battle casts the automatic cards as its screen does.
void KXBattleSimulator::start() {
    if (m_mode == kReplay) {
        // The state has loaded the replay's inputs itself, so any log passed along is discarded.
        // The end turn is held between 0 and the scheduler's default, whatever the replay says.
        m_drops.clear();
        m_cards.clear();
        m_skills.clear();
        m_map->getScheduler().setEndTurn(
            std::clamp(m_state->getEndTurn(), 0, static_cast<int>(KXBattleEventScheduler::kDefaultEndTurn)));
    } else {
        std::vector<int> cast;
        // The cast must come first: dropAutomaticCardsFromLog learns from the state's card inputs
        // which entries to remove.
        m_map->invokeAutomaticMagicCard(cast, true, true);
        dropAutomaticCardsFromLog();
    }
    m_state->startBattle();
}

// A document used as a log already holds the automatic cards' entries; they are cast again by start, so
// taking them from the log too would cast them twice.
void KXBattleSimulator::dropAutomaticCardsFromLog() {
    for (const KXBattleState::CardInput& automatic : m_state->getCardInputs()) {
        // Each automatic card removes at most one equal entry, so if the same card was logged
        // twice and cast automatically once, one entry remains. Erasing is possible here because
        // no step has yet moved m_nextCard.
        const auto same = std::find_if(m_cards.begin(), m_cards.end(), [&](const LoggedCard& card) {
            return card.turn == automatic.turn && card.typeId == automatic.typeId && card.level == automatic.level &&
                   card.x == automatic.x && card.y == automatic.y;
        });
        if (same != m_cards.end()) {
            m_cards.erase(same);
        }
    }
}

// Having no state counts as finished, which also keeps step from touching a null pointer.
bool KXBattleSimulator::isFinished() const {
    return m_state == nullptr || m_state->getPhase() == KXBattleState::kPhaseFinished;
}

bool KXBattleSimulator::step() {
    // The end turn itself is still played; only a turn past it stops the battle.
    if (isFinished() || m_state->getCurrentTurn() < 0 ||
        m_state->getCurrentTurn() > m_map->getScheduler().getEndTurn()) {
        return false;
    }
    // Inputs go in before the scheduler advances, so they are registered under the turn about to
    // be played.
    applyLoggedInputs(m_state->getCurrentTurn());
    m_map->getScheduler().advanceTurn();
    if (!isFinished()) {
        m_map->clearAttackShot(false);
    }
    return !isFinished();
}

// Plays the entries of one turn in a fixed order: cards, hero skills, drops. With entries at turns
// 3, 3 and 7, turn 3 moves the cursor from 0 to 2 and the third waits. An entry whose turn is
// already past, such as a negative one, is stepped over without effect, so it cannot block those
// behind it.
void KXBattleSimulator::applyLoggedInputs(int turn) {
    for (; m_nextCard < m_cards.size() && m_cards[m_nextCard].turn <= turn; ++m_nextCard) {
        const LoggedCard& card = m_cards[m_nextCard];
        if (card.turn == turn && card.x >= 0 && card.x < KXBattleState::kMapSize && card.y >= 0 &&
            card.y < KXBattleState::kMapSize) {
            m_state->addCardInput(card.typeId, card.level, card.x, card.y, turn);
        }
    }
    for (; m_nextSkill < m_skills.size() && m_skills[m_nextSkill].turn <= turn; ++m_nextSkill) {
        if (m_skills[m_nextSkill].turn == turn) {
            m_state->getHeroManager().addSkillInput(m_skills[m_nextSkill].typeId, turn, true);
        }
    }
    for (; m_nextDrop < m_drops.size() && m_drops[m_nextDrop].turn <= turn; ++m_nextDrop) {
        if (m_drops[m_nextDrop].turn == turn) {
            applyDrop(m_drops[m_nextDrop]);
        }
    }
}

// A drop where no tap could drop is skipped, never wrapped; a unit type the army does not hold is refused by the
// state as a screen's drop would be.
void KXBattleSimulator::applyDrop(const LoggedDrop& drop) {
    if (!KXBattleState::isLiveDropPoint(drop.x, drop.y)) {
        engine::Log::info("battle: logged drop of %d at (%d, %d) is off the field", drop.typeId, drop.x, drop.y);
        return;
    }
    if (drop.typeId == 0) {
        m_state->addClanUnitInput(drop.x, drop.y);
        return;
    }
    if (drop.typeId >= kHeroTypeFloor) {
        const auto& heroes = m_state->getHeroManager().getAttackerData();
        // The state takes the hero's index in this list, not its type id. An id that matches no
        // hero ends the drop without trying the units.
        for (size_t i = 0; i < heroes.size(); ++i) {
            if (heroes[i].typeId() == drop.typeId) {
                m_state->addInputHero(static_cast<unsigned>(i), drop.x, drop.y);
                return;
            }
        }
        return;
    }
    const auto& units = m_state->getUnits();
    for (size_t i = 0; i < units.size(); ++i) {
        // Stacks that are used up are passed over, so a later stack of the same type can still
        // serve the drop.
        if (units[i].master->TypeId == drop.typeId && units[i].remaining > 0) {
            m_state->addInputUnit(static_cast<unsigned>(i), drop.x, drop.y);
            return;
        }
    }
}

// False means that load failed; getDocument has the result once this returns true.
bool KXBattleSimulator::run(const std::string& answer, Mode mode, const std::string& log) {
    if (!load(answer, mode, log)) {
        return false;
    }
    start();
    while (step()) {
    }
    return true;
}

const std::string& KXBattleSimulator::getDocument() const {
    return m_state != nullptr ? m_state->getResultJson() : kEmpty;
}

KXBattleSimulator::Counters KXBattleSimulator::getCounters() const {
    Counters counters;
    if (m_state == nullptr || m_map == nullptr) {
        return counters;
    }
    counters.turns = m_state->getCurrentTurn();
    const auto& stats = m_map->getPathFinder().getCacheStats();
    counters.pathLookups = stats.lookups;
    counters.cacheHits = stats.hits;
    // Each lookup the cache did not answer counts as a search: 100 lookups with 70 hits make 30.
    counters.pathSearches = stats.lookups - stats.hits;
    return counters;
}
