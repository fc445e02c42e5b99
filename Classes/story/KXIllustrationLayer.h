#pragma once

#include <deque>
#include <string>

#include "shell/KXUILayer.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// A popup of how-to pictures shown one after another, with or without a title and a caption each; the next
// button turns to the next picture and the popup quits after the last.
class KXIllustrationLayer : public KXUILayer {
public:
    static constexpr int kNextTag = 1;

    struct Data {
        std::string image;
        std::string title;
        std::string text;
    };

    static KXIllustrationLayer* create(int touchPriority);

    explicit KXIllustrationLayer(int touchPriority) : KXUILayer(touchPriority, kDefaultMenuZOrder) {}
    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // Slides are queued before the popup starts.
    void addIllustData(const std::string& image, const std::string& title, const std::string& text);
    void start(bool captioned);
    void nextIllust();

    engine::Sprite* getBase() const { return m_base; }
    engine::Sprite* getPicture() const { return m_picture; }
    engine::LabelTTF* getTitle() const { return m_title; }
    engine::LabelTTF* getText() const { return m_text; }
    std::size_t getQueuedCount() const { return m_slides.size(); }

private:
    void onNext(engine::Ref* sender);

    engine::Sprite* m_base = nullptr;
    engine::Sprite* m_picture = nullptr;
    engine::LabelTTF* m_title = nullptr;
    engine::LabelTTF* m_text = nullptr;
    std::deque<Data> m_slides;
    bool m_captioned = false;
};
