#pragma once

#include <string>

#include "camp/KXEditedTile.h"

// The overlay that places a building bought in a shop.
class KXSettingTile : public KXEditedTile {
public:
    static KXSettingTile* create(KXBaseCampMap* map) { return createOverlay<KXSettingTile>(map); }
    explicit KXSettingTile(KXBaseCampMap* map) : KXEditedTile(map) {}

    // Answers whether placing starts: the type needs a first grade to build.
    bool setItem(int type, int x, int y);
    bool setHeroItem(int type, int x, int y, const std::string& heroId);
    void resetTarget() override;
    bool isSelected() const override { return m_itemType > 0; }
    int getItemType() const { return m_itemType; }
    const std::string& getHeroId() const { return m_heroId; }

private:
    int m_itemType = 0;
    std::string m_heroId;
};
