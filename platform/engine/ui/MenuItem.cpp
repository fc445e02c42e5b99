/*
 * Implements menu entries that show their state through child nodes and report activation to a
 * target's selector. A menu calls selected() and unselected() as the finger moves, then activate()
 * on release; subclasses that draw a press call the base to store the flag first and then refresh
 * what is shown. Sprite and label items keep plain pointers to their children, while the toggle
 * retains its sub-items, because only the current one is attached. Touches are tested against the
 * content size, which the items take from the nodes they display.
 */
#include "engine/ui/MenuItem.h"

#include "engine/node/Sprite.h"

namespace engine {

namespace {
constexpr int kNormalImageTag = 1;
constexpr int kSelectedImageTag = 2;
constexpr int kDisabledImageTag = 3;
// The toggle's current sub-item is attached under this tag, so showSelected() can find the old one
// after m_selectedIndex has already moved on.
constexpr int kToggleShownTag = 0x7fff;
}  // namespace

MenuItem* MenuItem::create() {
    return createWithInit<MenuItem>();
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    if (!item->initWithTarget(target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setTarget(target, selector);
    m_enabled = true;
    m_selected = false;
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    m_target = target;
    m_selector = selector;
}

void MenuItem::activate() {
    if (!m_enabled || !m_target || !m_selector) return;
    // The handler may remove this item, its menu or the whole screen.
    retain();
    // The target is held too, because the handler may free it. The local pointer matters: the
    // handler may also call setTarget() on this item, and the release must reach the object that
    // was retained.
    Ref* target = m_target;
    target->retain();
    (target->*m_selector)(this);
    target->release();
    release();
}

bool MenuItem::containsWorldPoint(const Point& worldPoint) const {
    const Point local = convertToNodeSpace(worldPoint);
    return Rect(Point::ZERO, getContentSize()).containsPoint(local);
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemSprite::~MenuItemSprite() = default;

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    // Each setter accepts null and recomputes visibility, so the item is consistent after every
    // step whichever images are given.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the child behind one image field; the slot is a reference, so the caller's member is
// updated here. The same node returns early, because removing it could free it before it is added
// again. Null just empties the slot. A new image is anchored at the item's origin, so it starts at
// the same corner as the content rect.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Point::ZERO);
        image->setPosition(Point::ZERO);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normalImage, image, kNormalImageTag);
    // Only the normal image sets the size. Clearing it keeps the previous size, and with it the
    // touch area.
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, kSelectedImageTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabledImage, image, kDisabledImageTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    // While disabled, the selected flag has no influence on which image shows, so the refresh can
    // wait for setEnabled().
    if (isEnabled()) updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (isEnabled()) updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Starts from the normal image and replaces it only when the state has an image of its own. For
// example, an enabled, selected item without a selected image keeps the normal one visible and
// hides the disabled one. With no normal image and no match, shown stays null and every image is
// hidden.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = m_normalImage;
    if (!isEnabled() && m_disabledImage) {
        shown = m_disabledImage;
    } else if (isEnabled() && isSelected() && m_selectedImage) {
        shown = m_selectedImage;
    }
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    // Hidden images are tinted as well, so a later state change does not bring up a different
    // colour.
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image) image->setColor(color);
    }
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image) image->setOpacity(opacity);
    }
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create() {
    return createWithInit<MenuItemImage>();
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemImage();
    if (!item->initWithNormalImage(normalFile, selectedFile, disabledFile, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, Ref* target, SEL_MenuHandler selector) {
    // An empty name gives null without a load attempt, which is how an optional image is left out.
    auto spriteOf = [](const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); };
    Sprite* normal = spriteOf(normalFile);
    // Without a normal sprite the && stops before the item is initialised, and create() then
    // deletes it and returns null.
    return normal && initWithNormalSprite(normal, spriteOf(selectedFile), spriteOf(disabledFile), target, selector);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A frame is wrapped in a new sprite each time, which replaces the current image node; a null
    // frame clears the image.
    setNormalImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

// --- MenuItemLabel ---

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemLabel::~MenuItemLabel() = default;

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Setting the current label again must do nothing, since removeChild() could free it before
    // addChild() takes it back.
    if (m_label == label) return;
    if (m_label) removeChild(m_label, true);
    m_label = label;
    if (!label) return;
    addChild(label);
    label->setAnchorPoint(Point::ZERO);
    label->setPosition(Point::ZERO);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setColor(const Color3B& color) {
    // Remembered even while disabled, when the label keeps its disabled tint, so that
    // setEnabled(true) can apply it later.
    m_colorWhenEnabled = color;
    MenuItem::setColor(color);
    if (m_label && isEnabled()) m_label->setColor(color);
}

void MenuItemLabel::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    if (m_label) m_label->setOpacity(opacity);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Repeating the current state must not recolour the label: its own colour would give way to
    // m_colorWhenEnabled, which is white until setColor() is called.
    if (enabled == isEnabled()) return;
    MenuItem::setEnabled(enabled);
    if (m_label) m_label->setColor(enabled ? m_colorWhenEnabled : m_disabledColor);
}

// --- MenuItemToggle ---

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemToggle();
    if (!item->initWithItems(items, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : m_subItems) item->release();
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, Ref* target, SEL_MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    for (MenuItem* item : items) addSubItem(item);
    m_selectedIndex = 0;
    // An empty list is accepted: there is no item to show, and the toggle stays blank until
    // addSubItem() supplies one.
    showSelected();
    return true;
}

// Null is skipped, so indices count real items only. The first item is shown at once because index
// 0 is then current; later ones stay detached, alive through the reference taken here, until their
// index is selected.
void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    item->retain();
    m_subItems.push_back(item);
    if (m_subItems.size() == 1) showSelected();
}

// Null only for an empty toggle: setSelectedIndex() rejects indices out of range and sub-items are
// not removed before destruction.
MenuItem* MenuItemToggle::selectedItem() const {
    return m_selectedIndex < m_subItems.size() ? m_subItems[m_selectedIndex] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= m_subItems.size()) return;
    m_selectedIndex = index;
    showSelected();
}

void MenuItemToggle::showSelected() {
    // The outgoing item survives its removal through the reference in m_subItems and can be
    // attached again later.
    if (Node* shown = getChildByTag(kToggleShownTag)) removeChild(shown, false);
    MenuItem* item = selectedItem();
    if (!item) return;
    addChild(item, 0, kToggleShownTag);
    item->setAnchorPoint(Point::ZERO);
    item->setPosition(Point::ZERO);
    // The toggle takes the size of the item it shows, so its touch area can change with every
    // step.
    setContentSize(item->getContentSize());
}

// The index moves before the selector is called, so the handler reads the new choice. With three
// sub-items and index 2, (2 + 1) % 3 wraps to 0; the empty test prevents a modulo by zero. A
// toggle without a target still steps, because the base class checks for one only afterwards.
void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    if (!m_subItems.empty()) setSelectedIndex((m_selectedIndex + 1) % m_subItems.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // The menu tests only its own children, so the shown sub-item learns of the press through the
    // toggle.
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    // The menu calls this before activate(), so it reaches the sub-item that was pressed, not the
    // one shown next.
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Detached sub-items are included, so whichever is shown next already has the right state.
    for (MenuItem* item : m_subItems) item->setEnabled(enabled);
}

}  // namespace engine
