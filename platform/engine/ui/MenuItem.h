#pragma once

#include <string>
#include <vector>

#include "engine/base/Selectors.h"
#include "engine/node/Node.h"

namespace engine {

// A pressable entry of a menu. The menu selects it while a finger is on it and activates it on release;
// activation calls the target's selector with the item.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    bool init() override { return initWithTarget(nullptr, nullptr); }
    virtual bool initWithTarget(Ref* target, SEL_MenuHandler selector);

    // The target is not retained (it is normally the item's own screen).
    void setTarget(Ref* target, SEL_MenuHandler selector);
    Ref* getTarget() const { return m_target; }
    SEL_MenuHandler getSelector() const { return m_selector; }

    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool isEnabled() const { return m_enabled; }
    // The rect a touch must hit, in the parent's space.
    Rect rect() const { return boundingBox(); }
    // Whether a point given in world space lies on the item, in the item's own space (edges included), so its
    // scale and rotation count.
    bool containsWorldPoint(const Point& worldPoint) const;

private:
    Ref* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    bool m_selected = false;
    bool m_enabled = true;
};

// An item shown by image nodes (any node): normal, selected and disabled. Its content size is the normal
// image's. updateImagesVisibility() chooses which image shows; subclasses may change that rule.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Ref* target = nullptr,
                                  SEL_MenuHandler selector = nullptr);
    ~MenuItemSprite() override;
    bool init() override { return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr); }
    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                      SEL_MenuHandler selector);

    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normalImage; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

protected:
    // Normal when enabled and not selected, selected while selected (normal when there is no selected
    // image), disabled when disabled (normal when there is none).
    virtual void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image, int tag);

    Node* m_normalImage = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
};

class SpriteFrame;

// A sprite item made from image files (or frames); without images at creation, they are set later.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    // Null when the normal image does not load; a selected or disabled file that does not load is left out.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile = std::string(), Ref* target = nullptr,
                                 SEL_MenuHandler selector = nullptr);
    bool initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                             const std::string& disabledFile, Ref* target, SEL_MenuHandler selector);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

// An item showing a label node, tinted with its colour, or the disabled colour when disabled. It has no
// selection effect of its own.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Ref* target = nullptr, SEL_MenuHandler selector = nullptr);
    ~MenuItemLabel() override;
    bool initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector);

    void setLabel(Node* label);
    Node* getLabel() const { return m_label; }
    void setDisabledColor(const Color3B& color) { m_disabledColor = color; }
    const Color3B& getDisabledColor() const { return m_disabledColor; }
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void setEnabled(bool enabled) override;

private:
    Node* m_label = nullptr;
    Color3B m_colorWhenEnabled = Color3B::WHITE;
    Color3B m_disabledColor{126, 126, 126};
};

// An item that cycles through sub-items; activation shows the next one (wrapping), then calls the selector.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Ref* target = nullptr,
                                  SEL_MenuHandler selector = nullptr);
    ~MenuItemToggle() override;
    bool initWithItems(const std::vector<MenuItem*>& items, Ref* target, SEL_MenuHandler selector);

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return m_subItems; }
    // Out-of-range indices are ignored.
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return m_selectedIndex; }
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void showSelected();

    std::vector<MenuItem*> m_subItems;  // retained
    unsigned int m_selectedIndex = 0;
};

}  // namespace engine
