#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/KXUILayer.h"

class KXText;
namespace engine {
class LabelTTF;
}  // namespace engine

// Told once the last text of a speech box has been read.
class KXTextDelegate {
public:
    virtual ~KXTextDelegate() = default;
    virtual void showTextEnded(KXText* speechBox) = 0;
};

// The speech box: it shows its texts one by one, a tap turning to the next, and tells its delegate when the last
// one has been read.
class KXText : public KXUILayer {
public:
    static constexpr int kTouchPriority = -1000;
    static constexpr int kWindowTag = 111;

    struct TextSource {
        std::string text;  // a line feed splits it into the box's two lines
        std::string faceName;
        int faceImageId = 0;
        int reserved = 0;
        std::string buttonLabel;
    };

    // Shows the first source at once; null when it cannot be made.
    static KXText* createWithSources(const std::vector<TextSource>& sources);

    KXText() : KXUILayer(-999, kDefaultMenuZOrder) {}

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    void setDelegate(KXTextDelegate* delegate) { m_delegate = delegate; }
    void setLocked(bool locked) { m_locked = locked; }
    void showText();

    engine::LabelTTF* getUpperLabel() const { return m_upper; }
    engine::LabelTTF* getLowerLabel() const { return m_lower; }
    std::size_t getQueuedCount() const { return m_sources.size(); }

private:
    bool initWithSources(const std::vector<TextSource>& sources);

    std::deque<TextSource> m_sources;
    engine::LabelTTF* m_upper = nullptr;
    engine::LabelTTF* m_lower = nullptr;
    KXTextDelegate* m_delegate = nullptr;
    bool m_locked = false;
};
