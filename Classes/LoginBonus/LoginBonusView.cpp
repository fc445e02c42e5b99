#include "LoginBonus/LoginBonusView.h"

#include "LoginBonus/LoginBonusManager.h"

void LoginBonusView::setData() {
    m_filled = LoginBonusManager::Instance()->canGetLoginBonus();
}
