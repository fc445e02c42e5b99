#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/node/Node.h"

class KXMenu;
class KXSelectBox;

namespace engine {
class LabelTTF;
class Ref;
class Sprite;
}  // namespace engine

class KXSelectBoxDelegate {
public:
    virtual ~KXSelectBoxDelegate() = default;
    // Asked before a number box takes a new value; false keeps the old one.
    virtual bool selectBoxIntValueChanged(KXSelectBox* box, int value);
};

// A minus/plus selector over a range of numbers, a list of texts or a list of pictures. Both ends wrap round.
class KXSelectBox : public engine::Node {
public:
    enum ValueType {
        kValueNumber = 0,
        kValueString = 1,
        kValueImage = 2,
    };

    static constexpr const char* kButtonImage = "to_left.png";
    static constexpr float kFontSize = 32.0f;

    // Null on failure.
    static KXSelectBox* create(ValueType valueType, const engine::Size& size);

    explicit KXSelectBox(ValueType valueType) : m_valueType(valueType) {}
    bool init(const engine::Size& size);

    // Number boxes only. The start is taken when it lies in the range, else the position stays.
    void setRange(int32_t max, int32_t min, int32_t step, int32_t start);
    void addString(const std::string& text);
    void addImage(const std::string& name);
    void setCurrentPos(int32_t position);

    int32_t getIntValue() const;
    // The chosen text or image name; null for a number box or a position outside the list.
    const char* getCString() const;

    void setTouchPrioriy(int priority);
    void setTouchEnable(bool enabled);
    void setDelegate(KXSelectBoxDelegate* delegate) { m_delegate = delegate; }

    void stepDown();
    void stepUp();

    ValueType getValueType() const { return m_valueType; }
    int32_t getIndex() const { return m_index; }
    engine::LabelTTF* getLabel() const { return m_label; }
    engine::Sprite* getImage() const { return m_image; }
    KXMenu* getMenu() const { return m_menu; }

private:
    void onMinus(engine::Ref* sender);
    void onPlus(engine::Ref* sender);
    // Positions of a number box: ceil((max - min) / step) + 1.
    int32_t numberPositions() const;
    void acceptOrRestore(int32_t previous);
    void redraw();

    const ValueType m_valueType;
    int32_t m_index = 0;
    engine::LabelTTF* m_label = nullptr;
    engine::Sprite* m_image = nullptr;
    KXMenu* m_menu = nullptr;
    int32_t m_max = 0;
    int32_t m_min = 0;
    int32_t m_step = 0;
    std::vector<std::string> m_items;
    KXSelectBoxDelegate* m_delegate = nullptr;
};
