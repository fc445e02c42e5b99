#include "LoginBonus/LoginBonusManager.h"

#include "engine/base/Values.h"
#include "shell/OpeningScene.h"

namespace {

void keep(engine::Dictionary*& slot, const engine::Dictionary* answer, const char* key) {
    auto* value = answer ? dynamic_cast<engine::Dictionary*>(answer->objectForKey(key)) : nullptr;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

struct LoginBonusInstaller {
    LoginBonusInstaller() {
        OpeningScene::handovers().setLoginBonusData = [](const engine::Dictionary* answer) {
            LoginBonusManager::Instance()->setData(answer);
        };
    }
} const kLoginBonusInstaller;

}  // namespace

LoginBonusManager* LoginBonusManager::Instance() {
    static LoginBonusManager manager;
    return &manager;
}

LoginBonusManager::~LoginBonusManager() {
    setData(nullptr);
}

void LoginBonusManager::setData(const engine::Dictionary* answer) {
    keep(m_treasureBox, answer, "treasureBox");
    keep(m_loginCampaign, answer, "loginCampaign");
}

bool LoginBonusManager::canGetLoginBonus() const {
    return (m_treasureBox && m_treasureBox->count() > 0) || (m_loginCampaign && m_loginCampaign->count() > 0);
}
