#pragma once

#include "LoginBonus/LoginBonusData.h"

namespace engine {
class Dictionary;
}

// The login bonus of the last login, until a box open uses it up. One per process.
class LoginBonusManager {
public:
    static LoginBonusManager* Instance();
    LoginBonusManager(const LoginBonusManager&) = delete;
    LoginBonusManager& operator=(const LoginBonusManager&) = delete;

    // Reads "treasureBox" and "loginCampaign" of the login answer; a null answer resets the data.
    void setData(const engine::Dictionary* answer);
    // A campaign without boxes never opens the login bonus view.
    bool canGetLoginBonus() const { return !m_data.boxes.empty(); }
    // Shuffles the boxes again on every call.
    const LoginBonusData& getData();

private:
    LoginBonusManager() = default;

    LoginBonusData m_data;
};
