#include "camp/KXSettingTile.h"

#include "core/KXGameParameter.h"

bool KXSettingTile::setItem(int type, int x, int y) {
    if (type <= 0 || !KXGameParameter::sharedParameter()->getBuildingData(type, 1)) return false;
    m_itemType = type;
    placeAt(x, y);
    return true;
}

bool KXSettingTile::setHeroItem(int type, int x, int y, const std::string& heroId) {
    if (heroId.empty() || !setItem(type, x, y)) return false;
    m_heroId = heroId;
    return true;
}

void KXSettingTile::resetTarget() {
    KXEditedTile::resetTarget();
    m_itemType = 0;
    m_heroId.clear();
}
