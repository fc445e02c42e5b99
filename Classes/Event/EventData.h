/*
 * Holds the numbers and texts of one answer as plain public fields and formats them on demand, so
 * a getter reflects whatever its field holds at that moment.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Tovin {

// What one current-event answer says about the player's standing; rebuilt by each answer, moved, never copied.
class EventData {
public:
    EventData() = default;
    EventData(const EventData&) = delete;
    EventData& operator=(const EventData&) = delete;
    EventData(EventData&&) = default;
    EventData& operator=(EventData&&) = default;

    std::string getMyRank() const { return _formatRank(myRank); }
    std::string getMyGuildRank() const { return _formatRank(myGuildRank); }
    std::string getMyScore() const { return _formatScore(myScore); }
    std::string getMyGuildScore() const { return _formatScore(myGuildScore); }

    std::string eventId;
    std::string description;
    std::string title;
    // Zero stands for unranked as well as for no answer yet. The getters would still format it, so
    // the front page tests for zero itself.
    int32_t myRank = 0;
    int32_t myGuildRank = 0;
    int32_t myScore = 0;
    int32_t myGuildScore = 0;
    bool hasUserRanking = false;

private:
    static std::string _formatRank(int32_t rank);
    static std::string _formatScore(int32_t score);
};

}  // namespace Tovin
