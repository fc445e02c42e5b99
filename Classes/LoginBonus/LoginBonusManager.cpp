/*
 * Keeps the bonus data of the last login answer in one process-wide object. A static installer
 * puts a function into OpeningScene's handovers that passes the answer to setData. Reading through
 * getData reshuffles the stored boxes, so a caller that needs a stable order must copy the result.
 */
#include "LoginBonus/LoginBonusManager.h"

#include "engine/base/Values.h"
#include "shell/OpeningScene.h"

namespace {

const engine::Dictionary* objectOf(const engine::Dictionary* answer, const char* key) {
    return dynamic_cast<const engine::Dictionary*>(answer->objectForKey(key));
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

void LoginBonusManager::setData(const engine::Dictionary* answer) {
    if (!answer) {
        m_data = LoginBonusData();
        return;
    }
    m_data.setData(objectOf(answer, "treasureBox"), objectOf(answer, "loginCampaign"));
}

const LoginBonusData& LoginBonusManager::getData() {
    m_data.randomizeBox();
    return m_data;
}
