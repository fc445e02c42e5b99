/*
 * Fills the result screen of a raid boss battle and decides where the player goes next. The layout
 * has to bind the labels before deferredInit runs, because a label that is still null is skipped
 * without a message. deferredInit then takes the battle record and writes the numbers, the outcome
 * and the boss. The home button enters pushBackMenu, which shows a hero view if one was set, then
 * either goes home or offers to call the guild; the answer to that call arrives in
 * receiveResponse. A BattleMatch notification instead passes the record on to a new battle screen.
 */
#include "Battle/Screens/KXBattleRaidBossResultLayer.h"

#include "Battle/Screens/KXBattleMenuLayerRaidBoss.h"
#include "Battle/Sim/KXBattleState.h"
#include "Event/EventUtil.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr const char* kMessageFrame = "message_base.png";
constexpr int kLoadingPriority = -777;
constexpr int kHomeButtonLabelSize = 32;
constexpr int kRunawayTimeFormat = 2;

// A format with one %d leaves b unread. The longest int has 11 characters, so "%d/%d" needs at
// most 23 plus the terminator and fits the 32.
void setNumber(engine::LabelBMFont* label, const char* format, int a, int b = 0) {
    if (label != nullptr) label->setString(KXStringBuffer<32>(format, a, b).c_str());
}

void setText(engine::LabelTTF* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}

const char* text(const char* key) {
    return KXLocalizedString::get(key).c_str();
}

}  // namespace

KXBattleRaidBossResultLayer::~KXBattleRaidBossResultLayer() {
    // A help request still in flight names this layer as its receiver, so it has to be discarded
    // before the layer is gone. Zero means no request is waiting.
    if (m_helpSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_helpSequence);
    // Still set only when the view was never shown; pushBackMenu clears the pointer when it hands
    // the view to the scene tree.
    if (m_heroResultView != nullptr) m_heroResultView->release();
    if (m_state != nullptr) m_state->release();
}

bool KXBattleRaidBossResultLayer::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> texts[] = {{"_rewardCoinTitleLabel", &m_rewardCoinTitleLabel},
                                                      {"_rewardEtherTitleLabel", &m_rewardEtherTitleLabel},
                                                      {"bossName", &m_bossName},
                                                      {"bossLv", &m_bossLv},
                                                      {"damageLabel", &m_damageLabel},
                                                      {"resultLabel", &m_resultLabel},
                                                      {"rewardContent", &m_rewardContent}};
    const KXLayoutMember<engine::LabelBMFont> numbers[] = {{"_rewardCoinLabel", &m_rewardCoinLabel},
                                                           {"_rewardEtherLabel", &m_rewardEtherLabel},
                                                           {"_totalPointNum", &m_totalPointNum},
                                                           {"_basePointNum", &m_basePointNum},
                                                           {"_bossHPNum", &m_bossHPNum}};
    // The tables are tried before the single names. A name that matches nothing ends in false,
    // which tells the caller that this layer has no such member.
    if (KX_BIND_LAYOUT_TABLE(texts, name, node)) return true;
    if (KX_BIND_LAYOUT_TABLE(numbers, name, node)) return true;
    if (name == "bossSprite") return KX_BIND_LAYOUT_MEMBER(m_bossSprite, node);
    if (name == "rewardNode") return KX_BIND_LAYOUT_MEMBER(m_rewardNode, node);
    if (name == "hpBarNode") return KX_BIND_LAYOUT_MEMBER(m_hpBarNode, node);
    return false;
}

void KXBattleRaidBossResultLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setText(m_rewardCoinTitleLabel, KXLocalizedString::getResourceText(KXResourceData::kCoin));
    // The members named Ether carry the pan resource: this title here, and desc.pan as its number
    // in deferredInit.
    setText(m_rewardEtherTitleLabel, KXLocalizedString::getResourceText(KXResourceData::kPan));
}

void KXBattleRaidBossResultLayer::onEnter() {
    KXUILayer::onEnter();
    // Registered only between onEnter and onExit, so the notification cannot reach the layer once
    // it has left the running scene.
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(KXBattleRaidBossResultLayer::onBattleMatch), "BattleMatch");
}

