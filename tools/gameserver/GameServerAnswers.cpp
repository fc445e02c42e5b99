/*
 * Answers requests from canned JSON files. load reads the fixture folder's server.json and then
 * the extra answer files in the order given, all into one map keyed by "METHOD /path", so a later
 * file replaces an entry whole. The next functions find an entry under the mutex, copy out its
 * current answer and advance its served count, a position they all share whichever of them asks.
 * load itself takes no lock, so it has to finish before other threads ask for answers.
 */
#include "GameServerAnswers.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gameserver {
namespace {

// Binary mode keeps the bytes as they are on disk. The regular-file test is needed because opening
// a directory as a stream can succeed on some platforms; with the error_code overload a failed
// test yields false and ends in the same exception.
std::string readText(const std::string& file) {
    std::error_code failure;
    std::ifstream in(file, std::ios::binary);
    if (!std::filesystem::is_regular_file(file, failure) || !in) throw std::runtime_error("cannot read " + file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string jsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// A refusal of one entry of an answers file, naming the file and the entry.
[[noreturn]] void refuseEntry(const std::string& file, const std::string& entry, const std::string& why) {
    throw std::runtime_error(file + ": \"" + entry + "\": " + why);
}

FixtureAnswer readAnswer(const rapidjson::Value& value, const std::string& fixtures, const std::string& file,
                         const std::string& entry) {
    if (!value.IsObject()) refuseEntry(file, entry, "an answer must be a JSON object");
    FixtureAnswer answer;
    if (value.HasMember("status")) {
        const rapidjson::Value& status = value["status"];
        // IsInt comes first because GetInt may not be called on another type. 599 passes and 600
        // is refused, as is 200.0, which the parser holds as a double.
        if (!status.IsInt() || status.GetInt() < 100 || status.GetInt() > 599)
            refuseEntry(file, entry, "\"status\" must be a number from 100 to 599");
        answer.status = status.GetInt();
    }
    // The value is written out again as JSON, so an object stays an object and a text keeps its
    // quotes.
    if (value.HasMember("body")) answer.body = jsonText(value["body"]);
    // Read after "body", so the file wins when an entry has both. Its text is taken unparsed.
    if (value.HasMember("bodyFile")) {
        if (!value["bodyFile"].IsString()) refuseEntry(file, entry, "\"bodyFile\" must be a file name");
        const std::string bodyFile = fixtures + "/" + value["bodyFile"].GetString();
        // The read error is turned into a refusal that names the entry, since the path alone would
        // not say which answer asked for it.
        try {
            answer.body = readText(bodyFile);
        } catch (const std::runtime_error&) {
            refuseEntry(file, entry, "the body file " + bodyFile + " cannot be read");
        }
    }
    if (value.HasMember("attackInSeconds")) {
        if (!value["attackInSeconds"].IsInt64()) refuseEntry(file, entry, "\"attackInSeconds\" must be a number");
        answer.attackInSeconds = value["attackInSeconds"].GetInt64();
    }
    if (value.HasMember("headers")) {
        if (!value["headers"].IsObject()) refuseEntry(file, entry, "\"headers\" must be an object of texts");
        for (const auto& header : value["headers"].GetObject()) {
            if (!header.value.IsString()) refuseEntry(file, entry, "\"headers\" must be an object of texts");
            answer.headers.emplace_back(header.name.GetString(), header.value.GetString());
        }
    }
    return answer;
}

bool matches(const std::string& key, const std::string& request) {
    if (!key.empty() && key.back() == '*') return request.compare(0, key.size() - 1, key, 0, key.size() - 1) == 0;
    return key == request;
}

}  // namespace

void GameServerAnswers::load(const std::string& fixtures, const std::vector<std::string>& answerFiles) {
    readFile(fixtures + "/server.json", fixtures, false);
    for (const std::string& file : answerFiles) readFile(file, fixtures, true);
}

void GameServerAnswers::readFile(const std::string& file, const std::string& fixtures, bool chosen) {
    rapidjson::Document document;
    document.Parse(readText(file).c_str());
    if (document.HasParseError() || !document.IsObject()) {
        throw std::runtime_error(file + " is no JSON object");
    }
    // A later file's time replaces an earlier one, whereas the registered uuids below add up over
    // all files. Values of another type are passed over without an error.
    if (document.HasMember("assetsUpdatedAt") && document["assetsUpdatedAt"].IsInt64()) {
        m_assetsUpdatedAt = document["assetsUpdatedAt"].GetInt64();
    }
    if (document.HasMember("registeredUuids") && document["registeredUuids"].IsArray()) {
        for (const auto& uuid : document["registeredUuids"].GetArray()) {
            if (uuid.IsString()) m_registeredUuids.emplace_back(uuid.GetString());
        }
    }
    if (!document.HasMember("answers")) return;
    if (!document["answers"].IsObject())
        throw std::runtime_error(file + ": \"answers\" must be an object of \"METHOD /path\" entries");
    for (const auto& entry : document["answers"].GetObject()) {
        const std::string name = entry.name.GetString();
        // Built apart from the map, so a refused answer leaves the entry of an earlier file as it
        // was.
        Entry read;
        read.chosen = chosen;
        if (entry.value.IsArray()) {
            for (const auto& answer : entry.value.GetArray())
                read.answers.push_back(readAnswer(answer, fixtures, file, name));
        } else {
            read.answers.push_back(readAnswer(entry.value, fixtures, file, name));
        }
        // The lookups index with answers.size() - 1, which would wrap around for an empty list, so
        // no such entry may reach the map.
        if (read.answers.empty()) refuseEntry(file, name, "no answer");
        m_entries[entry.name.GetString()] = std::move(read);
    }
}

bool GameServerAnswers::nextExact(const std::string& method, const std::string& path, FixtureAnswer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(method + " " + path);
    if (found == m_entries.end()) return false;
    Entry& entry = found->second;
    // With two answers, served counts 0, 1 and 2 give indexes 0, 1 and 1: the last answer repeats.
    answer = entry.answers[std::min(entry.served, entry.answers.size() - 1)];
    ++entry.served;
    return true;
}

bool GameServerAnswers::next(const std::string& method, const std::string& path, FixtureAnswer& answer) {
    return nextMatching(method, path, false, answer);
}

bool GameServerAnswers::nextChosen(const std::string& method, const std::string& path, FixtureAnswer& answer) {
    return nextMatching(method, path, true, answer);
}

bool GameServerAnswers::nextMatching(const std::string& method, const std::string& path, bool chosenOnly,
                                     FixtureAnswer& answer) {
    const std::string request = method + " " + path;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A key equal to the request is taken at once; patterns are tried when there is none.
    auto found = m_entries.find(request);
    if (found == m_entries.end()) {
        // The longest pattern wins, so "GET /user/history" can stand beside "GET /user/*".
        std::size_t best = 0;
        // Two patterns of equal length that match the same request would be the same text, and map
        // keys are unique, so no tie can arise. With no match, found stays at end().
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (matches(it->first, request) && it->first.size() > best) {
                best = it->first.size();
                found = it;
            }
        }
    }
    // The chosen flag is read from the entry that won the search. Returning here leaves answer and
    // the served count untouched.
    if (found == m_entries.end() || (chosenOnly && !found->second.chosen)) return false;
    Entry& entry = found->second;
    answer = entry.answers[std::min(entry.served, entry.answers.size() - 1)];
    ++entry.served;
    return true;
}

}  // namespace gameserver
