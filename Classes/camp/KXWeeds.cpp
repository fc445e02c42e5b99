/*
 * Takes weeds from the menu tap to the reward. The menu entry checks the price and a free builder,
 * then preformRemove charges the player, starts the wait and sends the request. When no builder is
 * free, the player may finish another builder's work first, and a short timer watches for that.
 * The server's answer only stores the reward in two fields; fireTimeEvent notices the end of the
 * wait and upGrade pays out what was stored by then.
 */
#include "camp/KXWeeds.h"

#include <rapidjson/document.h>

#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXWeedsView.h"
#include "core/KXApiBuild.h"
#include "core/KXAudioEngine.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "shell/KXStringBuffer.h"

namespace {

// The gains of a removal answer, in the order the reward is chosen from.
struct Gain {
    // Both strings are keys of the answer; the gain is the value under the first minus the value
    // under the second.
    const char* after;
    const char* before;
    int resource;
};
// The order decides: the first entry with a positive gain becomes the reward and the later ones
// are not looked at.
constexpr Gain kGains[4] = {{"coin", "beforeCoin", KXResourceData::kCoin},
                            {"pan", "beforePan", KXResourceData::kPan},
                            {"gem", "beforeGem", KXResourceData::kGem},
                            {"friendPoint", "beforeFriendPoint", KXResourceData::kLotteryPoint}};

}  // namespace

// Fails when the kind or the building record of grade 1 is missing, so later code starts with both
// records present. The size comes from the weeds record and is set before the base class
// initialises.
bool KXWeeds::init() {
    // The server sends the kind of weeds as the tile's grade; the weeds themselves are always grade 1.
    m_kind = m_tileData.grade;
    // Must follow the copy into m_kind, or the kind would be lost.
    m_tileData.grade = 1;
    const KXGameParameter::WeedsData* weeds = getWeedsData();
    if (!weeds || !getBuildingData(1)) return false;
    setSize(static_cast<int16_t>(weeds->Width), static_cast<int16_t>(weeds->Height));
    return KXStaticObject::init();
}

// Gives up a request still under way and stops the builder watch, since both would call back into
// an object that has left the scene. An id of -1 means that nothing is pending.
void KXWeeds::onExit() {
    if (m_requestId != -1) KXNetwork::sharedNetrork()->discardConnection(m_requestId);
    m_requestId = -1;
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXWeeds::observeConstructor));
    KXStaticObject::onExit();
}

void KXWeeds::setupTileView() {
    m_tileView = KXWeedsView::createWithModel(this);
    if (m_tileView) addChild(m_tileView);
}

const KXGameParameter::WeedsData* KXWeeds::getWeedsData() const {
    return KXGameParameter::sharedParameter()->getWeedsData(m_kind);
}

std::string KXWeeds::getWeedsName() const {
    return KXLocalizedString::getWeedsName(m_kind);
}

std::string KXWeeds::getSpriteName() {
    const KXGameParameter::WeedsData* weeds = getWeedsData();
    if (!weeds) return std::string();
    // Only the type text varies between kinds: a Type of "grass" gives "grass_1_city_1_1.png".
    return KXStringBuffer<128>("%s_%d_city_%d_%d.png", weeds->Type.c_str(), 1, 1, 1).c_str();
}

// The wait depends on the kind alone, so both arguments are ignored: the finish is the tile's
// stored time plus the WaitTime of the record.
KXTimeStamp KXWeeds::calcFinishBuilding(int /*type*/, int /*grade*/) const {
    const KXGameParameter::WeedsData* weeds = getWeedsData();
    if (!weeds) return KXTimeStamp();
    return m_tileData.time + weeds->WaitTime;
}

// --- Removing

bool KXWeeds::canPayOrOffer() const {
    const KXGameParameter::WeedsData* weeds = getWeedsData();
    if (!weeds || !getBuildingData(1)) return false;
    int missing = weeds->Cost;
    if (KXUserStatus::sharedStatus()->isAbleConsumeResource(weeds->CostType, missing)) return true;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return false;
    // Gems have a popup of their own; other resources go to the one that is told the type and the
    // amount.
    if (weeds->CostType == KXResourceData::kGem) {
        home->openNeedGemPopup();
    } else {
        home->openNeedResourcePopup(weeds->CostType, missing, true, nullptr, nullptr);
    }
    return false;
}

