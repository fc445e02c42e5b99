/*
 * Runs a raid boss attempt from the card check to the result screen. init disables the refused
 * cards, callBattleStartAPI asks the server for a start or begins at once, and finishBattle
 * chooses between going home, sending the result and offering a paid continue. Both answers to the
 * offer, its timeout and the app going to the background lead to sendBattleResult, which sends
 * once per screen. There m_continueChosen picks the receiver: one builds a new battle screen from
 * the answer, the other fills m_result for the result screen. The result state and m_offering keep
 * repeated finishBattle calls from sending or offering twice.
 */
#include "Battle/Screens/KXBattleMenuLayerRaidBoss.h"

#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleRaidBoss.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXMagicCardData.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

namespace {

constexpr const char* kFrame = "message_base.png";
constexpr int kDoubleCardTarget = 777;
constexpr int kBackgroundZOrder = -10;

const char* text(const char* key) {
    return KXLocalizedString::get(key).c_str();
}

// Damage means EffectType 1 with a base value above zero, so type 1 with base 0 is not refused. A
// null magic counts as no damage, which lets callers pass in a failed lookup directly.
bool dealsDamage(const KXMagicCardData* magic) {
    return magic != nullptr && magic->EffectType == 1 && magic->EffectValue1Base > 0;
}

// Two lookups, card type to card row to magic row. An unknown card type gives null, which the
// callers accept.
const KXMagicCardData* magicOfCard(int cardTypeId) {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    const KXCardListData* card = master->getCardListData(cardTypeId);
    return card != nullptr ? master->getMagicCardData(card->MagicTypeId) : nullptr;
}

int intOf(const engine::Dictionary* answer, const char* key) {
    return answer->valueForKey(key)->intValue();
}

bool boolOf(const engine::Dictionary* answer, const char* key) {
    return answer->valueForKey(key)->boolValue();
}

}  // namespace

// The base setup has to come first, since the steps after it change what it made. A refused card
// does not make init fail: the screen opens with those palette entries disabled and a notice on
// top.
bool KXBattleMenuLayerRaidBoss::init(const std::string& id) {
    if (!KXBattleMenuLayerMain::init(id)) return false;
    hideCupLabels();
    if (m_defaultMenu != nullptr) m_defaultMenu->removeChildByTag(kNextButtonTag, true);
    if (m_destructionPanel != nullptr) m_destructionPanel->setVisible(true);
    if (!checkInvalidCard()) {
        if (KXMessageLayer* popup = KXMessageLayer::create("", text("UI_RAID_ANTI_CARD2"), kFrame)) {
            popup->setOKCallback(nullptr, nullptr);
            getPanelManager().pushUILayer(popup, true);
        }
    }
    return true;
}

// Tests the attack deck, not the palette, so a refused card gives false even when no palette entry
// matches it. A card type that occurs twice in the deck just disables the same entries again.
bool KXBattleMenuLayerRaidBoss::checkInvalidCard() {
    bool none = true;
    for (const KXBattleState::CardData& card : m_state->getAttackDeck()) {
        const KXMagicCardData* magic = magicOfCard(card.typeId);
        if (magic == nullptr) continue;
        bool refused = dealsDamage(magic);
        // A double card has no damage of its own to test; its two target values are card types,
        // and one damaging half is enough to refuse the whole card. The halves are looked up one
        // level deep.
        if (!refused && magic->TargetType == kDoubleCardTarget) {
            refused = dealsDamage(magicOfCard(magic->TargetValue1)) || dealsDamage(magicOfCard(magic->TargetValue2));
        }
        if (!refused) continue;
        none = false;
        for (KXBattleUnitCellData& entry : getPalette()) {
            // The kind is compared too, so a unit entry with the same type number stays usable.
            if (entry.kind != KXBattleUnitCellData::kCard || entry.type != card.typeId) continue;
            entry.enabled = false;
            if (entry.cell != nullptr) entry.cell->setDisabled();
        }
    }
    return none;
}

// Just an ordinary raid that is not a continuation needs the server's start; the battle is paused
// until the answer comes. Help and continued battles begin within this call.
void KXBattleMenuLayerRaidBoss::callBattleStartAPI() {
    if (isStartRequested()) return;
    if (m_state->getRaidMatchType() == KXBattleState::kRaidOrdinary && !m_state->isContinuedRaid()) {
        KXApiRaidBoss::start(m_state->getRaidBossId(), this,
                             api_response_selector(KXBattleMenuLayerMain::receiveAPIRenposeBattleStart));
        // Read right after the request is queued: another request in between would make this the
        // wrong sequence, and discarding on exit would miss the start request.
        setStartRequest(KXNetwork::sharedNetrork()->getCurrentSequence());
        addConnectingLayer();
        pauseBattle();
        return;
    }
    // No request is out, so the sequence keeps the field's initial 0; the call still marks the
    // start as requested, which blocks a second start.
    setStartRequest(0);
    beginStartedBattle();
}

