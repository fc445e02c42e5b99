/*
 * Builds a player from a JSON animation file and runs its clock. createFromFile() checks the file,
 * gives the image list and the data to the caller, and keeps the file name, frame count and
 * duration in the player. While playing, update() adds scaled time and calls finishPlay() for each
 * full duration, which wraps the time for the next play or rests on the end. A duration of 0 marks
 * an empty player, whose time stands still.
 */
#include "anim/SpriteAnimationPlayer.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "engine/file/FileUtils.h"
#include "engine/node/DrawLog.h"

namespace anim {

bool SpriteAnimationPlayer::parse(const std::string& json, AnimationData& data) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    auto frames = document.FindMember("frames");
    auto fps = document.FindMember("fps");
    if (frames == document.MemberEnd() || !frames->value.IsInt() || frames->value.GetInt() <= 0) return false;
    // Frames and fps must both be above 0: fps is a divisor, and a duration of 0 would mark the
    // player as empty.
    if (fps == document.MemberEnd() || !fps->value.IsNumber() || fps->value.GetFloat() <= 0.0f) return false;
    data.frames = frames->value.GetInt();
    data.fps = fps->value.GetFloat();
    data.images.clear();
    // The list is optional: without the key the parse succeeds with no images, but one entry that
    // is not a string fails it.
    if (auto images = document.FindMember("images"); images != document.MemberEnd()) {
        if (!images->value.IsArray()) return false;
        for (const auto& image : images->value.GetArray()) {
            if (!image.IsString()) return false;
            data.images.emplace_back(image.GetString());
        }
    }
    return true;
}

SpriteAnimationPlayer* SpriteAnimationPlayer::createFromFile(const std::string& file, const std::string& imageDirectory,
                                                             std::unique_ptr<ImageList>* images,
                                                             std::unique_ptr<AnimationData>* data) {
    std::string text;
    auto parsed = std::make_unique<AnimationData>();
    if (!engine::FileUtils::getInstance()->readFile(file, text) || !parse(text, *parsed)) return nullptr;
    parsed->file = file;
    SpriteAnimationPlayer* player = createEmpty();
    player->m_file = file;
    player->m_frames = parsed->frames;
    player->m_duration = parsed->playDuration();
    // Undoes the 1 set by createEmpty(), with which the default loop count of 1 would read as
    // finished before the first play.
    player->m_completedPlays = 0;
    player->m_playing = true;
    auto list = std::make_unique<ImageList>();
    for (const std::string& image : parsed->images) {
        list->paths.push_back(imageDirectory.empty() ? image : imageDirectory + "/" + image);
    }
    if (images) *images = std::move(list);
    if (data) *data = std::move(parsed);
    return player;
}

SpriteAnimationPlayer* SpriteAnimationPlayer::createEmpty() {
    auto* player = engine::createWithInit<SpriteAnimationPlayer>();
    player->m_completedPlays = 1;  // its single loop counts as done from the start
    return player;
}

void SpriteAnimationPlayer::onEnter() {
    engine::Node::onEnter();
    scheduleEngineWork(schedule_selector(SpriteAnimationPlayer::update));
}

void SpriteAnimationPlayer::play() {
    if (isEmpty()) return;
    if (isLoopFinished()) m_completedPlays = 0;
    m_playing = true;
}

int SpriteAnimationPlayer::getCurrentFrame() const {
    if (isEmpty()) return 0;
    // With 12 frames over 0.4 s, 0.11 s gives 3.3, so frame 3. At rest on 0.4 s this gives 12,
    // which the next line lowers to 11.
    const int frame = static_cast<int>(m_time / m_duration * static_cast<float>(m_frames));
    return frame < m_frames ? frame : m_frames - 1;
}

void SpriteAnimationPlayer::update(float dt) {
    if (!m_playing || isEmpty() || m_step <= 0.0f) return;
    // One long frame can finish several plays: looping endlessly over 0.4 s, a frame of 1.0 s
    // counts two and leaves 0.2 s.
    m_time += dt * m_step;
    while (m_playing && m_time >= m_duration) finishPlay();
}

void SpriteAnimationPlayer::finishPlay() {
    ++m_completedPlays;
    if (isLoopFinished()) {
        m_time = m_duration;  // rests on its last frame
        m_playing = false;
    } else {
        m_time -= m_duration;
    }
}

void SpriteAnimationPlayer::completeCurrentPlay() {
    if (!m_playing || isEmpty()) return;
    // Jumping to the end first makes the subtraction in finishPlay() land on 0 when more plays
    // follow.
    m_time = m_duration;
    finishPlay();
}

void SpriteAnimationPlayer::fillDrawRecord(engine::DrawRecord& record) const {
    engine::Node::fillDrawRecord(record);
    char line[256];
    std::snprintf(line, sizeof line, "animation %s time %.3f loop %d completed %d", m_file.c_str(), m_time, m_loopCount,
                  m_completedPlays);
    record.calls.push_back(line);
}

}  // namespace anim
