/*
 * Lets the player pick how many units of one type to give a guild-mate, sends the donation and
 * books its answer. Amounts pass through one veto, selectBoxIntValueChanged, which serves both the
 * select box and the donate button. A sent donation is tracked by m_sequence, which blocks a
 * second one and lets onExit or the destructor discard it. The army, xp, level and points change
 * only in applyAnswer, once the server has accepted.
 */
#include "UILayer/Guild/KXUIDonateSecondLayer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "UILayer/Guild/KXUIDonateLayer.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiGuild.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

const Point kFramePosition{1230.0f, 360.0f};
const Size kAmountBoxSize{300.0f, 72.0f};

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

KXUserStatus* status() {
    return KXUserStatus::sharedStatus();
}

int guildSentUnit() {
    return KXGameParameter::sharedParameter()->getGuildSentUnit();
}

// A number member of the answer, clamped to 32 bits; fallback when absent or no number.
int numberOf(const engine::Dictionary* answer, const char* key, int fallback) {
    // A figure beyond the int range is pinned to its end instead of wrapping: 5000000000 comes
    // back as 2147483647.
    int64_t value = 0;
    if (!answer->objectForKey(key) || !KXJson::integerFor(answer, key, value)) return fallback;
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The toast of a donation the server refused, null for a refusal it gives no reason for.
const char* refusalText(const std::string& word) {
    // The two limits must match the whole word, while the guild check only has to occur somewhere
    // inside it.
    if (word == "CapacityLimitExceeded") return "UI_DONATE_CONTENT_FRIENDFORTRESSCAP_EXCEDDED";
    if (word.find("is_same_guild") != std::string::npos) return "UI_STREAM_CONTENT_DONATENOTSAMEGUILD";
    if (word == "DonateLimitExceeded") return "UI_DONATE_CONTENT_EXCEEDED";
    return nullptr;
}

}  // namespace

KXUIDonateSecondLayer* KXUIDonateSecondLayer::create(const std::string& targetUserId, int unitType, int space) {
    auto* layer = new KXUIDonateSecondLayer(targetUserId, unitType, space);
    // A layer that fails init was not autoreleased yet, so it is deleted by hand; releasing it to
    // the pool first would free it twice.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXUIDonateSecondLayer::KXUIDonateSecondLayer(std::string targetUserId, int unitType, int space)
    : KXUILayer(kTouchPriority, kDefaultMenuZOrder),
      m_targetUserId(std::move(targetUserId)),
      m_unitType(unitType),
      m_space(space) {}

KXUIDonateSecondLayer::~KXUIDonateSecondLayer() {
    // The request out names this object as its target, so it is dropped before the object goes.
    // After a normal onExit the sequence is 0 already and nothing is left to do.
    if (m_sequence == 0) return;
    if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_sequence);
}

bool KXUIDonateSecondLayer::init() {
    if (!KXUILayer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    addGrayoutLayer();
    engine::Sprite* frame = KXUtil::sprite(KXUIDonateLayer::kFrameImage);
    frame->setAnchorPoint(Point(1.0f, 0.5f));
    frame->setPosition(kFramePosition);
    addChild(frame);
    const Size frameSize = frame->getContentSize();
    // The frame is anchored at the middle of its right edge, so its centre lies half a width to
    // the left. A frame of 600 by 500 at (1230, 360) has its centre at (930, 360) and its top
    // right corner at (1230, 610).
    const Point centre = kFramePosition - Point(frameSize.width / 2.0f, 0.0f);
    const Point topRight = kFramePosition + Point(0.0f, frameSize.height / 2.0f);

    if (engine::Sprite* icon = KXUtil::createCharacterIcon(m_unitType, false)) {
        icon->setScale(0.82f);
        icon->setPosition(centre + Point(0.0f, 63.0f));
        addChild(icon);
    }
    m_amountBox = KXSelectBox::create(KXSelectBox::kValueNumber, kAmountBoxSize);
    if (!m_amountBox) return false;
    m_amountBox->setRange(guildSentUnit() + 1, 0, 1, 1);
    m_amountBox->setDelegate(this);
    // The box gets -1010, one below the layer's own -1009, because the layer itself claims every
    // touch it is offered.
    m_amountBox->setTouchPrioriy(kTouchPriority - 1);
    m_amountBox->setAnchorPoint(Point(0.5f, 0.5f));
    m_amountBox->setPosition(centre - Point(0.0f, 35.0f));
    addChild(m_amountBox, 1);

    engine::MenuItemSprite* back = createReturnMenu();
    back->setAnchorPoint(Point(1.0f, 0.95f));
    back->setPosition(topRight + Point(0.0f, 20.0f));
    engine::MenuItemSprite* donate =
        createMenuItem("button_blue_small.png", this, menu_selector(KXUIDonateSecondLayer::pushDonate), 0,
                       text("UI_NOTICECLAN_BUTTON_DONATE").c_str(), Color3B::WHITE);
    donate->setAnchorPoint(Point(0.5f, 0.5f));
    donate->setPosition(centre - Point(0.0f, 120.0f));
    setTitleLabel(text("UI_DONATE_LABEL_INPUT").c_str(), topRight - Point(frameSize.width / 2.0f, 65.0f), 32.0f);
    return true;
}

void KXUIDonateSecondLayer::onExit() {
    // Leaving with a donation out also has to end the connect state that pushDonate began, since
    // the answer that would have ended it is discarded. The zeroed sequence keeps the destructor
    // from discarding again.
    if (m_sequence != 0) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_sequence);
        m_sequence = 0;
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->stopConnect();
    }
    KXUILayer::onExit();
}

// Claims a touch wherever it lands, inside the frame or outside.
bool KXUIDonateSecondLayer::onTouchBegan(engine::Touch*) {
    return true;
}

