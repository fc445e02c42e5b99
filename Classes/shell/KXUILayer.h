#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/node/Layer.h"

namespace engine {
class LabelTTF;
class MenuItem;
class MenuItemSprite;
class ProgressTimer;
class Sprite;
class Touch;
}  // namespace engine

class KXMenu;
class KXUILayerManager;

// The base of every panel, popup and main layer. Its default menu takes touches one step ahead of the panel, so
// the panel's own buttons win over whatever the panel does with a touch; the finish callback tells the opener
// once that the panel has left the scene.
class KXUILayer : public engine::Layer {
public:
    static constexpr int kTitleLabelTag = 5;
    static constexpr int kTitleLabelZOrder = 4;
    static constexpr int kDefaultMenuZOrder = 6;
    static constexpr int kQuitMenuTag = 64195184;
    static constexpr int kReturnMenuTag = 64195185;
    static constexpr int kFailedLabelTag = 926;
    static constexpr int kNonBlockLoadingTag = 927;
    // The label of a button made by the helpers, on its normal image (and on the selected image for image buttons).
    static constexpr int kButtonLabelTag = 257;
    static constexpr int kWindowButtonLabelTag = 255;

    static KXUILayer* create(int priority);

    KXUILayer(int priority, int menuZOrder);
    ~KXUILayer() override;

    bool init() override;
    void onExit() override;

    virtual void enableLayer();
    virtual void disableLayer();
    // Pops the panel when it is the top of its stack; else takes it off its parent (it stays in the stack).
    virtual void quitLayer();
    // The back button's action.
    virtual void returnLayer() {}
    // Clears the whole stack when this panel is its top; else nothing.
    virtual void clearLayer();
    // False for panels the back key must leave alone.
    virtual bool isEnableRemoveByBack() { return true; }
    // Refreshes the panel after its data changed.
    virtual void reloadView() {}

    // Called with the panel once, when it leaves the scene; replaces an earlier callback.
    void setFinishCallback(engine::Ref* target, engine::SEL_CallFuncN selector);

    // A position of (0, 0) stands for (640, 660); a new title takes the place of the one it replaces.
    void setTitleLabel(const char* text, const engine::Point& position, float fontSize);
    engine::LabelTTF* getTitleLabel() const;

    KXMenu* getDefaultMenu() const { return m_defaultMenu; }
    engine::Node* getMenuItemByTag(int tag) const;

    // A window-frame button of 88 x 88 points.
    engine::MenuItemSprite* createMenuItem(engine::Ref* target, engine::SEL_MenuHandler selector, int tag,
                                           const char* label);
    // An image button whose pressed image grows about its centre.
    engine::MenuItemSprite* createMenuItem(const char* image, engine::Ref* target, engine::SEL_MenuHandler selector,
                                           int tag, const char* label, const engine::Color3B& colour);
    void addItemToDefaultMenu(engine::MenuItem* item, int tag);
    static void setDefaultMenuLabelScale(engine::MenuItem* item, float scale);
    static void setDefaultMenuLabelColor(engine::MenuItem* item, const engine::Color3B& colour);

    engine::MenuItemSprite* createQuitMenu();
    engine::MenuItemSprite* createReturnMenu();
    engine::MenuItemSprite* createClearMenu();

    // A bar that grows from the left over the tinted image.
    static engine::ProgressTimer* setupProgressTimer(const char* image, const engine::Color3B& colour);
    // Tagged unitType + 10.
    static engine::MenuItemSprite* createCharacterMenuItem(int unitType, engine::Ref* target,
                                                           engine::SEL_MenuHandler selector);
    void addGrayoutLayer();

    static void loadBuildingsThumbnail();
    static void unLoadBuildingsThumbnail();
    // Never null: an empty sprite for an unknown type or a missing image.
    static engine::Sprite* getBuildingsThumbnail(int buildingType);

    void showFaildLoadingLabel(bool show);
    void showNonBlockLoadingLayer(bool show);

    static engine::Point convertTouchToGL(engine::Touch* touch);
    static engine::Point convertPreviousTouchToGL(engine::Touch* touch);

    void setButtonLabelFontSize(int size) { m_buttonLabelFontSize = size; }
    void setButtonLabelOffset(const engine::Point& offset) { m_buttonLabelOffset = offset; }

    KXUILayerManager* getManager() const { return m_manager; }

    float getRootScale() const { return m_rootScale; }
    float getInverseRootScale() const { return m_inverseRootScale; }
    float getOffsetX() const { return m_offsetX; }
    float getOffsetY() const { return m_offsetY; }

protected:
    // Only the panel stack links and unlinks a panel.
    friend class KXUILayerManager;
    void setManager(KXUILayerManager* manager) { m_manager = manager; }

    bool isTopOfManager() const;
    void onQuitPressed(engine::Ref* sender);
    void onReturnPressed(engine::Ref* sender);
    void onClearPressed(engine::Ref* sender);
    // The label on the normal image under normalTag, its rendered copy on the selected image.
    void addButtonLabels(engine::Node* normal, engine::Node* selected, const char* label, const engine::Color3B& colour,
                         int normalTag);

    float m_rootScale = 1.0f;
    float m_inverseRootScale = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    engine::LabelTTF* m_titleLabel = nullptr;
    KXMenu* m_defaultMenu = nullptr;
    engine::Ref* m_finishTarget = nullptr;
    engine::SEL_CallFuncN m_finishSelector = nullptr;
    int m_buttonLabelFontSize = 24;
    engine::Point m_buttonLabelOffset{0.0f, 0.0f};
    KXUILayerManager* m_manager = nullptr;
};