// Leaving before the start goes straight home without a result, except in a help battle, which
// still reports to the server and goes home when the answer arrives.
void KXBattleMenuLayerRaidBoss::finishBattle() {
    const bool started = m_state->getPhase() != KXBattleState::kPhaseBefore;
    m_escaped = !started;
    if (!started && m_state->getRaidMatchType() != KXBattleState::kRaidHelp) {
        if (KXBattleTurnClock* clock = getTurnClock()) clock->unscheduleAllSelectors();
        returnHome();
        return;
    }
    // Emptying the menu leaves no button of it to press while the offer or the result request is
    // open.
    if (m_defaultMenu != nullptr) m_defaultMenu->removeAllChildrenWithCleanup(true);
    disableLayer();
    if (m_fieldLayer != nullptr) m_fieldLayer->disableLayer();
    if (KXBattleTurnClock* clock = getTurnClock()) clock->unscheduleAllSelectors();
    if (getResultState() != kResultNotSent || m_offering) return;
    // Ended by the end button (no document yet), the boss beaten, or a help battle that never started: no offer.
    if (m_state->getResultJson().empty() || m_state->isRaidWon() || !started) {
        sendBattleResult();
        return;
    }
    openContinueOffer();
}

// m_offering is not cleared again, so a screen makes this offer once. If the popup cannot be
// created, the offer counts as declined and the result still goes out.
void KXBattleMenuLayerRaidBoss::openContinueOffer() {
    m_offering = true;
    const std::string content = KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_RAID_CONTINUE_CONTENT"),
                                                                    m_state->getRetryPrice());
    KXMessageLayer* popup = KXMessageLayer::create(text("UI_RAID_CONTINUE_TITLE"), content.c_str(), kFrame);
    if (popup == nullptr) {
        pushNotContinue(nullptr);
        return;
    }
    popup->setOKCancelCallbackWithResource(this, callfuncN_selector(KXBattleMenuLayerRaidBoss::pushContinue),
                                           callfuncN_selector(KXBattleMenuLayerRaidBoss::pushNotContinue),
                                           text("UI_ANSWER_BUTTON_YES"), text("UI_ANSWER_BUTTON_NO"), kGemResource,
                                           m_state->getRetryPrice());
    popup->setTag(kContinuePopupTag);
    getPanelManager().pushUILayer(popup, true);
    // However the popup closes, the timer stops with it.
    popup->setFinishCallback(this, callfuncN_selector(KXBattleMenuLayerRaidBoss::onContinuePopupGone));
    engine::LabelTTF* countdown = KXUtil::createLabel("", 42.0f);
    countdown->setPosition(engine::Point(640.0f, 320.0f));
    // The label shares its tag number with the popup but hangs under it, so checkContinue finds it
    // by asking the top layer for that child.
    popup->addChild(countdown, 100, kContinuePopupTag);
    m_offerTime.update();
    // Fills the empty label at once instead of after the first 0.25 s interval.
    checkContinue(0.0f);
    schedule(schedule_selector(KXBattleMenuLayerRaidBoss::checkContinue), kContinueCheckInterval);
}

void KXBattleMenuLayerRaidBoss::checkContinue(float) {
    const int elapsed = KXTimeStamp() - m_offerTime;
    // At 29 elapsed seconds the test fails and the label shows 1; at 30 the offer is declined. The
    // test comes before the label lookup, so the limit holds even when another layer covers the
    // popup.
    if (elapsed > kContinueSeconds - 1) {
        pushNotContinue(nullptr);
        return;
    }
    KXUILayer* popup = getPanelManager().getTopUILayer();
    auto* label = popup != nullptr ? dynamic_cast<engine::LabelTTF*>(popup->getChildByTag(kContinuePopupTag)) : nullptr;
    if (label == nullptr) return;
    const int left = kContinueSeconds - elapsed;
    label->setString(
        KXStringBuffer<128>("%s %d%s", text("UI_NOTICECLAN_CONTENT_DONATE"), left, text("UI_TIME_CONTENT_SECOND"))
            .c_str());
    // Red from 21 elapsed seconds on, when 9 are left.
    if (left <= kRedFromSeconds) label->setColor(engine::Color3B{255, 0, 0});
}

void KXBattleMenuLayerRaidBoss::stopContinueCheck() {
    unschedule(schedule_selector(KXBattleMenuLayerRaidBoss::checkContinue));
}

