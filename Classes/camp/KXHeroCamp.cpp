#include "camp/KXHeroCamp.h"

int KXHeroCamp::getMenuFlag() {
    const int flags = kMenuInfo | kMenuOwnSecond;
    return m_heroId.empty() ? flags : flags | kMenuUpgrade;
}
