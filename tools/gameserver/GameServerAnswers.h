#pragma once

#include <rapidjson/document.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gameserver {

// One answer of the fixtures: a status, a JSON body and extra headers.
struct FixtureAnswer {
    int status = 200;
    std::string body = "{}";
    std::vector<std::pair<std::string, std::string>> headers;
    // Seconds from the answer's "time" to the attack's end; the login answer's "attackedTime" is made from it so
    // that a fixture never goes stale.
    long long attackInSeconds = 0;
};

// The answers of one server run, read from "server.json" of the fixture folder and from any further answer
// files, each replacing the entries it names. An entry is "METHOD /path" (a trailing "*" matches any rest of
// the path) and holds a list of answers given in turn; the last one repeats.
class GameServerAnswers {
public:
    // Throws std::runtime_error on a file that is missing or no JSON object.
    void load(const std::string& fixtures, const std::vector<std::string>& answerFiles);

    // The next answer for the request; false when no entry matches.
    bool next(const std::string& method, const std::string& path, FixtureAnswer& answer);
    // The same for an entry written for exactly this request, never a pattern.
    bool nextExact(const std::string& method, const std::string& path, FixtureAnswer& answer);
    // The same, but only for entries that an extra answer file gave (a test's or a scenario's own choice).
    bool nextChosen(const std::string& method, const std::string& path, FixtureAnswer& answer);

    // Asset files newer than this time are listed by the asset answer.
    long long assetsUpdatedAt() const { return m_assetsUpdatedAt; }
    const std::vector<std::string>& registeredUuids() const { return m_registeredUuids; }

private:
    struct Entry {
        std::vector<FixtureAnswer> answers;
        std::size_t served = 0;
        bool chosen = false;  // from an extra answer file, not the fixtures' server.json
    };
    void readFile(const std::string& file, const std::string& fixtures, bool chosen);
    bool nextMatching(const std::string& method, const std::string& path, bool chosenOnly, FixtureAnswer& answer);

    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    long long m_assetsUpdatedAt = 0;
    std::vector<std::string> m_registeredUuids;
};

}  // namespace gameserver