void KXBattleMenuLayerRaidBoss::onContinuePopupGone(engine::Node*) {
    stopContinueCheck();
}

// A gem count equal to the price is enough. With fewer, the notice's OK declines the offer, and no
// countdown runs while the notice is open.
void KXBattleMenuLayerRaidBoss::pushContinue(engine::Node*) {
    stopContinueCheck();
    if (KXUserStatus::sharedStatus()->getGem() < m_state->getRetryPrice()) {
        KXMessageLayer* popup = KXMessageLayer::create("", text("UI_NOTENOUGHGEM_TITLE_NOTENOUGHGEM"), kFrame);
        if (popup == nullptr) {
            pushNotContinue(nullptr);
            return;
        }
        popup->setOKCallback(this, callfuncN_selector(KXBattleMenuLayerRaidBoss::pushNotContinue));
        popup->setTag(kNotEnoughGemsTag);
        getPanelManager().pushUILayer(popup, true);
        return;
    }
    // Set before sending, because sendBattleResult reads it to choose the document and the
    // receiver.
    m_continueChosen = true;
    sendBattleResult();
}

void KXBattleMenuLayerRaidBoss::pushNotContinue(engine::Node*) {
    stopContinueCheck();
    sendBattleResult();
}

// Back on either popup means no. The base's kRetryPopupTag has the same number as
// kContinuePopupTag, so that tag is answered here and does not reach the base handler.
void KXBattleMenuLayerRaidBoss::handleBackButton(int tag) {
    if (tag == kNotEnoughGemsTag || tag == kContinuePopupTag) {
        pushNotContinue(nullptr);
        return;
    }
    KXBattleMenuLayerMain::handleBackButton(tag);
}

void KXBattleMenuLayerRaidBoss::sendBattleResult() {
    if (getResultState() != kResultNotSent) return;
    // Marked as sent before anything else runs, so a call that comes back in while the battle is
    // being finished below returns at once.
    setResultState(kResultSent);
    if (m_state->getResultJson().empty()) {
        // An empty document means the battle was not finished yet, and finishing it supplies the
        // document sent below. The observer goes first so that this finish does not notify the
        // screen that is already handling it.
        engine::NotificationCenter::getInstance()->removeObserver(this, "BattleFinished");
        m_state->finishBattle();
    }
    if (m_continueChosen) {
        KXApiRaidBoss::result(this, api_response_selector(KXBattleMenuLayerRaidBoss::receiveRaidBossResultAPIForRetry),
                              KXBattleState::rewriteRaidRetry(m_state->getResultJson()));
    } else {
        KXApiRaidBoss::result(this, api_response_selector(KXBattleMenuLayerRaidBoss::receiveRaidBossResultAPI),
                              m_state->getResultJson());
    }
    addResultSequence(KXNetwork::sharedNetrork()->getCurrentSequence());
    if (getChildByTag(kResultConnectingTag) == nullptr) {
        if (KXConnectingLayer* layer = KXConnectingLayer::create(true)) {
            addChild(layer, kResultConnectingZOrder, kResultConnectingTag);
        }
    }
}

void KXBattleMenuLayerRaidBoss::removeResultConnecting() {
    removeChildByTag(kResultConnectingTag, true);
}

// The answer to a paid continue is a whole new battle record, played in a new screen under the
// same id.
void KXBattleMenuLayerRaidBoss::receiveRaidBossResultAPIForRetry(KXNetwork*, KXApi::ResponseData* response) {
    removeResultConnecting();
    if (response == nullptr || response->status != 200) {
        beginErrorMessage("UI_BATTLERESULT_ERROR_TITLE", KXLocalizedString::get("UI_BATTLERESULT_ERROR_CONTENT"),
                          "UI_ATTACKFIND_BUTTON_HOME");
        return;
    }
    auto* state = new KXBattleState();
    state->loadDataFromJson(response->body);
    // Makes the new screen's callBattleStartAPI skip the start request.
    state->setContinuedRaid(true);
    auto* layer = new KXBattleMenuLayerRaidBoss(state);
    if (!layer->init(m_id)) {
        layer->release();
        replaceOpeningScene();
        return;
    }
    KXRootScene* scene = KXRootScene::create();
    scene->addChild(layer, 1, 1);
    // The scene holds its own reference after addChild, so the one from new is dropped here; on a
    // failed init the same release frees the layer.
    layer->release();
    engine::Director::getInstance()->replaceScene(scene);
}

