#pragma once

#include <string>

#include "core/KXMoviePlayer.h"
#include "core/KXMoviePlayerProtocol.h"
#include "shell/KXUILayer.h"

// The full-screen black layer under the host's movie. It hides the screen behind the movie, keeps every touch
// from it, draws the letterbox bars while shown, and leaves the scene when the movie ends, fails or is tapped
// away (a tap only while skippable); its finish callback then tells the opener.
class KXMovieLayer : public KXUILayer, public KXMoviePlayerProtocol {
public:
    static constexpr int kTouchPriority = -1990;
    static constexpr int kMenuZOrder = 6;
    static constexpr const char* kOpeningMovie = "em_op.mp4";

    static KXMovieLayer* create();

    KXMovieLayer();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void playOpeningMovie();
    // Not used by any screen: the host's player cannot pause, so the pause only marks the intent.
    void playOpeningMovieWithPauseTime(const std::string& file, float seconds);
    void pause();
    // Closes the player; the player then reports the end while it still has this layer as its listener.
    void stop();

    void onStartMovie() override {}
    void onFinishedMovie() override;
    void onTouched() override;
    void onFailed() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    void setSkippable(bool skippable) { m_skippable = skippable; }
    bool isSkippable() const { return m_skippable; }
    KXMoviePlayer& getPlayer() { return m_player; }

private:
    void open(const std::string& file);
    void closeMovieLayer();
    void onEndPlayMovie(engine::Ref* object);
    void pauseAfterDelay(float dt);

    KXMoviePlayer m_player;
    bool m_skippable = true;
};
