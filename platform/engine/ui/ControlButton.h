#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/node/Layer.h"
#include "engine/ui/ControlEvents.h"

namespace engine {

class LabelTTF;
class Scale9Sprite;

enum class ControlState { Normal = 1, Highlighted = 2, Disabled = 4, Selected = 8 };

// A control sends its events (bits of control_event) to the targets registered for them, in registration
// order. It takes touches one at a time, swallowing them.
class Control : public Layer {
public:
    bool init() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    ControlState getState() const;

    // Targets are not retained.
    void addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events);
    void removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events);
    void sendActionsForControlEvents(unsigned int events);

    bool isTouchInside(Touch* touch) const;

protected:
    // Subclasses show the state (titles, backgrounds).
    virtual void needsLayout() {}

private:
    struct Invocation {
        Ref* target;
        SEL_ControlHandler action;
        unsigned int events;
    };
    std::vector<Invocation> m_invocations;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
};

// A button with a title label and a nine-slice background, both per state (a state without its own falls
// back to the normal one). Began inside claims, highlights and sends touch down; moves send drag inside,
// outside, enter and exit; the end sends touch up inside or outside; a cancel sends touch cancel.
class ControlButton : public Control {
public:
    static ControlButton* create(LabelTTF* title, Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    // An empty button that layouts fill.
    static ControlButton* create();
    ~ControlButton() override;
    bool init() override;
    bool initWithTitleAndBackground(LabelTTF* title, Scale9Sprite* background);

    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& color, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;
    void setTitleTTFForState(const std::string& fontName, ControlState state);
    std::string getTitleTTFForState(ControlState state) const;
    void setTitleTTFSizeForState(float size, ControlState state);
    float getTitleTTFSizeForState(ControlState state) const;
    void setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state);
    Scale9Sprite* getBackgroundSpriteForState(ControlState state) const;
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    LabelTTF* getTitleLabel() const { return m_titleLabel; }
    // The background in use now.
    Scale9Sprite* getBackgroundSprite() const { return m_shownBackground; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void needsLayout() override;

private:
    template <typename T>
    static T forState(const std::map<ControlState, T>& values, ControlState state, const T& fallback);

    LabelTTF* m_titleLabel = nullptr;
    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Color3B> m_titleColors;
    std::map<ControlState, std::string> m_titleFonts;
    std::map<ControlState, float> m_titleSizes;
    std::map<ControlState, Scale9Sprite*> m_backgrounds;  // retained
    Scale9Sprite* m_shownBackground = nullptr;
    Size m_preferredSize;
    bool m_tracking = false;
};

}  // namespace engine
