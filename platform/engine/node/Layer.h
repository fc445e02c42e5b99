#pragma once

#include "engine/base/Color.h"
#include "engine/node/Node.h"
#include "engine/node/TouchDelegate.h"

namespace engine {

enum class TouchMode { OneByOne, AllAtOnce };

// A window-sized node that can take touches. With touches enabled it registers with the touch dispatcher while
// it is running: by default one touch at a time, swallowing the touches it claims, at priority 0. Subclasses
// that must not swallow override registerWithTouchDispatcher() or answer false in onTouchBegan().
class Layer : public Node, public TouchDelegate {
public:
    static Layer* create();
    Layer();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // Registering and unregistering happen at once when the layer is running.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    // A change while registered registers again at the new priority.
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // True between a registration and its removal (also when no dispatcher is installed).
    bool isRegisteredForTouches() const { return m_registered; }

    // The layer calls these itself when it enters, leaves or changes its touch settings. An override may
    // register any way it likes (at its own priority, without swallowing, for all touches at once): the
    // layer still counts itself registered, and leaving the scene always takes it off the dispatcher, so a
    // layer that left never hears touches again and is not kept alive by the dispatcher.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

private:
    void registerForTouches();
    void registerIfRunning();
    void unregisterIfRegistered();

    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::OneByOne;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    bool m_registered = false;
};

// A layer filled with one colour. Its four corner colours (floats 0-1, left-bottom, right-bottom, left-top,
// right-top) are what it would draw; subclasses may write them in their own updateColor().
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void setContentSize(const Size& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    void setBlendFunc(const BlendFunc& blendFunc) { m_blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    const Color4F* getSquareColors() const { return m_squareColors; }

protected:
    virtual void updateColor();
    void fillDrawRecord(DrawRecord& record) const override;

    Color4F m_squareColors[4];
    BlendFunc m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

// A colour layer shading from a start colour to an end colour along a direction (default (0, -1): start at
// the top). The interpolation is compressed so that an axis direction gives the pure colours at the edges.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Point& vector);
    bool init() override;
    using LayerColor::initWithColor;
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Point& vector);

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return getColor(); }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return m_endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return m_startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return m_endOpacity; }
    void setVector(const Point& vector);
    const Point& getVector() const { return m_vector; }

protected:
    void updateColor() override;

private:
    Color3B m_endColor;
    uint8_t m_startOpacity = 255;
    uint8_t m_endOpacity = 255;
    Point m_vector{0.0f, -1.0f};
};

}  // namespace engine
