/*
 * Declares the raid result screen, the values it is filled with and the loader that lets a layout
 * file create it. The layout binds the labels and nodes, deferredInit brings in the record and the
 * values, and the button and network callbacks then steer the way out. The fields that hold
 * references or a pending request carry rules that the destructor relies on.
 */
#pragma once

#include <string>

#include "UILayer/KXGiftInfo.h"
#include "core/KXApi.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

class KXBattleState;
class KXNetwork;
namespace engine {
class LabelBMFont;
class LabelTTF;
class MenuItemSprite;
class Sprite;
}  // namespace engine

// The result screen of a raid battle: the points, the loot, what is left of the boss, the reward when it was
// beaten, and the offer to call the guild for help. It owns the record from deferredInit on.
class KXBattleRaidBossResultLayer : public KXUILayer,
                                    public engine::LayoutNodeLoadedListener,
                                    public engine::LayoutSelectorResolver,
                                    public engine::LayoutMemberAssigner {
public:
    static constexpr int kTouchPriority = -100;
    // receiveResponse finds the connecting layer by this tag to remove it.
    static constexpr int kConnectingTag = 999;
    static constexpr int kConnectingZOrder = 11;
    static constexpr int kPopupZOrder = 10000;
    // Below kConnectingZOrder, but the connecting layer is removed before the answer popup is
    // added.
    static constexpr int kAnswerPopupZOrder = 10;
    static constexpr int kHeroViewZOrder = 11;

    // The values of one raid result answer.
    struct ResultDesc {
        int totalPoints = 0;
        int destroyRate = 0;
        int coin = 0;
        // Shown in the label whose name says Ether.
        int pan = 0;
        int damage = 0;
        int reserved1 = 0;
        int reserved2 = 0;
        int destroyBonus = 0;
        int rank = 0;
        int rankRise = 0;
        // What the boss has left, shown against its maximum as a number and as a bar.
        int hitPoint = 0;
        bool win = false;
        bool firstDestroy = false;
        // In seconds; multiplied by 1000 for the time text, which appears only after a defeat.
        int remainTime = 0;
        // Read only after a win, and item type 0 stands for no reward.
        KXGiftInfo reward;
    };

    static KXBattleRaidBossResultLayer* create() { return engine::createWithInit<KXBattleRaidBossResultLayer>(); }

    KXBattleRaidBossResultLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    ~KXBattleRaidBossResultLayer() override;

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onEnter() override;
    void onExit() override;

    // Takes the record (one held before goes) and fills the screen.
    void deferredInit(KXBattleState* state, const ResultDesc& desc);
    // Retained until shown by the home button.
    void setHeroResultView(engine::Node* view);
    void pushBackMenu(engine::Ref* sender);
    void comfirmToSendHelp(engine::Node* sender);
    // Handles the answer to the guild call and always ends in a popup request or a network error
    // text.
    void receiveResponse(KXNetwork* network, KXApi::ResponseData* response);
    // Leaving takes two steps: this one locks the menu and puts up the loading layer, which is
    // given replaceCity to call.
    void prepareReplaceCity();
    void replaceCity(float dt);
    // "BattleMatch": a new raid battle on the record this layer holds.
    void onBattleMatch(engine::Ref* sender);

    // Null before deferredInit and again after onBattleMatch has passed the record on.
    KXBattleState* getBattleState() const { return m_state; }
    bool isWon() const { return m_won; }
    engine::MenuItemSprite* getHomeButton() const { return m_homeButton; }
    engine::LabelTTF* getResultLabel() const { return m_resultLabel; }
    engine::LabelTTF* getBossNameLabel() const { return m_bossName; }
    engine::LabelTTF* getRewardContent() const { return m_rewardContent; }
    engine::LabelBMFont* getBossHPLabel() const { return m_bossHPNum; }
    engine::LabelBMFont* getTotalPointLabel() const { return m_totalPointNum; }
    engine::Node* getRewardNode() const { return m_rewardNode; }
    engine::Node* getHpBarNode() const { return m_hpBarNode; }

private:
    void showBoss(int hitPoint);
    void goHome(engine::Node* sender);
    void goHomeOrHelp(engine::Node* sender);
    void showAnswer(const std::string& title, const std::string& text);

    // The label and node pointers from here to m_hpBarNode come from onAssignMember. One stays
    // null when the layout has no node of that name, so test it before use.
    engine::LabelTTF* m_rewardCoinTitleLabel = nullptr;
    engine::LabelTTF* m_rewardEtherTitleLabel = nullptr;
    engine::LabelTTF* m_bossName = nullptr;
    engine::LabelTTF* m_bossLv = nullptr;
    engine::LabelTTF* m_damageLabel = nullptr;
    engine::LabelTTF* m_resultLabel = nullptr;
    engine::LabelTTF* m_rewardContent = nullptr;
    engine::LabelBMFont* m_rewardCoinLabel = nullptr;
    engine::LabelBMFont* m_rewardEtherLabel = nullptr;
    engine::LabelBMFont* m_totalPointNum = nullptr;
    engine::LabelBMFont* m_basePointNum = nullptr;
    engine::LabelBMFont* m_bossHPNum = nullptr;
    engine::Sprite* m_bossSprite = nullptr;
    engine::Node* m_rewardNode = nullptr;
    engine::Node* m_hpBarNode = nullptr;
    // Created by the first deferredInit and null until then.
    engine::MenuItemSprite* m_homeButton = nullptr;
    // One owned reference. It is released by the destructor or when deferredInit brings a
    // different record, and given up without a release in onBattleMatch.
    KXBattleState* m_state = nullptr;
    // Holds one retained reference until the view is shown, then null.
    engine::Node* m_heroResultView = nullptr;
    // Number of the help request in flight, 0 when there is none.
    int m_helpSequence = 0;
    bool m_won = false;
};

KX_LAYOUT_LOADER(KXBattleRaidBossResultLayerLoader, KXBattleRaidBossResultLayer, engine::LayerLoader)