void KXBattleRaidBossResultLayer::onExit() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    KXUILayer::onExit();
}

void KXBattleRaidBossResultLayer::deferredInit(KXBattleState* state, const ResultDesc& desc) {
    // The reference passed in becomes this layer's own, without a retain. Passing the same record
    // again must not release it, hence the second test.
    if (m_state != nullptr && m_state != state) m_state->release();
    m_state = state;
    // The button is built on the first call and reused later, so filling the screen twice does not
    // stack two buttons.
    if (m_homeButton == nullptr) {
        setButtonLabelFontSize(kHomeButtonLabelSize);
        m_homeButton =
            createMenuItem("button_red_small.png", this, menu_selector(KXBattleRaidBossResultLayer::pushBackMenu), 0,
                           text("UI_BATTLERESULT_BUTTON"), engine::Color3B::WHITE);
        // With the anchor at the lower right corner, that corner sits at (1270, 10) and a wider
        // button grows to the left.
        m_homeButton->setAnchorPoint(Point(1.0f, 0.0f));
        m_homeButton->setPosition(Point(1270.0f, 10.0f));
    }
    // Hidden while the screen is being filled and shown again as the last step.
    m_homeButton->setVisible(false);
    setNumber(m_rewardCoinLabel, "%d", desc.coin);
    setNumber(m_rewardEtherLabel, "%d", desc.pan);
    setNumber(m_basePointNum, "%d", desc.damage);
    // The total goes through correctScore before it is shown, while the damage above is printed as
    // it came.
    setNumber(m_totalPointNum, "%d", Tovin::EventUtil::correctScore(desc.totalPoints));
    setText(m_damageLabel,
            KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_RAID_LABEL_DESTROYED"), desc.destroyRate));
    m_won = desc.win;
    if (m_won) {
        setText(m_resultLabel, KXLocalizedString::get("UI_RAID_RESULT_WIN"));
        // Item type 0 means there is no reward: the whole reward node is hidden and the text is
        // left alone. Points get their own wording, other types share the one with a number.
        const int type = desc.reward.getItemType();
        if (m_rewardNode != nullptr) m_rewardNode->setVisible(type != 0);
        if (type != 0) {
            setText(m_rewardContent,
                    desc.reward.formatGiftMessage(type == KXGiftInfo::kPoint ? "UI_RAID_RESULT_REWARD_LABEL_WITH_PT"
                                                                             : "UI_RAID_RESULT_REWARD_LABEL_WITH_NUM"));
        }
        KXAudioEngine::sharedEngine()->playBGM("FANFARE", false);
    } else {
        // The cast comes before the multiplication on purpose: from 2,147,484 seconds on, the
        // product in milliseconds no longer fits a 32-bit int. For example, 3,000,000 s gives
        // 3,000,000,000 ms.
        const std::string left =
            KXTimeStamp::formatTimeWithAbsoluteTime(static_cast<int64_t>(desc.remainTime) * 1000, kRunawayTimeFormat);
        setText(m_resultLabel, KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_RAID_TOP_RUNAWAY"), left));
        if (m_rewardNode != nullptr) m_rewardNode->setVisible(false);
        KXAudioEngine::sharedEngine()->playBGM("DEFEAT", false);
    }
    showBoss(desc.hitPoint);
    m_homeButton->setVisible(true);
}

// Only a record with a boss building shows the boss; a boss without hit points reads as empty.
void KXBattleRaidBossResultLayer::showBoss(int hitPoint) {
    const KXBattleState::BuildingData* boss = m_state != nullptr ? m_state->getRaidBossData() : nullptr;
    if (boss == nullptr || boss->master == nullptr) return;
    const int type = boss->master->TypeId;
    setText(m_bossName, KXLocalizedString::getBuildingNameByID(type));
    setText(m_bossLv, KXStringBuffer<32>("(Lv.%d)", boss->master->Grade).c_str());
    if (m_bossSprite != nullptr) {
        // This sprite serves only as a source for the frame. When it has no texture, the picture
        // from the layout stays in place.
        engine::Sprite* picture = Tovin::EventUtil::raidBossSprite(type, boss->master->Grade);
        if (picture->getTexture() != nullptr) m_bossSprite->setDisplayFrame(picture->displayFrame());
    }
    setNumber(m_bossHPNum, "%d/%d", hitPoint, boss->maxHitPoint);
    if (m_hpBarNode == nullptr) return;
    engine::ProgressTimer* bar = setupProgressTimer("event_bar_front.png", engine::Color3B::WHITE);
    if (bar == nullptr) return;
    bar->setAnchorPoint(Point(0.5f, 0.5f));
    const float max = static_cast<float>(boss->maxHitPoint);
    // The float division keeps the fraction that an int division would drop: 2500 of 10000 gives
    // 0.25 and so 25 percent. A maximum of 0 takes the other branch and avoids dividing by zero.
    bar->setPercentage(max > 0.0f ? static_cast<float>(hitPoint) / max * 100.0f : 0.0f);
    m_hpBarNode->addChild(bar);
}

void KXBattleRaidBossResultLayer::setHeroResultView(engine::Node* view) {
    // The new view is retained before the old one is released, so setting the same view twice
    // cannot destroy it in between. Null just drops the view held so far.
    if (view != nullptr) view->retain();
    if (m_heroResultView != nullptr) m_heroResultView->release();
    m_heroResultView = view;
}

// Can run twice on the way out. With a hero view set, the first pass only shows it; the pass after
// that finds the pointer null and decides between going home and offering the call for help.
void KXBattleRaidBossResultLayer::pushBackMenu(engine::Ref*) {
    if (m_heroResultView != nullptr) {
        engine::Node* view = m_heroResultView;
        // Cleared before the view is shown, so the next pass goes on to the decision instead of
        // adding the view again.
        m_heroResultView = nullptr;
        if (auto* panel = dynamic_cast<KXUILayer*>(view)) {
            panel->setFinishCallback(this, callfuncN_selector(KXBattleRaidBossResultLayer::goHomeOrHelp));
        }
        addChild(view, kHeroViewZOrder);
        // The parent holds its own reference after addChild, so the one taken in setHeroResultView
        // is given back here.
        view->release();
        return;
    }
    const std::string& bossId = m_state != nullptr ? m_state->getRaidBossId() : std::string();
    // Help is offered only after a defeat, with a record at hand, and while the network cache
    // still allows a call for this boss. The null test must stand before the later uses of
    // m_state.
    if (m_won || m_state == nullptr || !KXNetwork::sharedNetrork()->getNetworkCache()->isAbleRaidBossSos(bossId)) {
        prepareReplaceCity();
        return;
    }
    KXMessageLayer* popup = nullptr;
    if (!KXNetwork::sharedNetrork()->getGuildID().empty()) {
        // A guild member whose record has raid match type 1 is not asked and goes straight home.
        if (m_state->getRaidMatchType() == 1) {
            prepareReplaceCity();
            return;
        }
        popup =
            KXMessageLayer::create(text("UI_RAID_SEND_HELP_TITLE"), text("UI_RAID_SEND_HELP_CONTENT"), kMessageFrame);
        popup->setOKCancelCallback(this, callfuncN_selector(KXBattleRaidBossResultLayer::comfirmToSendHelp),
                                   callfuncN_selector(KXBattleRaidBossResultLayer::goHome));
    } else {
        // Without a guild there is nobody to call, so this popup only informs and its single
        // button leads home.
        popup = KXMessageLayer::create("", text("UI_RAID_NOT_JOIN_GUILD"), kMessageFrame);
        popup->setOKCallback(this, callfuncN_selector(KXBattleRaidBossResultLayer::goHome));
    }
    addChild(popup, kPopupZOrder);
}

// Runs when the hero view finishes. m_heroResultView is null by then, so pushBackMenu moves on to
// its decision.
void KXBattleRaidBossResultLayer::goHomeOrHelp(engine::Node*) {
    pushBackMenu(nullptr);
}

void KXBattleRaidBossResultLayer::goHome(engine::Node*) {
    prepareReplaceCity();
}

// Needs a record, which pushBackMenu has checked before it opens the popup that leads here.
void KXBattleRaidBossResultLayer::comfirmToSendHelp(engine::Node*) {
    if (KXConnectingLayer* connecting = KXConnectingLayer::create(true)) {
        addChild(connecting, kConnectingZOrder, kConnectingTag);
    }
    KXApiRaidBoss::sendHelpToTeam(m_state->getRaidBossId(), this,
                                  static_cast<KXApi::SEL_ApiResponse>(&KXBattleRaidBossResultLayer::receiveResponse));
    // Read directly after sending, so that it is the number of this request. Another request sent
    // in between would make the destructor discard the wrong one.
    m_helpSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXBattleRaidBossResultLayer::receiveResponse(KXNetwork*, KXApi::ResponseData* response) {
    // The request is finished, so the destructor must no longer try to discard it.
    m_helpSequence = 0;
    removeChildByTag(kConnectingTag, true);
    if (response->status == 200) {
        KXNetwork::sharedNetrork()->getNetworkCache()->setRaidBossSos("");
        showAnswer(KXLocalizedString::get("UI_RAID_SEND_HELP_TITLE_SUCCESS"),
                   KXLocalizedString::get("UI_RAID_SEND_HELP_CONTENT_SUCCESS"));
    } else if (response->status == 403) {
        const std::string word = KXApi::getServerStatus(response->body);
        // The server's words are compared exactly as spelled here, AleadyCalled included. Any
        // other word gives null, and the popup then opens with an empty message but still has the
        // button that leads home.
        const char* key = word == "GuildNotFound"      ? "UI_RAID_SEND_HELP_ALERT_NOT_JOINED"
                          : word == "RaidbossNotFound" ? "UI_RAID_SEND_HELP_ALERT_INVALID_BOSS"
                          : word == "AleadyCalled"     ? "UI_RAID_SEND_HELP_ALERT_ALREADY_CALLED"
                                                       : nullptr;
        showAnswer("", key != nullptr ? KXLocalizedString::get(key) : std::string());
    } else {
        showAnswer(KXLocalizedString::get("UI_NET_ERROR_TITLE"), KXLocalizedString::getNetworkErrorMessage(response));
    }
}

void KXBattleRaidBossResultLayer::showAnswer(const std::string& title, const std::string& message) {
    KXMessageLayer* popup = KXMessageLayer::create(title.c_str(), message.c_str(), kMessageFrame);
    if (popup == nullptr) return;
    // Success and failure alike end at home; there is no second try from this screen.
    popup->setOKCallback(this, callfuncN_selector(KXBattleRaidBossResultLayer::goHome));
    addChild(popup, kAnswerPopupZOrder);
}

void KXBattleRaidBossResultLayer::prepareReplaceCity() {
    // Disabled first, so that another press cannot start a second scene change while the loading
    // layer is up.
    if (m_defaultMenu != nullptr) m_defaultMenu->setEnabled(false);
    if (KXRootScene* root = KXRootScene::of(this)) {
        // The scene change is handed to the loading layer as a callback instead of being made
        // here.
        root->addLoadingLayer(this, schedule_selector(KXBattleRaidBossResultLayer::replaceCity), kLoadingPriority);
    }
}

void KXBattleRaidBossResultLayer::replaceCity(float) {
    // When no scene could be created, the current one stays.
    if (KXRootScene* scene = KXMainGameLayer::createScene()) engine::Director::getInstance()->replaceScene(scene);
}

void KXBattleRaidBossResultLayer::onBattleMatch(engine::Ref*) {
    if (m_state == nullptr) return;
    KXBattleState* state = m_state;
    // The pointer is cleared before the record goes to the new screen, so this layer's destructor
    // does not release what it no longer owns. A second notification then stops at the null test
    // above.
    m_state = nullptr;
    auto* layer = new KXBattleMenuLayerRaidBoss(state);
    if (!layer->init(state->getBattleId())) {
        layer->release();
        return;
    }
    KXRootScene* scene = KXRootScene::create();
    scene->addChild(layer, 1, 1);
    // The scene holds the layer after addChild; releasing the reference from new leaves the scene
    // as its owner.
    layer->release();
    engine::Director::getInstance()->replaceScene(scene);
}
