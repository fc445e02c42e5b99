#pragma once

#include <vector>

// Static helpers every screen shares. The gem prices here are the only ones: the camp, the shops, training,
// research and the hero camps all price a remaining time or a missing amount of a resource through them.
class KXUtil {
public:
    // Posts the named notification; nothing for a null name.
    static void createNotification(const char* name);
    // Posts "UpdateStatus", on which the status header and the other views showing the player's state refresh.
    static void createNotificationUpdateStatus();

    // y0 + (y1 - y0) / (x1 - x0) * (x - x0): integer differences, double arithmetic, a single-precision result.
    static float interpolate(int x0, int y0, int x1, int y1, int x);

    // Gems that finish a remaining time (seconds) at once; truncated, never rounded.
    static int calcGemForConstructionTime(int seconds);
    static int calcGemForHeroRecoveryTime(int seconds);
    // The six price points of a resource type: elixir has its own, every other type shares one table.
    static void _getGemCostAndRanges(int type, std::vector<int>& costs, std::vector<int>& ranges);
    // Gems for a missing amount of a resource; rounded to the nearest gem, halves up.
    static int calcGemForResources(int amount, int type);
};
