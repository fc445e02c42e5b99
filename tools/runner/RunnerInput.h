#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "RunnerFollow.h"
#include "RunnerOptions.h"

namespace engine {
class Node;
}

namespace runner {

// A tap through the host's touch entries, as a phone's finger gives it: down, then up at the same place.
void tapScreen(float x, float y);
// Where the centre of the node is in the touch entries' coordinates (origin top left).
void screenCentreOf(const engine::Node& node, float& x, float& y);
// The back key through the host's entry on env.
void pressBackKey(JNIEnv* env);

// The scripted finger: taps at the game times of the script, and one tap on the title as soon as it takes
// touches, and taps on the home screen's buttons by their roles. Each tap goes through the host's touch entries as a
// phone's would: down, then up at the same place.
class ScriptedInput {
public:
    // The back key goes through the host's entry on env.
    ScriptedInput(const RunnerOptions& options, JNIEnv* env);

    // Call after every frame with the game seconds since the first one.
    void afterFrame(double seconds);

    // The title layer of the running scene when it takes touches, else null.
    static const engine::Node* readyTitle();

private:
    // Taps the centre of the home screen's button with the tag, where it is on the screen now.
    void tapHomeButton(int tag) const;

    // Types into the text field being edited, if there is one.
    void typeIntoOpenField() const;

    std::vector<ScriptedTap> m_pending;  // in time order
    std::string m_typed;
    bool m_following;
    TutorialFollower m_follower;
    bool m_waitingForTitle;
    float m_width;
    float m_height;
    JNIEnv* m_env;
};

}  // namespace runner
