/*
 * Loads named sections with durations and timed events from JSON, then plays one section at a
 * time. create parses the file into m_sections, playSection picks a section by name and rewinds,
 * and update advances the time and tells the listener what has been passed. The playback state is
 * m_current, m_time and m_nextEvent, which playSection resets together, and a listener may call it
 * from inside either callback.
 */
#include "anim/SkeletonPlayer.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"

namespace anim {

// Events are optional, but one malformed entry fails the whole file; sections may then hold the
// entries before it, which create discards.
bool SkeletonPlayer::parse(const std::string& json, std::vector<Section>& sections) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    auto list = document.FindMember("sections");
    if (list == document.MemberEnd() || !list->value.IsArray()) return false;
    sections.clear();
    for (const auto& entry : list->value.GetArray()) {
        if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString() ||
            !entry.HasMember("duration") || !entry["duration"].IsNumber() || entry["duration"].GetFloat() < 0.0f) {
            return false;
        }
        Section section;
        section.name = entry["name"].GetString();
        section.duration = entry["duration"].GetFloat();
        if (entry.HasMember("events")) {
            if (!entry["events"].IsArray()) return false;
            for (const auto& event : entry["events"].GetArray()) {
                if (!event.IsObject() || !event.HasMember("time") || !event["time"].IsNumber() ||
                    !event.HasMember("name") || !event["name"].IsString()) {
                    return false;
                }
                section.events.emplace_back(event["time"].GetFloat(), event["name"].GetString());
            }
            // update stops at the first event still ahead, so times must ascend; events sharing a
            // time keep their file order.
            std::stable_sort(section.events.begin(), section.events.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        sections.push_back(std::move(section));
    }
    return true;
}

SkeletonPlayer* SkeletonPlayer::create(const std::string& file) {
    std::string text;
    std::vector<Section> sections;
    if (!engine::FileUtils::getInstance()->readFile(file, text) || !parse(text, sections)) return nullptr;
    auto* player = engine::createWithInit<SkeletonPlayer>();
    player->m_file = file;
    player->m_sections = std::move(sections);
    return player;
}

const SkeletonPlayer::Section* SkeletonPlayer::find(const std::string& name) const {
    for (const Section& section : m_sections) {
        if (section.name == name) return &section;
    }
    return nullptr;
}

// An unknown name leaves the running section untouched.
bool SkeletonPlayer::playSection(const std::string& name) {
    if (!find(name)) return false;
    m_current = name;
    m_time = 0.0f;
    m_nextEvent = 0;
    return true;
}

void SkeletonPlayer::onEnter() {
    engine::Node::onEnter();
    scheduleEngineWork(schedule_selector(SkeletonPlayer::update));
}

void SkeletonPlayer::update(float dt) {
    const Section* section = find(m_current);
    if (!section) return;
    m_time += dt;
    retain();  // a listener may remove the player
    // The name is tested each round because a listener may have switched section. With events at
    // 1.0 and 2.0, a step from 0.5 to 2.1 fires both.
    while (m_current == section->name && m_nextEvent < section->events.size() &&
           section->events[m_nextEvent].first <= m_time) {
        // The index moves on before the call, so a playSection in the listener keeps its reset to
        // 0.
        const std::string event = section->events[m_nextEvent++].second;
        if (m_listener) m_listener->onTimedEvent(this, event);
    }
    if (m_current == section->name && m_time >= section->duration) {
        const std::string ended = m_current;
        // Cleared before the call, so a section the listener starts there, even the same one, is
        // not wiped afterwards.
        m_current.clear();
        if (m_listener) m_listener->onSectionEnd(this, ended);
    }
    release();
}

void SkeletonPlayer::fillDrawRecord(engine::DrawRecord& record) const {
    engine::Node::fillDrawRecord(record);
    record.calls.push_back("skeleton " + m_file + " section " + m_current);
}

}  // namespace anim
