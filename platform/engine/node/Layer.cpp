/*
 * Ties a node's touch registration to its time on stage and computes the corner colours of filled
 * and shaded layers. Touch settings change in three steps: take the layer off the registry, store
 * the new value, and register again if it is running; m_registered remembers whether there is
 * anything to take off. For the colour layers, the setters of colour, opacity and size end in the
 * virtual updateColor(), which refills m_squareColors, and fillDrawRecord() copies those into the
 * record's quad.
 */
#include "engine/node/Layer.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/node/DrawLog.h"

namespace engine {

// --- Layer ---

Layer* Layer::create() {
    return createWithInit<Layer>();
}

// The position places the lower left corner of the layer, while scale and rotation still work
// about its middle, because the anchor stays at (0.5, 0.5).
Layer::Layer() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter() {
    // isRunning() turns true only inside Node::onEnter(), so registerIfRunning() would do nothing
    // here. Registering first also puts this layer on the registry before its child layers enter.
    if (m_touchEnabled) registerForTouches();
    Node::onEnter();
}

void Layer::onExit() {
    unregisterIfRegistered();
    Node::onExit();
}

void Layer::registerForTouches() {
    registerWithTouchDispatcher();
    // Set here and not in the virtual method, so a layer whose override registers in its own way,
    // or not at all, is still taken through the removal on exit.
    m_registered = true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDelegateRegistry* registry = TouchDelegateRegistry::current();
    if (m_touchMode == TouchMode::OneByOne) {
        registry->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    } else {
        registry->addStandardDelegate(this, m_touchPriority);
    }
}

void Layer::unregisterWithTouchDispatcher() {
    TouchDelegateRegistry::current()->removeDelegate(this);
}

void Layer::registerIfRunning() {
    if (m_touchEnabled && isRunning()) registerForTouches();
}

// The override's own removal runs first; whatever it did, the layer is off the registry afterwards.
void Layer::unregisterIfRegistered() {
    if (!m_registered) return;
    // Cleared before the virtual call, so an override that ends up here again returns at the check
    // above.
    m_registered = false;
    unregisterWithTouchDispatcher();
    TouchDelegateRegistry* registry = TouchDelegateRegistry::current();
    if (registry->isRegistered(this)) registry->removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    unregisterIfRegistered();
    m_touchEnabled = enabled;
    registerIfRunning();
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == m_touchMode) return;
    unregisterIfRegistered();
    m_touchMode = mode;
    registerIfRunning();
}

void Layer::setTouchPriority(int priority) {
    if (priority == m_touchPriority) return;
    // Unlike the other setters this one looks at m_registered, not at the running state: without a
    // registration the new value is just stored for the next one.
    m_touchPriority = priority;
    if (!m_registered) return;
    unregisterIfRegistered();
    registerForTouches();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == m_swallowsTouches) return;
    unregisterIfRegistered();
    m_swallowsTouches = swallows;
    registerIfRunning();
}

// --- LayerColor ---

LayerColor* LayerColor::create() {
    return createWithInit<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) return static_cast<LayerColor*>(layer->autorelease());
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) return static_cast<LayerColor*>(layer->autorelease());
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size window = Director::getInstance()->getWinSize();
    return initWithColor(color, window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The Node versions are called on purpose: they skip updateColor(), which then runs once, from
    // setContentSize(), when colour and opacity are both in place.
    Node::setColor(color.rgb());
    Node::setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::setColor(const Color3B& color) {
    Node::setColor(color);
    updateColor();
}

void LayerColor::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    updateColor();
}

void LayerColor::setContentSize(const Size& size) {
    Layer::setContentSize(size);
    updateColor();
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::updateColor() {
    Color4F color(getColor(), getOpacity() / 255.0f);
    for (Color4F& corner : m_squareColors) corner = color;
}

// Corner positions are in the layer's own space; the record's world transform is kept apart. The
// corner order, lower left, lower right, upper left, upper right, has to match that of
// m_squareColors.
void LayerColor::fillDrawRecord(DrawRecord& record) const {
    Layer::fillDrawRecord(record);
    const Size& size = getContentSize();
    record.hasQuad = true;
    V3F_C4B_T2F* corners[4] = {&record.quad.bl, &record.quad.br, &record.quad.tl, &record.quad.tr};
    const Point positions[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    for (int i = 0; i < 4; ++i) {
        corners[i]->vertices = Vertex3F{positions[i].x, positions[i].y, 0.0f};
        corners[i]->colors = m_squareColors[i].toColor4B();
    }
}

// --- LayerGradient ---

LayerGradient* LayerGradient::create() {
    return createWithInit<LayerGradient>();
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Point(0.0f, -1.0f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Point& vector) {
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, vector)) return static_cast<LayerGradient*>(layer->autorelease());
    delete layer;
    return nullptr;
}

bool LayerGradient::init() {
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Point(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Point& vector) {
    // These fields must be set before the base call, whose setContentSize() runs updateColor() and
    // reads them. The start alpha goes to m_startOpacity and the node's opacity becomes 255, so a
    // later setOpacity() fades both ends together.
    m_endColor = end.rgb();
    m_startOpacity = start.a;
    m_endOpacity = end.a;
    m_vector = vector;
    return LayerColor::initWithColor(Color4B(start.rgb(), 255));
}

void LayerGradient::setStartColor(const Color3B& color) {
    // The start colour is the node's own colour, so setColor() and setStartColor() do the same
    // thing, including the update of the corners.
    setColor(color);
}

void LayerGradient::setEndColor(const Color3B& color) {
    m_endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    m_startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    m_endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Point& vector) {
    m_vector = vector;
    updateColor();
}

// Each corner p of the square [-1, 1]^2 takes the start colour in proportion to how far it lies against the
// direction: (c - p.u) / 2c with c = sqrt(2). The direction is scaled so that its largest reach is c, which
// puts the pure colours on the edges for axis directions.
void LayerGradient::updateColor() {
    float length = m_vector.length();
    // A zero vector has no direction to normalise; the corners keep the colours they had.
    if (length == 0.0f) return;
    const float c = std::sqrt(2.0f);
    Point u(m_vector.x / length, m_vector.y / length);
    // For (0, -1) compress is 1 and u becomes (0, -1.414): the upper corners get s = 1, pure
    // start, and the lower ones s = 0, pure end. For (1, 1) u becomes (0.707, 0.707): the lower
    // left corner gets 1, the upper right 0, and the other two 0.5.
    float compress = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
    u = u * (compress * c);
    float layerOpacity = getOpacity() / 255.0f;
    // The alphas multiply: a start opacity of 128 on a layer of opacity 128 gives about 0.25.
    Color4F start(getColor(), m_startOpacity / 255.0f * layerOpacity);
    Color4F end(m_endColor, m_endOpacity / 255.0f * layerOpacity);
    const Point corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        float s = (c - (corners[i].x * u.x + corners[i].y * u.y)) / (2.0f * c);
        m_squareColors[i] = Color4F(end.r + (start.r - end.r) * s, end.g + (start.g - end.g) * s,
                                    end.b + (start.b - end.b) * s, end.a + (start.a - end.a) * s);
    }
}

}  // namespace engine
