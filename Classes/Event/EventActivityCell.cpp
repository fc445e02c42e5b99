/*
 * Turns one raid log entry into a two-line text and shows it with its time. The entry's type picks
 * a row of a table, and that row decides the template, the names put into it and the kind of
 * second line. getActivityText is static and touches no label, so the raid tab's cell builds the
 * same text through it. cellUpdate writes the result into the labels the layout has bound.
 */
#include "Event/EventActivityCell.h"

#include <cstdio>
#include <iterator>

#include "core/KXLocalizedString.h"
#include "core/KXTimeStamp.h"
#include "engine/ui/Label.h"

namespace {

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

enum SecondLine { kNone, kAchievement, kFirstAttackPoints, kWinPoints };

// How one activity type is worded. When both names are used the player goes in before the boss, so
// the template must hold its tags in that order.
struct ActivityKind {
    const char* key;
    bool namesPlayer;  // the first "<name>" is the other player
    bool namesBoss;    // a (further) "<name>" is the boss
    SecondLine second;
};

// By activity type 1 .. 7.
const ActivityKind kKinds[] = {
    {"UI_RAID_ACT_FRIEND_HELP", true, false, kAchievement},
    {"UI_RAID_ACT_FRIEND_DEFEAT_BOSS", true, true, kFirstAttackPoints},
    {"UI_RAID_ACT_ATTACK_BOSS", false, true, kAchievement},
    {"UI_RAID_ACT_DEFEAT_BOSS", false, true, kWinPoints},
    {"UI_RAID_ACT_FA_BOSS", false, true, kNone},
    {"UI_RAID_ACT_HELP_FRIEND", true, false, kAchievement},
    {"UI_RAID_ACT_DEFEAT_FRIEND_BOSS", true, true, kWinPoints},
};

// The gain is the progress since the older value: 40 after 25 gives 15. With -1 the whole 40 is
// the gain; plain subtraction would give 41. The difference is taken in 64 bits so that extreme
// values cannot overflow.
std::string achievement(const EventActivityCell::CellInfo& info) {
    const int64_t gain = info.olderBreakPercent == -1
                             ? info.breakPercent
                             : static_cast<int64_t>(info.breakPercent) - info.olderBreakPercent;
    const std::string first =
        KXLocalizedString::replaceWithNumber(text("UI_RAID_RESULT_ACHIEVEMENT"), info.breakPercent);
    return KXLocalizedString::replaceTextWithTag(first, "<number>", std::to_string(gain));
}

std::string points(const char* key, int bonus) {
    // snprintf cuts a longer line to 127 bytes and still ends it with a zero.
    char line[128];
    // The label is ours; the number is the only argument.
    std::snprintf(line, sizeof line, "%s %d", text(key).c_str(), bonus);
    return line;
}

}  // namespace

std::string EventActivityCell::getActivityText(const CellInfo& info) {
    // Keeps the table index valid, as type 1 is row 0 and type 7 is row 6. An unknown type still
    // yields two lines, both empty.
    if (info.type < 1 || info.type > static_cast<int>(std::size(kKinds))) return "\n";
    const ActivityKind& kind = kKinds[info.type - 1];
    std::string line = text(kind.key);
    // Names are other players' texts: they only ever replace a tag, never become a format.
    if (kind.namesPlayer) line = KXLocalizedString::replaceWithName(line, info.userName);
    if (kind.namesBoss)
        line = KXLocalizedString::replaceWithName(line, KXLocalizedString::getBuildingNameByID(info.bossTypeId));
    line += "\n";
    switch (kind.second) {
        case kAchievement:
            return line + achievement(info);
        case kFirstAttackPoints:
            return line + points("UI_RAID_RESULT_POINT_FA", info.bonus);
        case kWinPoints:
            return line + points("UI_RAID_RESULT_POINT_WIN", info.bonus);
        // Type 5 ends here: its text stops after the line break, with an empty second line.
        case kNone:
            break;
    }
    return line;
}

bool EventActivityCell::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"descriptionLabel", &m_descriptionLabel},
                                                       {"timeLabel", &m_timeLabel}};
    return KX_BIND_LAYOUT_TABLE(labels, name, node);
}

// Both labels are rewritten on each call, because the table hands in reused cells that still show
// another entry.
void EventActivityCell::cellUpdate(const CellInfo& info) {
    if (m_descriptionLabel) m_descriptionLabel->setString(getActivityText(info));
    if (m_timeLabel) m_timeLabel->setString(KXTimeStamp::getFormatEventTimeByServerTime(info.createdAt));
}