void KXBattleMenuLayerRaidBoss::receiveRaidBossResultAPI(KXNetwork*, KXApi::ResponseData* response) {
    removeResultConnecting();
    if (response == nullptr || response->status != 200) {
        beginErrorMessage("UI_BATTLERESULT_ERROR_TITLE", KXLocalizedString::getNetworkErrorMessage(response),
                          "UI_ATTACKFIND_BUTTON_HOME");
        return;
    }
    // Set for a help battle that ended before it started: the report was due, but there is nothing
    // to show.
    if (m_escaped) {
        returnHome();
        return;
    }
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    // An answer that does not parse leaves m_result at its defaults, and the result screen still
    // opens.
    if (answer != nullptr) {
        m_result.destroyRate = intOf(answer, "destroyRate");
        m_result.coin = intOf(answer, "getCoin");
        m_result.pan = intOf(answer, "getPan");
        m_result.damage = intOf(answer, "damage");
        m_result.destroyBonus = intOf(answer, "destroyBonus");
        m_result.win = boolOf(answer, "win");
        m_result.firstDestroy = boolOf(answer, "firstDestroyFlag");
        m_result.rank = intOf(answer, "rank");
        m_result.hitPoint = intOf(answer, "hp");
        m_result.totalPoints = m_result.damage + m_result.destroyBonus;
        m_result.remainTime = intOf(answer, "remainTime");
        setHeroResult(dynamic_cast<engine::Array*>(answer->objectForKey("heroes")));
        if (answer->objectForKey("olderRank") != nullptr) {
            const int older = intOf(answer, "olderRank");
            // Positive when the rank improved: 12 before and 5 now gives 7, while 5 before and 12
            // now gives -7. An older rank of -1 leaves rankRise untouched.
            if (older != -1) m_result.rankRise = older - m_result.rank;
        }
        m_result.reward.setInfo(dynamic_cast<engine::Dictionary*>(answer->objectForKey("reward")));
        const bool canCall = boolOf(answer, "canCallForHelp");
        // An empty id overwrites one stored earlier when help cannot be called for.
        KXNetwork::sharedNetrork()->getNetworkCache()->setRaidBossSos(canCall ? m_state->getRaidBossId() : "");
    }
    createResult();
}

void KXBattleMenuLayerRaidBoss::createResult() {
    if (engine::Node* strip = getChildByTag(kStripTag)) strip->setVisible(false);
    if (engine::TableView* table = getUnitTable()) {
        table->setTouchEnabled(false);
        table->setVisible(false);
    }
    getPanelManager().clearUI(false);
    // Made after the strip, table and panels are out of the way and while the field layer still
    // exists; keep it between those steps.
    engine::Sprite* back = createResultBackImage();
    removeFieldLayer();
    removeChildrenButHeader();
    auto* result =
        dynamic_cast<KXBattleRaidBossResultLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossResult"));
    if (result == nullptr) {
        returnHome();
        return;
    }
    // The result screen holds the record from now on; this screen lets go of it with the scene.
    m_state->retain();
    result->deferredInit(m_state, m_result);
    result->setHeroResultView(takeHeroResultView());
    if (back != nullptr) result->addChild(back, kBackgroundZOrder);
    KXRootScene* scene = KXRootScene::create();
    scene->addChild(result, 1, 1);
    engine::Director::getInstance()->replaceScene(scene);
}

void KXBattleMenuLayerRaidBoss::onEnter() {
    KXBattleMenuLayerMain::onEnter();
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(KXBattleMenuLayerRaidBoss::onRefusedCard), KXBattleRaidBoss::kRefusedCardNotification);
}

// Pairs with onEnter. A registration left behind would call a screen that has gone.
void KXBattleMenuLayerRaidBoss::onExit() {
    engine::NotificationCenter::getInstance()->removeObserver(this, KXBattleRaidBoss::kRefusedCardNotification);
    KXBattleMenuLayerMain::onExit();
}

// The notification carries the finished message as a String; another payload is ignored. The local
// text hides the helper of the same name.
void KXBattleMenuLayerRaidBoss::onRefusedCard(engine::Ref* alert) {
    auto* text = dynamic_cast<engine::String*>(alert);
    KXRootScene* root = KXRootScene::of(this);
    if (text != nullptr && root != nullptr) root->alertMessage(text->text());
}

// Leaving the app ends the attempt. An open offer counts as declined, because m_continueChosen is
// still false.
void KXBattleMenuLayerRaidBoss::onEnterBackground() {
    if (getResultState() == kResultNotSent) sendBattleResult();
}

// The request queue does not retain its targets, so the requests, including a result sent on the
// way out, are discarded before this screen is replaced.
void KXBattleMenuLayerRaidBoss::onEnterForeground() {
    discardOwnRequests();
    replaceOpeningScene();
}
