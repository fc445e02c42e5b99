#pragma once

namespace engine {
class Dictionary;
}

// The login-bonus data of the last login: the treasure box and the login campaign.
class LoginBonusManager {
public:
    static LoginBonusManager* Instance();
    ~LoginBonusManager();
    LoginBonusManager(const LoginBonusManager&) = delete;
    LoginBonusManager& operator=(const LoginBonusManager&) = delete;

    // Takes "treasureBox" and "loginCampaign" of the login answer; a null answer resets the data.
    void setData(const engine::Dictionary* answer);

    // Null while the answer held none.
    const engine::Dictionary* getTreasureBox() const { return m_treasureBox; }
    const engine::Dictionary* getLoginCampaign() const { return m_loginCampaign; }
    // Whether the last login brought at least one gift.
    bool canGetLoginBonus() const;

private:
    LoginBonusManager() = default;

    engine::Dictionary* m_treasureBox = nullptr;
    engine::Dictionary* m_loginCampaign = nullptr;
};
