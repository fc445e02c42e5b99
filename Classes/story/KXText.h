#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/KXUILayer.h"

class KXText;
namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// Told once the last text of a speech box has been read.
class KXTextDelegate {
public:
    virtual ~KXTextDelegate() = default;
    virtual void showTextEnded(KXText* speechBox) = 0;
};

// The tutorials' speech box: the heroine's face over a window showing texts one by one, a tap turning to the
// next; it tells its delegate once the last one has been read, and the delegate removes it.
class KXText : public KXUILayer {
public:
    static constexpr int kTouchPriority = -1000;
    static constexpr int kWindowTag = 111;

    struct TextSource {
        std::string text;  // a line feed splits it into the box's two lines
        std::string faceName;
        int faceImageId = 0;  // the tutorial's picture of the speaker
        int reserved = 0;
        std::string buttonLabel;
    };

    // Shows the first source at once; null when it cannot be made.
    static KXText* createWithSources(const std::vector<TextSource>& sources);
    // A face for a picture id: a unit's picture for 1..13, surprised for 99, smiling otherwise.
    static std::string getImageById(int imageId);

    KXText() : KXUILayer(-999, kDefaultMenuZOrder) {}

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    void setDelegate(KXTextDelegate* delegate) { m_delegate = delegate; }
    void setLocked(bool locked) { m_locked = locked; }
    void setSpeakerName(const std::string& name);
    // The next queued text, or the delegate told when none is left.
    void showText();
    // Fades the box out and takes it off its parent.
    void remove();

    engine::LabelTTF* getUpperLabel() const { return m_upper; }
    engine::LabelTTF* getLowerLabel() const { return m_lower; }
    engine::LabelTTF* getSpeakerLabel() const { return m_speaker; }
    engine::Sprite* getFace() const { return m_face; }
    std::size_t getQueuedCount() const { return m_sources.size(); }

private:
    bool initWithSources(const std::vector<TextSource>& sources);
    float visibleBottom() const;

    std::deque<TextSource> m_sources;
    engine::Sprite* m_window = nullptr;
    engine::LabelTTF* m_upper = nullptr;
    engine::LabelTTF* m_lower = nullptr;
    engine::LabelTTF* m_speaker = nullptr;
    engine::Sprite* m_face = nullptr;
    KXTextDelegate* m_delegate = nullptr;
    bool m_locked = false;
    bool m_ended = false;
};
