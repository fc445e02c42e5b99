#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node/Node.h"

namespace anim {

// A sprite-animation file: {"frames": 12, "fps": 30, "images": ["a.png", ...]}. One play lasts frames / fps
// seconds at playback step 1.
struct AnimationData {
    std::string file;
    int frames = 0;
    float fps = 0.0f;
    std::vector<std::string> images;
    float playDuration() const { return fps > 0.0f ? static_cast<float>(frames) / fps : 0.0f; }
};

// The images an animation draws, resolved against the image directory given at creation.
struct ImageList {
    std::vector<std::string> paths;
};

// Plays a sprite animation while it is in the running scene. With a loop count L above 0 it stops on its last
// frame after L plays; with 0 it loops endlessly. An empty player plays nothing and reports its single loop
// as already finished, so whoever waits for its end is not kept waiting.
class SpriteAnimationPlayer : public engine::Node {
public:
    // Null when the file cannot be read or is not an animation. The image list and the data go to the caller,
    // who keeps them at least as long as the player.
    static SpriteAnimationPlayer* createFromFile(const std::string& file, const std::string& imageDirectory,
                                                 std::unique_ptr<ImageList>* images,
                                                 std::unique_ptr<AnimationData>* data);
    static SpriteAnimationPlayer* createEmpty();
    static bool parse(const std::string& json, AnimationData& data);

    bool isEmpty() const { return m_duration <= 0.0f; }
    const std::string& getFile() const { return m_file; }
    // 0: endless.
    void setLoopCount(int count) { m_loopCount = count < 0 ? 0 : count; }
    int getLoopCount() const { return m_loopCount; }
    int getCompletedPlays() const { return m_completedPlays; }
    bool isLoopFinished() const { return m_loopCount > 0 && m_completedPlays >= m_loopCount; }
    // Speed factor.
    void setPlaybackStep(float step) { m_step = step; }
    float getPlaybackStep() const { return m_step; }
    void play();
    void stop() { m_playing = false; }
    bool isPlaying() const { return m_playing; }
    // Seconds into the current play.
    float getPlayTime() const { return m_time; }
    int getCurrentFrame() const;

    // Test hook: the current play completes now.
    void completeCurrentPlay();

    void onEnter() override;
    void update(float dt) override;

protected:
    void fillDrawRecord(engine::DrawRecord& record) const override;

private:
    void finishPlay();

    std::string m_file;
    float m_duration = 0.0f;
    int m_frames = 0;
    int m_loopCount = 1;
    int m_completedPlays = 0;
    float m_step = 1.0f;
    float m_time = 0.0f;
    bool m_playing = false;
};

}  // namespace anim