void KXWeeds::menuEventHandler(int menuType) {
    const KXGameParameter::WeedsData* weeds = getWeedsData();
    if (menuType != kMenuOwnFirst || !weeds) return;
    int missing = weeds->Cost;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    if (!status->isAbleConsumeResource(weeds->CostType, missing)) return;
    // With a free builder the removal starts at once. Otherwise a popup offers to finish the
    // builder with the least time left and calls finishConstructionAndRemoveWeed; if it answers
    // false, the popup asking for a free builder opens instead.
    if (status->hasSleepingConstructor()) {
        preformRemove();
        return;
    }
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    if (!home->openFinishMinimumTimeConstructorPopup(this, menu_selector(KXWeeds::finishConstructionAndRemoveWeed))) {
        home->openNeedFreeConstructor();
    }
}

// Charges and starts the wait without waiting for the server. It checks neither price nor builder
// itself, so callers have to do that first.
void KXWeeds::preformRemove() {
    const KXGameParameter::WeedsData* weeds = getWeedsData();
    if (!weeds) return;
    KXUserStatus::sharedStatus()->consumeResource(weeds->CostType, weeds->Cost);
    beginUpGrade();
    KXApiBuild::removeWeeds(getTileID(), this,
                            static_cast<KXApi::SEL_ApiResponse>(&KXWeeds::receiveResponseForRemoveWeeds));
    // Has to be read right after the send, while the current sequence number is still that of this
    // request; onExit needs it to discard the request.
    m_requestId = KXNetwork::sharedNetrork()->getCurrentSequence();
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (home && home->getBaseCampMap()) home->getBaseCampMap()->setDefaultMode();
}

void KXWeeds::finishConstructionAndRemoveWeed(engine::Ref* /*sender*/) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // A builder may have come free while the popup was open; then there is nothing to finish.
    if (status->hasSleepingConstructor()) {
        preformRemove();
        return;
    }
    KXCampBuilder* builder = status->getMinimumTimeConstructor();
    // The cast gives null when the builder has no target or one of another class, and the gem
    // popup opens instead.
    auto* target = builder ? dynamic_cast<KXStaticObject*>(builder->getTarget()) : nullptr;
    if (target && target->isEnableInstantUpgrade()) {
        target->pushInstantUpgrade(nullptr);
        const auto observe = static_cast<engine::SEL_SCHEDULE>(&KXWeeds::observeConstructor);
        // Removing an earlier watch first keeps a single timer however often this runs.
        unschedule(observe);
        schedule(observe, kObserveInterval);
        return;
    }
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->openNeedGemPopup();
}

void KXWeeds::observeConstructor(float /*dt*/) {
    if (!KXUserStatus::sharedStatus()->hasSleepingConstructor()) return;
    // Stopped before the removal starts, so that one freed builder leads to one removal.
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXWeeds::observeConstructor));
    // The finish was paid meanwhile; the removal is charged at its full price or not started.
    if (canPayOrOffer()) preformRemove();
}

// Picks the reward from the differences in the answer: a beforeCoin of 500 and a coin of 650 store
// 150 coins and end the search. A failed or unreadable answer leaves the reward fields as they
// were.
void KXWeeds::receiveResponseForRemoveWeeds(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    // Cleared before the status is checked, so onExit does not discard a request that is already
    // answered.
    m_requestId = -1;
    if (!response || response->status != 200) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    if (body.HasParseError() || !body.IsObject()) return;
    m_rewardAmount = 0;
    m_rewardType = 0;
    for (const Gain& gain : kGains) {
        const int amount = KXJson::intFromJson(gain.after, body) - KXJson::intFromJson(gain.before, body);
        if (amount >= 1) {
            m_rewardAmount = amount;
            m_rewardType = gain.resource;
            break;
        }
    }
}

// --- The end of the wait

bool KXWeeds::fireTimeEvent() {
    if (!hasFlag(kFlagBuilding)) return false;
    // Compares the current time with the finish; before it the view is only refreshed.
    if (KXTimeStamp() >= calcFinishBuilding(getType(), getGrade())) {
        upGrade();
    } else if (m_tileView) {
        m_tileView->update();
    }
    return true;
}

// The view's remove only starts the fade, and the object goes when the fade ends, so the fields
// can still be read below.
void KXWeeds::upGrade() {
    if (m_tileView) m_tileView->remove();
    endUpGrade();
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    // Type 0 means that no reward was stored: only the plain sound is played.
    if (m_rewardType == 0) {
        audio->playEffect("Weeds_Rid");
        return;
    }
    audio->playEffect("Weeds_Harvest");
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
        std::string message = KXLocalizedString::get("UI_WEEDS_HARVEST");
        message = KXLocalizedString::replaceWithName(message, getWeedsName());
        message = KXLocalizedString::replaceWithResource(message, m_rewardType);
        home->showMessage(KXLocalizedString::replaceWithCount(message, m_rewardAmount));
    }
    // A negative price is a gain: a reward of 150 is booked as a consumption of -150.
    KXUserStatus::sharedStatus()->consumeResource(m_rewardType, -m_rewardAmount);
}
