// The donation family's answers as their screens read them, on an offline home: the donation's answer into the
// amount popup (the units, level and points it changes), the donation log into the chat panel's log tab with its
// rows, and the same log into the home layer's toasts of what guild-mates gave. The first byte is the answer's
// status, the second picks the reader; the rest is the body.
#include "FuzzHome.h"
#include "UILayer/Guild/KXUIDonateLogLayer.h"
#include "UILayer/Guild/KXUIDonateSecondLayer.h"
#include "core/KXUserStatus.h"
#include "shell/KXUILayerManager.h"

namespace {

using Callback = KXApi::SEL_ApiResponse;

void donation(KXMainGameLayer* home, const std::string& body, int status) {
    KXUserStatus::sharedStatus()->setCharacter(1, 10);
    KXUIDonateSecondLayer* popup = KXUIDonateSecondLayer::create("mate-1", 1, 20);
    if (!popup) return;
    home->getUIManager()->pushUILayer(popup, false);
    popup->retain();
    popup->getAmountBox()->stepUp();
    fuzzgame::deliver(popup, static_cast<Callback>(&KXUIDonateSecondLayer::receiveResponseForGetDonateXp),
                      KXApi::kFortressSend, body, status);
    popup->release();
}

void logTab(const std::string& body, int status) {
    KXUIDonateLogLayer* tab = KXUIDonateLogLayer::create();
    if (!tab) return;
    engine::Director::getInstance()->getRunningScene()->addChild(tab);
    fuzzgame::deliver(tab, static_cast<Callback>(&KXUIDonateLogLayer::receiveResponseForGetDonateLog),
                      KXApi::kFortressLog, body, status);
    for (unsigned int row = 0; row < tab->getRowCount() && row < 64; ++row) {
        tab->tableCellAtIndex(tab->getTable(), row);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    const int status = fuzzgame::statusOf(data[0]);
    const std::string body = fuzzsupport::text(data + 2, size - 2);
    if (KXMainGameLayer* home = fuzzgame::offlineHome()) {
        switch (data[1] % 3) {
            case 0:
                donation(home, body, status);
                break;
            case 1:
                logTab(body, status);
                break;
            default:
                fuzzgame::deliver(home, static_cast<Callback>(&KXMainGameLayer::receiveResponseForGetDonateLog),
                                  KXApi::kFortressLog, body, status);
                break;
        }
    }
    fuzzgame::settle();
    KXUserStatus::purgeSharedStatus();
    return 0;
}
