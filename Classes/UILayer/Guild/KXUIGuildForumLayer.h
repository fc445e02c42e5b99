#pragma once

#include "shell/KXTabView.h"

// The guild board, the first page of the chat panel. The network cache counts unread entries with its mapping
// of forum codes to filter bits.
class KXUIGuildForumLayer : public KXUIChatTab {
public:
    static KXUIGuildForumLayer* create() { return engine::createWithInit<KXUIGuildForumLayer>(); }

    // 1 chat line, 2 unit requests and member notices, 4 raid help calls, 0 anything else.
    static int getFilterFlagByForumCode(int typeId);
};
