#pragma once

#include <string>

#include "shell/KXTabView.h"

// One guild's page: its members and what the player may do with it.
class KXUIGuildDetailLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIGuildDetailLayer* create(const std::string& guildId) {
        auto* page = engine::createWithInit<KXUIGuildDetailLayer>();
        if (page) page->m_guildId = guildId;
        return page;
    }

    KXUIGuildDetailLayer() : KXUITab(kTouchPriority) {}

    const std::string& getGuildId() const { return m_guildId; }

private:
    std::string m_guildId;
};
