/*
 * Declares a screen layer that a layout reader creates first and fills afterwards through four
 * interfaces: member binding, menu selector lookup, the node-loaded notice and timeline
 * completion. Data enters through setData(), and hasData() tells whether that copy holds boxes
 * yet. The choices are kept as indices rather than box pointers, apart from the box list and the
 * copied data. Two popups are held in slots of their own until their turn comes.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "LoginBonus/LoginBonusData.h"
#include "core/KXApi.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The types declared ahead here appear in this header only as pointers, so their full headers are
// not needed by code that includes the view.
class KXMessageLayer;
class KXNetwork;
class LoginBonusTreasure;
namespace engine {
class Array;
class Dictionary;
class LabelTTF;
class MenuItem;
class ProgressTimer;
class ScrollView;
class Sprite;
class Touch;
}  // namespace engine

// The login bonus screen: the login campaign's strip and progress, then the grid of treasure boxes the player
// chooses from, the open request and the reveal of every box.
class LoginBonusView : public KXUILayer,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutSelectorResolver,
                       public engine::LayoutNodeLoadedListener,
                       public engine::LayoutAnimationDelegate {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr int kBoxCount = 9;
    // Timelines are told apart by plain strings, so the spelling has to match the layout exactly,
    // case included: this one starts with a small letter, kInTimeline with a capital.
    static constexpr const char* kOpenTimeline = "openEffect";
    static constexpr const char* kInTimeline = "InEffect";
    static constexpr float kBarSeconds = 0.5f;
    static constexpr float kCampaignPopupDelay = 0.6f;
    static constexpr float kFirstGrayDelay = 1.5f;
    static constexpr float kGrayStep = 0.2f;
    static constexpr float kResultPopupDelay = 0.5f;

    // The reader makes it without running its initialisation.
    static LoginBonusView* create() { return kxCreateWithoutInit<LoginBonusView>(); }

    // Since create() skips initialisation, the touch priority is handed to the base here and the
    // other members rely on the default values written beside them.
    LoginBonusView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    ~LoginBonusView() override;

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void completedTimeline(const std::string& name) override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Copies the manager's data (its boxes shuffled) and fills the screen.
    void setData();
    // A copy without boxes counts as no data, so this stays false after a setData() that brought
    // an empty box list.
    bool hasData() const { return !m_data.boxes.empty(); }
    void setInterface();
    void getTreasure(engine::Ref* sender);
    void pushSpScroll(engine::Ref* sender);
    void receiveResponseForOpenTreasure(KXNetwork* network, KXApi::ResponseData* response);
    void beginSpBonusAnimation();
    void beginLoginBonusAnimation();
    void delayedPopup(float dt);

    // This getter and getSelectedQueue() return references to the live members: a caller sees
    // later changes and must not keep the reference longer than the view lives.
    const LoginBonusData& getData() const { return m_data; }
    const std::deque<int>& getSelectedQueue() const { return m_selected; }
    LoginBonusTreasure* getBox(int index) const;
    engine::MenuItem* getTreasureMenuItem() const { return m_getTreasureMenuItem; }
    engine::ProgressTimer* getProgressBar() const { return m_progress; }
    engine::LabelTTF* getProgressCount() const { return m_progressCount; }
    engine::LabelTTF* getSelectableLabel() const { return m_loginSelectable; }
    engine::Sprite* getArchived() const { return m_archived; }
    engine::ScrollView* getScrollView() const { return m_scrollView; }
    int getPage() const { return m_page; }
    engine::Node* getSpRewardNode() const { return m_spRewardNode; }

private:
    void _selectTreasure(int index);
    int _getTouchedIndex(engine::Touch* touch) const;
    void _setTouchSelect(int index);
    bool _isTouchSelected(int index) const;
    void _scrollViewScrollToIndex(int index);
    // Drops its argument so that the animation can be started by a callback that passes a node. As
    // an overload, its address can only be taken where the expected type picks one of the two.
    void beginLoginBonusAnimation(engine::Node*) { beginLoginBonusAnimation(); }
    // The form for a callback that passes a time. Its own name lets a selector refer to it without
    // choosing between overloads.
    void beginLoginBonusAnimationOnce(float) { beginLoginBonusAnimation(); }
    void showCampaignPopup(float dt);
    void closeByResult(engine::Node* popup);
    void runBar(float percentage);
    int boxCount() const;
    // Results come back through cards and message, which are writable; box and opened are only
    // read.
    void grant(const KXGiftInfo& box, const engine::Dictionary* opened, engine::Array* cards, std::string& message);
    // slot is a reference to the pointer member itself, so one helper can fill either
    // m_resultPopup or m_campaignPopup.
    void holdPopup(KXMessageLayer*& slot, KXMessageLayer* popup);

    // Layout members.
    engine::Node* m_treasureNode = nullptr;
    // The layout members start as null, so until the layout has been read a getter such as
    // getSpRewardNode() can return null.
    engine::LabelTTF* m_spTitleLabel = nullptr;
    engine::LabelTTF* m_spDescriptionLabel = nullptr;
    engine::Sprite* m_progressBase = nullptr;
    engine::LabelTTF* m_spDateLabel = nullptr;
    engine::Node* m_days[3] = {nullptr, nullptr, nullptr};
    engine::LabelTTF* m_loginSelectable = nullptr;
    engine::LabelTTF* m_progressCount = nullptr;
    engine::Sprite* m_archived = nullptr;
    engine::Node* m_spRewardNode = nullptr;
    engine::MenuItem* m_getTreasureMenuItem = nullptr;
    engine::ScrollView* m_scrollView = nullptr;
    engine::Node* m_toLeft = nullptr;
    engine::Node* m_toRight = nullptr;

    std::deque<int> m_selected;  // box indices, first chosen in front
    // Plain pointers: the vector neither retains nor deletes the boxes, so clearing it frees none
    // of them.
    std::vector<LoginBonusTreasure*> m_boxes;
    LoginBonusData m_data;
    LoginBonusTreasure* m_enlarged = nullptr;
    engine::Touch* m_touch = nullptr;
    engine::ProgressTimer* m_progress = nullptr;
    KXMessageLayer* m_resultPopup = nullptr;    // retained until shown
    KXMessageLayer* m_campaignPopup = nullptr;  // retained until shown
    // Lies outside a zero-based page range, so -1 from getPage() means that no page has been set
    // yet.
    int m_page = -1;
    int m_openSequence = 0;
};

// Names the loader through which the layout reader makes the view. LayerLoader is the base because
// the view is a layer, where a plain node such as LoginRewardNode uses NodeLoader.
KX_LAYOUT_LOADER(LoginBonusViewLoader, LoginBonusView, engine::LayerLoader)
