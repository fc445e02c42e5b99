// The title's answers (login, registration, the account bridge) into the title screen, and the options screen's
// login, each through the road's answer rules, which keep the session and the login's own fields. The first byte
// picks the answer, the second its status; the rest is the body.
#include "FuzzGame.h"
#include "core/KXUserStatus.h"
#include "shell/OpeningOption.h"
#include "shell/OpeningScene.h"

namespace {

using Callback = KXApi::SEL_ApiResponse;

struct Answer {
    int type;
    Callback callback;
};

const Answer kTitleAnswers[] = {
    {KXApi::kLogin, static_cast<Callback>(&OpeningScene::receiveSResponseForLogin)},
    {KXApi::kRegister, static_cast<Callback>(&OpeningScene::receiveSResponseForRegister)},
    {KXApi::kMigrateWithBridge, static_cast<Callback>(&OpeningScene::receiveSResponseForMigrateWithBrmxBridge)},
};
constexpr std::size_t kTitleCount = sizeof kTitleAnswers / sizeof kTitleAnswers[0];

void answer(engine::Ref* screen, const Answer& answer, const uint8_t* data, std::size_t size) {
    if (!screen) return;
    screen->retain();
    fuzzgame::deliver(screen, answer.callback, answer.type, fuzzsupport::text(data + 2, size - 2),
                      fuzzgame::statusOf(data[1]));
    screen->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    const std::size_t pick = data[0] % (kTitleCount + 1);
    if (pick < kTitleCount) {
        answer(OpeningScene::create(), kTitleAnswers[pick], data, size);
    } else {
        answer(OpeningOption::create(true),
               Answer{KXApi::kLogin, static_cast<Callback>(&OpeningOption::receiveResponseForLogin)}, data, size);
    }
    fuzzgame::settle();
    KXUserStatus::purgeSharedStatus();
    return 0;
}
