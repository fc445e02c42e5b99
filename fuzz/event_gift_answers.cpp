// The answers of the event, login bonus and gift box families as their loaders read them: the user data's
// "event", the banner list, the login answer's campaign and boxes, and gift lists.
#include "Event/EventInformation.h"
#include "FuzzSupport.h"
#include "LoginBonus/LoginBonusData.h"
#include "UILayer/KXGiftInfo.h"
#include "core/KXJson.h"
#include "engine/base/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    fuzzsupport::scratchDirectory();
    const std::string answer = fuzzsupport::text(data, size);
    const engine::Dictionary* object = KXJson::parseJsonToDictionary(answer);
    Tovin::EventInformation* events = Tovin::EventInformation::Instance();
    events->setEventInfo(object);
    for (int card : {0, 1, 12, 777}) events->getCardSpecialAttackRate(card);
    events->isEventHeld();
    Tovin::EventInformation::parseBannerList(answer);
    if (object) {
        LoginBonusData bonus;
        bonus.setData(dynamic_cast<const engine::Dictionary*>(object->objectForKey("treasureBox")),
                      dynamic_cast<const engine::Dictionary*>(object->objectForKey("loginCampaign")));
        bonus.randomizeBox();
    }
    for (engine::Ref* item : KXJson::parseJsonToArray(answer)->items()) {
        KXGiftInfo gift;
        gift.setInfo(dynamic_cast<const engine::Dictionary*>(item));
        gift.getGiftName();
        gift.formatGiftMessage("UI_COUPON_TITLE_RECEIVE_WITH_NUM");
    }
    return 0;
}
