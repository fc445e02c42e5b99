#pragma once

// The guild board. Only the mapping of forum codes to filter bits lives here so far; the network cache counts
// unread entries with it.
class KXUIGuildForumLayer {
public:
    // 1 chat line, 2 unit requests and member notices, 4 raid help calls, 0 anything else.
    static int getFilterFlagByForumCode(int typeId);
};
