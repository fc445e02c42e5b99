#pragma once

#include <jni.h>

#include <string>

namespace runner {

// A matched battle played from the home screen on the player's road, every step a tap through the host's touch
// entries: what the home shows after loading is closed by the back key, the attack button opens the world map,
// its player-versus-player panel slides out and its attack button starts the match; then taps on the palette and
// on the field drop the army along the camp's edge with the camera on the drop point, a picture is taken once the
// battle is under way (something destroyed), and once the result card shows, a second picture is taken and the
// result document the screen sent is written beside the writable directory's files.
class RunnerBattle {
public:
    // picture: the battle picture's file, empty for none; the result card's gets resultPictureOf(picture).
    // The back key goes through the host's entry on env.
    RunnerBattle(int width, int height, std::string picture, std::string writable, JNIEnv* env)
        : m_width(width),
          m_height(height),
          m_picture(std::move(picture)),
          m_writable(std::move(writable)),
          m_env(env) {}

    void afterFrame(double seconds);
    bool isDone() const { return m_step == Step::Done; }
    // False when a picture asked for could not be written (or the battle ended before its time).
    bool picturesWritten() const { return m_picture.empty() || m_picturesWritten == 2; }

    // "frame.png" -> "frame-result.png".
    static std::string resultPictureOf(const std::string& picture);

private:
    enum class Step { WaitHome, OpenMap, OpenPanel, WaitScreen, Dropping, WaitResult, ResultCard, Done };

    void openMap(double seconds);
    void openPanel(double seconds);
    void dropNext(double seconds);
    void takePicture(const std::string& file, const char* what);
    void writeResultDocument(const std::string& document) const;

    int m_width;
    int m_height;
    std::string m_picture;
    std::string m_writable;
    JNIEnv* m_env;
    Step m_step = Step::WaitHome;
    int m_taps = 0;
    double m_nextTap = 0.0;
    double m_latestPictureAt = -1.0;  // the battle picture is taken by then even if nothing is destroyed yet
    bool m_battlePictureTaken = false;
    double m_resultPictureAt = 0.0;
    int m_picturesWritten = 0;
};

}  // namespace runner
