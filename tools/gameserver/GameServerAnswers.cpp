#include "GameServerAnswers.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gameserver {
namespace {

std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("gameserver: cannot read " + file);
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

FixtureAnswer readAnswer(const rapidjson::Value& value, const std::string& fixtures) {
    if (!value.IsObject()) throw std::runtime_error("gameserver: an answer must be a JSON object");
    FixtureAnswer answer;
    if (value.HasMember("status") && value["status"].IsInt()) answer.status = value["status"].GetInt();
    if (value.HasMember("body")) answer.body = jsonText(value["body"]);
    if (value.HasMember("bodyFile") && value["bodyFile"].IsString()) {
        answer.body = readText(fixtures + "/" + value["bodyFile"].GetString());
    }
    if (value.HasMember("attackInSeconds") && value["attackInSeconds"].IsInt64()) {
        answer.attackInSeconds = value["attackInSeconds"].GetInt64();
    }
    if (value.HasMember("headers") && value["headers"].IsObject()) {
        for (const auto& header : value["headers"].GetObject()) {
            if (header.value.IsString()) answer.headers.emplace_back(header.name.GetString(), header.value.GetString());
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
        throw std::runtime_error("gameserver: " + file + " is no JSON object");
    }
    if (document.HasMember("assetsUpdatedAt") && document["assetsUpdatedAt"].IsInt64()) {
        m_assetsUpdatedAt = document["assetsUpdatedAt"].GetInt64();
    }
    if (document.HasMember("registeredUuids") && document["registeredUuids"].IsArray()) {
        for (const auto& uuid : document["registeredUuids"].GetArray()) {
            if (uuid.IsString()) m_registeredUuids.emplace_back(uuid.GetString());
        }
    }
    if (!document.HasMember("answers") || !document["answers"].IsObject()) return;
    for (const auto& entry : document["answers"].GetObject()) {
        Entry read;
        read.chosen = chosen;
        if (entry.value.IsArray()) {
            for (const auto& answer : entry.value.GetArray()) read.answers.push_back(readAnswer(answer, fixtures));
        } else {
            read.answers.push_back(readAnswer(entry.value, fixtures));
        }
        if (read.answers.empty())
            throw std::runtime_error("gameserver: no answer for " + std::string(entry.name.GetString()));
        m_entries[entry.name.GetString()] = std::move(read);
    }
}

bool GameServerAnswers::nextExact(const std::string& method, const std::string& path, FixtureAnswer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(method + " " + path);
    if (found == m_entries.end()) return false;
    Entry& entry = found->second;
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
    auto found = m_entries.find(request);
    if (found == m_entries.end()) {
        // The longest pattern wins, so "GET /user/history" can stand beside "GET /user/*".
        std::size_t best = 0;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (matches(it->first, request) && it->first.size() > best) {
                best = it->first.size();
                found = it;
            }
        }
    }
    if (found == m_entries.end() || (chosenOnly && !found->second.chosen)) return false;
    Entry& entry = found->second;
    answer = entry.answers[std::min(entry.served, entry.answers.size() - 1)];
    ++entry.served;
    return true;
}

}  // namespace gameserver