// Answers whether the amount may stand; false is the veto. The player's own army is checked first
// and refuses without a message, then the guild's limit, then the receiver's room, the last two
// with a toast. pushDonate calls it again for the same amount, so it must not change any state.
bool KXUIDonateSecondLayer::selectBoxIntValueChanged(KXSelectBox*, int value) {
    if (value <= 0 || !status() || value > status()->getCharacterCount(m_unitType)) return false;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!KXNetwork::sharedNetrork()->getNetworkCache()->isAbleDonate(m_targetUserId, value)) {
        if (home) home->alertMessage(text("UI_DONATE_CONTENT_EXCEEDED"));
        return false;
    }
    // A unit not researched yet still takes the room of its first grade.
    KXGameParameter* master = KXGameParameter::sharedParameter();
    const KXGameParameter::CharacterData* unit = master->getCharacterData(m_unitType);
    if (!unit) unit = master->getCharacterData(m_unitType, 1);
    // Missing data or a cost of 0 counts as 1, so every unit takes up some room.
    const int64_t housing = unit ? std::max<int64_t>(unit->HousingCost, 1) : 1;
    // The product is taken in 64 bits. With room for 10 and a cost of 3, three units need 9 and
    // pass, while four need 12 and are refused.
    if (static_cast<int64_t>(m_space) >= value * housing) return true;
    if (home) home->alertMessage(text("UI_DONATE_CONTENT_FRIENDFORTRESSCAP_EXCEDDED"));
    return false;
}

void KXUIDonateSecondLayer::pushDonate(engine::Ref*) {
    // The start value never went through the veto, so the amount about to leave does now.
    const int value = m_amountBox->getIntValue();
    if (m_sequence != 0 || value < 1 || !selectBoxIntValueChanged(m_amountBox, value)) return;
    // Kept apart from the box, whose value may have moved on by the time the answer books the
    // donation.
    m_sentCount = value;
    KXApiGuild::donateToMember(m_targetUserId, m_unitType, value, this,
                               api_response_selector(KXUIDonateSecondLayer::receiveResponseForGetDonateXp));
    // Must follow the request directly: the network reports its current sequence, and another
    // request in between would leave the wrong one to discard.
    m_sequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
}

void KXUIDonateSecondLayer::receiveResponseForGetDonateXp(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before anything else, so that an onExit set off by clearing the panels finds no
    // request to discard and does not stop the connect state a second time.
    m_sequence = 0;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (home) home->stopConnect();
    // A 403 is a refusal with a meaning, so it is taken before the general check. The panels close
    // even when the word has no toast of its own.
    if (response->status == 403) {
        const char* refusal = refusalText(KXApi::getServerStatus(response->body));
        if (home) {
            if (refusal) home->alertMessage(text(refusal));
            home->getUIManager()->clearUI(true);
        }
        return;
    }
    if (!KXApi::isValidSyncResponse(response)) return;
    applyAnswer(*response);
}

void KXUIDonateSecondLayer::applyAnswer(const KXApi::ResponseData& response) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // An answer that can't be read changes nothing of the player's; it shows the error code and
    // leaves the popup open.
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response.body);
    if (!answer || !status()) {
        if (home) {
            home->alertMessage(KXLocalizedString::replaceWithName(text("UI_NET_ERROR_CONTENT_ONELINER"),
                                                                  KXApi::getErrorCode(&response)));
        }
        return;
    }
    const int count = m_sentCount;
    status()->removeCharacterFromCamp(m_unitType, count);
    const int xp = numberOf(answer, "xp", status()->getXp());
    status()->setXp(xp);
    const int level = numberOf(answer, "level", status()->getLevel());
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // Without a "beforeLevel" the fallback is the level itself, so 8 < 8 raises no level-up, while
    // 7 before and 8 now does. The xp is set again after the level so that the answer's figure is
    // the one that stands.
    if (numberOf(answer, "beforeLevel", level) < level) {
        status()->setLevel(level);
        status()->setXp(xp);
        centre->postNotification("UserLvUp");
    }
    if (count != 0) centre->postNotification("UpdateStatus");

    // Without both soul figures the answer says nothing of the points, and none change.
    const int soul = numberOf(answer, "userSoul", 0);
    // The gain is the difference of the two figures: 40 before and 45 now adds 5 points.
    const int gain = answer->objectForKey("userSoul") && answer->objectForKey("userBeforeSoul")
                         ? soul - numberOf(answer, "userBeforeSoul", soul)
                         : 0;
    status()->addLotteryPoint(gain);
    std::string reward;
    if (gain != 0) {
        // A gain of 0 has two readings: points already at their maximum, or else the daily limit.
        reward = KXLocalizedString::replaceWithNumber(text("UI_STREAM_CONTENT_DONATEREWARDPOINT"), gain);
    } else if (soul == KXGameParameter::sharedParameter()->getMaxSoul()) {
        reward = text("UI_STREAM_CONTENT_DONATEREWARDPOINTFULL");
    } else {
        reward = text("UI_STREAM_CONTENT_DONATEREWARDPOINTDAILYFULL");
    }
    KXNetwork::sharedNetrork()->getNetworkCache()->addDonateCount(m_targetUserId, count);
    engine::Log::info("donation: %d of unit %d sent, %d points", count, m_unitType, gain);
    // All bookkeeping is done by now, so it holds even when no home layer is there to show it.
    if (!home) return;
    home->showMessage(KXLocalizedString::replaceWithNumber(text("UI_STREAM_CONTENT_DONATEREWARD"), count),
                      Color3B::BLACK);
    home->showMessage(reward, Color3B::BLACK);
    // Comes last because clearing the panels can let go of this popup.
    home->getUIManager()->clearUI(true);
}
