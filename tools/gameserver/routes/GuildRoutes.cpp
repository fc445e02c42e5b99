/*
 * Answers the guild requests from one GuildWorld, held in memory and shared by all the routes and
 * by the user data filter. A route first seeds the guilds, then meets the requesting player, and
 * only then acts, because meeting can place a player in a named guild only once the guilds are
 * there. Actions reserved for members pass through one membership check that also chooses the
 * refusal. When the caller's own membership or guild changes, the result is written back into the
 * caller's user data; the filter does the same for anyone whose user data is asked for.
 */
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PlayerStore.h"
#include "routes/RouteJson.h"

// The guilds all players share, seeded once from the guild fixture ({"seedGuilds": [...], "forbiddenWords": [...]},
// the default fixtures' answer of the guild requests that may come first): records, members with their roles, who left
// or was kicked out of which guild. A player the guilds have not met yet joins the guild the user data names, with its
// role; from then on the guilds say which guild a player is in, and the user data follows. The server decides what
// a role allows, as a real one does, so a client's checks are only what it offers. Each guild keeps its board (a
// seeded guild's "bbs", newest first), which only its members read and post to.
namespace gameserver {
namespace {

using rapidjson::Value;

// The master data's "GuildCost" and "MaxGuildMember".
constexpr long long kGuildCost = 40000;
// Checked when a player asks to join; the members a fixture lists are taken without counting.
constexpr std::size_t kMaxGuildMember = 50;
// The roles are ordered by rank, and the role checks compare them as numbers. A player without a
// guild is reported with role 0.
constexpr int kRoleMember = 1;
constexpr int kRoleElder = 2;
constexpr int kRoleLeader = 3;
// The one condition that join looks at; guilds with another value can be joined if the other
// checks pass.
constexpr int kConditionClosed = 2;
// The entries a board keeps; older ones fall off its end.
constexpr std::size_t kBoardLength = 500;
// The "typeId" of the entries made by post. Seeded board entries keep whatever they came with.
constexpr int kChatLine = 1;

// A copy of the player's data, taken from the fixture or on joining. Name, level and cup are not
// refreshed afterwards, so lists and trophy sums show them as they were then; only the role
// changes later.
struct Member {
    std::string id;
    std::string name;
    long long level = 1;
    long long cup = 0;
    long long count = 0;
    int role = kRoleMember;
};

// The "cup" is the least a player needs to join, not what the members have won. Ids in "left" and
// "kickedOut" stay there for as long as the guild exists and bar the player from joining it again.
struct Guild {
    std::string id;
    std::string name;
    std::string description;
    std::string lang;
    long long condition = 1;
    long long cup = 0;
    long long iconId = 1;
    long long eventPoint = 0;
    std::vector<Member> members;
    std::set<std::string> left;
    std::set<std::string> kickedOut;
    std::vector<std::string> board;  // entries as JSON, newest first
};

using routejson::numberOf;
using routejson::stringOf;

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char may hold for bytes above 127. The work is done byte by byte, so letters of several
// UTF-8 bytes are not folded as letters.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string textOf(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// A JSON string of outside text.
Value stringValue(const std::string& text, rapidjson::Document::AllocatorType& allocator) {
    // Passing the size keeps a null character inside the text from ending it early, and passing
    // the allocator makes the value own a copy.
    return Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// Holds all guilds and decides every change to them. A player is in at most one guild: create and
// join refuse a player who already has one, seed drops members placed elsewhere, and meet adds
// only players no guild lists. Guild and Member pointers point into vectors, so none may be used
// after guilds or members were added or erased.
class GuildWorld {
public:
    // Takes the fixture's guilds the first time a request carries them.
    void seed(const RouteRequest& request) {
        if (m_seeded) return;
        rapidjson::Document fixture;
        fixture.Parse(request.fixtureBody().c_str());
        if (fixture.HasParseError() || !fixture.IsObject() || !fixture.HasMember("seedGuilds") ||
            !fixture["seedGuilds"].IsArray())
            return;
        // Set only once a usable fixture was found, so a request that carries another body leaves
        // the seeding to a later one.
        m_seeded = true;
        for (const Value& entry : fixture["seedGuilds"].GetArray()) {
            Guild guild = guildFromFixture(entry);
            // Of two fixture guilds with the same id the first is kept, and one without an id
            // could not be addressed at all.
            if (guild.id.empty() || find(guild.id)) continue;
            // A player placed before the fixture arrived stays where the player is.
            guild.members.erase(std::remove_if(guild.members.begin(), guild.members.end(),
                                               [this](const Member& m) { return guildOf(m.id) != nullptr; }),
                                guild.members.end());
            // Stored after its members were filtered, so the filter looked at earlier guilds only:
            // a player listed by two fixture guilds stays in the first.
            m_guilds.push_back(std::move(guild));
        }
        // Words are kept in lower case because containsForbidden lowers the text it checks. An
        // empty word is left out, as it would be found in every text.
        if (fixture.HasMember("forbiddenWords") && fixture["forbiddenWords"].IsArray()) {
            for (const Value& word : fixture["forbiddenWords"].GetArray())
                if (word.IsString() && word.GetStringLength() > 0) m_forbidden.push_back(lower(word.GetString()));
        }
    }

    // A player met for the first time joins the guild the user data names, unless the guilds already list them.
    void meet(const std::string& userId, PlayerState& player) {
        // Each player is placed once. Without the m_met check a player who left would be put back
        // by the guild id in the user data.
        if (userId.empty() || !player.seeded() || m_met.count(userId)) return;
        // A player already listed keeps the role the guild has for them; the role in the user data
        // is not read.
        if (guildOf(userId)) {
            m_met.insert(userId);
            return;
        }
        // Until the guilds are seeded the user data's guild cannot be looked up.
        if (!m_seeded) return;
        // Marked before the lookup, so a player whose guild is unknown counts as met too, and
        // report then clears the guild from the user data.
        m_met.insert(userId);
        const rapidjson::Document& user = player.user();
        Guild* guild = find(stringOf(user, "guildId"));
        if (!guild) return;
        Member member = memberFromUser(userId, player);
        const long long role = numberOf(user, "guildRole", kRoleMember);
        // A role outside 1 to 3 falls back to plain member: 7 or 0 becomes 1.
        member.role = role >= kRoleMember && role <= kRoleLeader ? static_cast<int>(role) : kRoleMember;
        guild->members.push_back(member);
    }

    // The user data's guild as the guilds have it.
    void report(const std::string& userId, PlayerState& player) {
        // Players not met yet are left alone. Their user data still names the guild that meet has
        // to read, and writing an empty one over it would lose it.
        if (!m_met.count(userId) || !player.seeded()) return;
        rapidjson::Document& user = player.user();
        auto& allocator = user.GetAllocator();
        const Guild* guild = guildOf(userId);
        const Member* member = guild ? memberOf(*guild, userId) : nullptr;
        // Without a guild the id and name become empty and the icon and role 0, so nothing of a
        // former guild stays behind.
        setMember(user, "guildId", stringValue(guild ? guild->id : "", allocator), allocator);
        setMember(user, "guildName", stringValue(guild ? guild->name : "", allocator), allocator);
        setMember(user, "guildIconId", Value(static_cast<int64_t>(guild ? guild->iconId : 0)), allocator);
        setMember(user, "guildRole", Value(member ? member->role : 0), allocator);
    }

    FixtureAnswer get(const RouteRequest& request) {
        const std::vector<std::string> parts = segments(request.path);
        // Asked before the record lookup, since "/guild/search" has the same shape as
        // "/guild/{id}" and would be taken for a guild called "search".
        if (parts.size() == 1 && parts[0] == "search") return search(request);
        const bool record = parts.size() == 1;
        const bool members = parts.size() == 2 && parts[1] == "member";
        if (isBoard(request.path)) return board(request);
        // The other guild lists (recommendations) keep their own answers.
        if (!record && !members) return passedOn(request);
        const Guild* guild = find(parts[0]);
        if (!guild) return refusalAnswer(404, "GuildNotFound");
        return jsonAnswer(record ? recordText(*guild) : membersText(*guild));
    }

    // The guild's board as an array, newest first, for its members only.
    FixtureAnswer board(const RouteRequest& request) {
        Guild* guild = find(segment(request.path, 0));
        FixtureAnswer refusal;
        // The check also covers an unknown guild, so the pointer is known to be set once it has
        // passed. The other member actions rely on this in the same way.
        if (!actor(guild, request.userId, refusal)) return refusal;
        std::string body = "[";
        // The entries are finished JSON texts and are joined as they are. The body is longer than
        // its opening bracket from the second entry on, which is when a comma is due.
        for (const std::string& entry : guild->board) body += (body.size() > 1 ? "," : "") + entry;
        return jsonAnswer(body + "]");
    }

    // A member's chat line, put at the front of the board and answered as the entry it became.
    FixtureAnswer post(const RouteRequest& request, PlayerState& player) {
        Guild* guild = find(segment(request.path, 0));
        FixtureAnswer refusal;
        if (!actor(guild, request.userId, refusal)) return refusal;
        const std::string text = request.parameter("text");
        if (text.empty()) return refusalAnswer(400, "InvalidParameter");
        if (containsForbidden(text)) return refusalAnswer(403, "ForbiddenWord");
        // Cannot be null here, because actor has just found the same id among the members.
        const Member* member = memberOf(*guild, request.userId);
        rapidjson::Document entry(rapidjson::kObjectType);
        auto& allocator = entry.GetAllocator();
        entry.AddMember("guildId", stringValue(guild->id, allocator), allocator);
        entry.AddMember("userId", stringValue(member->id, allocator), allocator);
        // Name and level come from the user data and so are current, while the role comes from the
        // guild, which alone decides it.
        entry.AddMember("userName", stringValue(stringOf(player.user(), "name"), allocator), allocator);
        entry.AddMember("role", member->role, allocator);
        entry.AddMember("userLevel", static_cast<int64_t>(numberOf(player.user(), "level", 1)), allocator);
        entry.AddMember("createdAt", static_cast<int64_t>(std::time(nullptr)), allocator);
        entry.AddMember("text", stringValue(text, allocator), allocator);
        entry.AddMember("typeId", kChatLine, allocator);
        guild->board.insert(guild->board.begin(), textOf(entry));
        // One entry goes in per call, so taking one off the end is enough: 500 entries become 501
        // and then 500 again.
        if (guild->board.size() > kBoardLength) guild->board.pop_back();
        return jsonAnswer(guild->board.front());
    }

    static bool isBoard(const std::string& path) {
        const std::vector<std::string> parts = segments(path);
        return parts.size() == 2 && parts[1] == "bbs";
    }

    // The request's own fixture answer; never the guilds' seed, which answers no request by itself.
    static FixtureAnswer passedOn(const RouteRequest& request) {
        // The seed is recognised by its quoted key anywhere in the body, without parsing it.
        if (!request.fixture || request.fixture->body.find("\"seedGuilds\"") != std::string::npos)
            return refusalAnswer(404, "NotFound");
        return *request.fixture;
    }

    FixtureAnswer create(const RouteRequest& request, PlayerState& player) {
        if (guildOf(request.userId)) return refusalAnswer(403, "AlreadyJoined");
        const std::string name = request.parameter("name");
        if (name.empty()) return refusalAnswer(400, "MissingParameter");
        Guild guild;
        guild.name = name;
        if (!applySettings(guild, request)) return refusalAnswer(403, "ForbiddenWord");
        if (containsForbidden(name)) return refusalAnswer(403, "ForbiddenWord");
        // Comes after all the other checks, because a successful spend takes the coins and a later
        // refusal would leave the player without coins and guild.
        if (!player.spend("coin", kGuildCost)) return refusalAnswer(403, "NotEnoughCoin");
        // The counter only goes up, so the id of a deleted guild is not given out again. The first
        // guild made is "guild-new-1".
        guild.id = "guild-new-" + std::to_string(++m_created);
        Member leader = memberFromUser(request.userId, player);
        leader.role = kRoleLeader;
        guild.members.push_back(leader);
        m_guilds.push_back(guild);
        // Must come before report, which skips players not met. It is needed when the guilds are
        // still unseeded, as meet then leaves the player unmarked.
        m_met.insert(request.userId);
        report(request.userId, player);
        return jsonAnswer(recordText(m_guilds.back()));
    }

    FixtureAnswer edit(const RouteRequest& request, PlayerState& player) {
        Guild* guild = find(segment(request.path, 0));
        FixtureAnswer refusal;
        if (!actor(guild, request.userId, refusal)) return refusal;
        if (memberOf(*guild, request.userId)->role != kRoleLeader) return refusalAnswer(403, "NotAllowed");
        // The settings are tried on a copy that replaces the guild only once they are accepted.
        // Name, members and board are carried over unchanged.
        Guild edited = *guild;
        if (!applySettings(edited, request)) return refusalAnswer(403, "ForbiddenWord");
        *guild = edited;
        // The icon may have changed, and the user data repeats it. The other members get it
        // through the user data filter.
        report(request.userId, player);
        return jsonAnswer(recordText(*guild));
    }

    FixtureAnswer remove(const RouteRequest& request, PlayerState& player) {
        Guild* guild = find(segment(request.path, 0));
        FixtureAnswer refusal;
        if (!actor(guild, request.userId, refusal)) return refusal;
        // Only a leader who is the last member can delete the guild, so no other player loses a
        // guild this way.
        if (memberOf(*guild, request.userId)->role != kRoleLeader || guild->members.size() != 1)
            return refusalAnswer(403, "NotAllowed");
        // Copied because erasing shifts the later guilds down, after which the pointer no longer
        // stands for this guild.
        const std::string id = guild->id;
        m_guilds.erase(std::remove_if(m_guilds.begin(), m_guilds.end(), [&](const Guild& g) { return g.id == id; }),
                       m_guilds.end());
        // Finds no guild for the player any more and so empties the guild fields of the user data.
        report(request.userId, player);
        return jsonAnswer("{}");
    }

    FixtureAnswer join(const RouteRequest& request, PlayerState& player) {
        Guild* guild = find(segment(request.path, 0));
        if (!guild) return refusalAnswer(404, "GuildNotFound");
        if (guildOf(request.userId)) return refusalAnswer(403, "AlreadyJoined");
        // Both lists bar a return for good and are answered alike here; actor is where a kicked
        // player is told apart.
        if (guild->left.count(request.userId) || guild->kickedOut.count(request.userId))
            return refusalAnswer(403, "AlreadyLeft");
        if (guild->condition == kConditionClosed) return refusalAnswer(403, "NotAllowed");
        // Reaching the minimum is enough: with a guild cup of 1000, a player with 999 is refused
        // and one with 1000 gets in.
        if (player.amount("cup") < guild->cup) return refusalAnswer(403, "NotEnoughCup");
        if (guild->members.size() >= kMaxGuildMember) return refusalAnswer(403, "CapacityLimitExceeded");
        // The new member starts with the struct's default role, which is the plain member named in
        // the answer.
        guild->members.push_back(memberFromUser(request.userId, player));
        m_met.insert(request.userId);
        report(request.userId, player);
        rapidjson::Document answer(rapidjson::kObjectType);
        answer.AddMember("guildId", stringValue(guild->id, answer.GetAllocator()), answer.GetAllocator());
        answer.AddMember("role", kRoleMember, answer.GetAllocator());
        return jsonAnswer(textOf(answer));
    }

    // The player's own id leaves; another member's id is a kick.
    FixtureAnswer leaveOrKick(const RouteRequest& request, PlayerState& player) {
        Guild* guild = find(segment(request.path, 0));
        FixtureAnswer refusal;
        if (!actor(guild, request.userId, refusal)) return refusal;
        // In "/guild/g1/member/u2" the segments are counted from 0 after the prefix, so index 2 is
        // "u2".
        const std::string target = segment(request.path, 2);
        const int self = memberOf(*guild, request.userId)->role;
        if (target == request.userId) {
            // The leader hands the guild over or deletes it; leaving would leave it without one.
            if (self == kRoleLeader) return refusalAnswer(403, "NotAllowed");
            drop(*guild, request.userId);
            guild->left.insert(request.userId);
            report(request.userId, player);
            return jsonAnswer("{}");
        }
        const Member* kicked = memberOf(*guild, target);
        if (!kicked) return refusalAnswer(404, "MemberNotFound");
        // Only the leader kicks, and only plain members; an elder has to be set back to member
        // first.
        if (self != kRoleLeader || kicked->role != kRoleMember) return refusalAnswer(403, "NotAllowed");
        // After this call the pointer to the kicked member must not be read, since the entry it
        // pointed to is gone.
        drop(*guild, target);
        // Only the caller's state is at hand here, so the kicked player's user data is left to the
        // user data filter.
        guild->kickedOut.insert(target);
        return jsonAnswer("{}");
    }

    FixtureAnswer changeRole(const RouteRequest& request, PlayerState& player) {
        Guild* guild = find(segment(request.path, 0));
        FixtureAnswer refusal;
        if (!actor(guild, request.userId, refusal)) return refusal;
        Member* target = memberOf(*guild, segment(request.path, 2));
        if (!target) return refusalAnswer(404, "MemberNotFound");
        Member* self = memberOf(*guild, request.userId);
        const std::string wanted = request.parameter("role");
        // Both pointers come from the same member list, so equal addresses mean the same member.
        // Nobody changes their own role, which also keeps a leader from stepping down without a
        // successor.
        if (target == self) return refusalAnswer(403, "NotAllowed");
        // An elder or the leader may raise a plain member to elder. With an elder as target the
        // test fails, even for the leader.
        if (wanted == "2" && self->role > target->role && target->role == kRoleMember && self->role >= kRoleElder) {
            target->role = kRoleElder;
        } else if (wanted == "1" && self->role == kRoleLeader && target->role == kRoleElder) {
            // Only the leader sets an elder back, so elders cannot demote one another.
            target->role = kRoleMember;
        } else if (wanted == "3" && self->role == kRoleLeader && target->role == kRoleElder) {
            // The leadership goes to an elder only, and both roles change together, so a handover
            // leaves the number of leaders as it was.
            target->role = kRoleLeader;
            self->role = kRoleElder;
        } else {
            return refusalAnswer(403, "NotAllowed");
        }
        // In a handover the caller's own role has changed; the target's user data follows through
        // the filter.
        report(request.userId, player);
        return jsonAnswer("{}");
    }

private:
    // Splits what follows "/guild/": "/guild/g1/member/u2" gives "g1", "member", "u2". A path
    // without that prefix gives no parts, and a slash at the end gives an empty last part, so
    // "/guild/g1/" has two.
    static std::vector<std::string> segments(const std::string& path) {
        std::vector<std::string> parts;
        const std::string prefix = "/guild/";
        if (path.rfind(prefix, 0) != 0) return parts;
        std::size_t at = prefix.size();
        while (at <= path.size()) {
            const std::size_t end = path.find('/', at);
            parts.push_back(path.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return parts;
    }
    // A missing part comes back empty, which find matches to no guild, so callers need no check of
    // their own for short paths.
    static std::string segment(const std::string& path, std::size_t index) {
        const std::vector<std::string> parts = segments(path);
        return index < parts.size() ? parts[index] : std::string();
    }

    // Replaces the value in place when the key exists, so the key is never doubled. RapidJSON
    // moves on assignment, so the value must have been made with the allocator of the object's
    // document.
    static void setMember(Value& object, const char* key, Value value, rapidjson::Document::AllocatorType& allocator) {
        auto member = object.FindMember(key);
        if (member != object.MemberEnd()) {
            member->value = value;
        } else {
            object.AddMember(Value(key, allocator), value, allocator);
        }
    }

    static Guild guildFromFixture(const Value& entry) {
        Guild guild;
        guild.id = stringOf(entry, "id");
        guild.name = stringOf(entry, "name");
        guild.description = stringOf(entry, "description");
        guild.lang = stringOf(entry, "lang");
        guild.condition = numberOf(entry, "condition", 1);
        guild.cup = numberOf(entry, "cup");
        guild.iconId = numberOf(entry, "iconId", 1);
        guild.eventPoint = numberOf(entry, "eventPoint");
        if (entry.IsObject() && entry.HasMember("members") && entry["members"].IsArray()) {
            for (const Value& listed : entry["members"].GetArray()) {
                // A member may be listed as {"user": {...}, "role": n} or as the user itself. The
                // role is read from the outer entry in both forms.
                const Value& user = listed.IsObject() && listed.HasMember("user") ? listed["user"] : listed;
                Member member;
                member.id = stringOf(user, "id");
                // Without an id a member could not be found, kicked or matched to a player.
                if (member.id.empty()) continue;
                member.name = stringOf(user, "name");
                member.level = numberOf(user, "level", 1);
                member.cup = numberOf(user, "cup");
                member.count = numberOf(user, "count");
                member.role = static_cast<int>(numberOf(listed, "role", kRoleMember));
                guild.members.push_back(member);
            }
        }
        // The list is newest first, so stopping at the limit keeps the newest entries and drops
        // the oldest. Entries that are no objects are left out and do not count.
        if (entry.IsObject() && entry.HasMember("bbs") && entry["bbs"].IsArray()) {
            for (const Value& posted : entry["bbs"].GetArray())
                if (posted.IsObject() && guild.board.size() < kBoardLength) guild.board.push_back(textOf(posted));
        }
        return guild;
    }

    // The role is left at plain member for the caller to raise, as create and meet do, and "count"
    // stays 0.
    static Member memberFromUser(const std::string& userId, PlayerState& player) {
        Member member;
        member.id = userId;
        member.name = stringOf(player.user(), "name");
        member.level = numberOf(player.user(), "level", 1);
        member.cup = player.amount("cup");
        return member;
    }

    // An empty id matches nothing, so a user without a guild id or a path without one finds no
    // guild. The pointer holds only until m_guilds grows or shrinks.
    Guild* find(const std::string& id) {
        for (Guild& guild : m_guilds)
            if (!id.empty() && guild.id == id) return &guild;
        return nullptr;
    }
    const Guild* guildOf(const std::string& userId) const {
        for (const Guild& guild : m_guilds)
            if (memberOf(guild, userId)) return &guild;
        return nullptr;
    }
    static const Member* memberOf(const Guild& guild, const std::string& userId) {
        for (const Member& member : guild.members)
            if (member.id == userId) return &member;
        return nullptr;
    }
    // Casting const away is allowed here because the guild was handed in as non-const; it saves a
    // second copy of the search.
    static Member* memberOf(Guild& guild, const std::string& userId) {
        return const_cast<Member*>(memberOf(static_cast<const Guild&>(guild), userId));
    }
    // Only the member list is touched; the caller notes the id in "left" or "kickedOut", depending
    // on why the member goes.
    static void drop(Guild& guild, const std::string& userId) {
        guild.members.erase(
            std::remove_if(guild.members.begin(), guild.members.end(), [&](const Member& m) { return m.id == userId; }),
            guild.members.end());
    }

    // Whether the player may act on the guild as one of its members; else the refusal a real server gives.
    bool actor(Guild* guild, const std::string& userId, FixtureAnswer& refusal) const {
        if (!guild) {
            refusal = refusalAnswer(404, "GuildNotFound");
            return false;
        }
        if (memberOf(*guild, userId)) return true;
        // Only ids in "kickedOut" get the first refusal. A player who was never in the guild gets
        // the same one as a player who left.
        refusal = guild->kickedOut.count(userId) ? refusalAnswer(403, "HaveBeenKickedOut")
                                                 : refusalAnswer(403, "AlreadyLeft");
        return false;
    }

    // Looks for the words as parts of the text, not as whole words: with "bad" on the list,
    // "Badge" is refused too.
    bool containsForbidden(const std::string& text) const {
        const std::string shown = lower(text);
        return std::any_of(m_forbidden.begin(), m_forbidden.end(),
                           [&](const std::string& word) { return shown.find(word) != std::string::npos; });
    }

    // The editable settings of the body; false, with the guild unchanged, when a text holds a forbidden word.
    bool applySettings(Guild& guild, const RouteRequest& request) const {
        rapidjson::Document body;
        body.Parse(request.body.c_str());
        // A body that is no JSON object changes nothing and is no refusal, so create then goes on
        // with the defaults of a new guild.
        if (body.HasParseError() || !body.IsObject()) return true;
        const std::string description = stringOf(body, "description");
        // Stands before the first assignment, which is what keeps the guild untouched when the
        // answer is false.
        if (containsForbidden(description)) return false;
        guild.description = description;
        // The present value serves as the default, so a number missing from the body stays as it
        // was.
        guild.condition = numberOf(body, "condition", guild.condition);
        guild.cup = numberOf(body, "cup", guild.cup);
        guild.iconId = numberOf(body, "iconId", guild.iconId);
        return true;
    }

    // Adds up the members' own cups, for example 1200 and 800 to 2000. It has nothing to do with
    // the guild's "cup", the minimum for joining.
    static long long trophiesOf(const Guild& guild) {
        long long sum = 0;
        for (const Member& member : guild.members) sum += member.cup;
        return sum;
    }

    // The caller names the description's key because the single record and the search list spell
    // it differently; the rest is the same in both.
    static void addRecord(Value& object, const Guild& guild, const char* descriptionKey,
                          rapidjson::Document::AllocatorType& allocator) {
        object.AddMember("id", stringValue(guild.id, allocator), allocator);
        object.AddMember("name", stringValue(guild.name, allocator), allocator);
        object.AddMember(Value(descriptionKey, allocator), stringValue(guild.description, allocator), allocator);
        object.AddMember("memberCount", static_cast<int64_t>(guild.members.size()), allocator);
        object.AddMember("cup", static_cast<int64_t>(guild.cup), allocator);
        object.AddMember("eventPoint", static_cast<int64_t>(guild.eventPoint), allocator);
        object.AddMember("condition", static_cast<int64_t>(guild.condition), allocator);
        object.AddMember("iconId", static_cast<int64_t>(guild.iconId), allocator);
    }

    static std::string recordText(const Guild& guild) {
        rapidjson::Document record(rapidjson::kObjectType);
        addRecord(record, guild, "description", record.GetAllocator());
        return textOf(record);
    }

    // Writes the nested form with the role beside the user, which guildFromFixture also reads.
    static std::string membersText(const Guild& guild) {
        rapidjson::Document list(rapidjson::kArrayType);
        auto& allocator = list.GetAllocator();
        for (const Member& member : guild.members) {
            Value user(rapidjson::kObjectType);
            user.AddMember("id", stringValue(member.id, allocator), allocator);
            user.AddMember("name", stringValue(member.name, allocator), allocator);
            user.AddMember("cup", static_cast<int64_t>(member.cup), allocator);
            user.AddMember("level", static_cast<int64_t>(member.level), allocator);
            user.AddMember("count", static_cast<int64_t>(member.count), allocator);
            Value entry(rapidjson::kObjectType);
            entry.AddMember("user", user, allocator);
            entry.AddMember("role", member.role, allocator);
            list.PushBack(entry, allocator);
        }
        return textOf(list);
    }

    // Guilds whose name holds the text, any case; with "lang", only the guilds of that language.
    FixtureAnswer search(const RouteRequest& request) const {
        const std::string query = lower(request.parameter("q"));
        const std::string lang = request.parameter("lang");
        rapidjson::Document list(rapidjson::kArrayType);
        auto& allocator = list.GetAllocator();
        for (const Guild& guild : m_guilds) {
            // An empty query finds nothing rather than every guild. Query and name are both
            // lowered, so "dra" finds "Dragons".
            if (query.empty() || lower(guild.name).find(query) == std::string::npos) continue;
            if (!lang.empty() && guild.lang != lang) continue;
            Value record(rapidjson::kObjectType);
            // The list's own spelling of the description key.
            addRecord(record, guild, "descprition", allocator);
            Value entry(rapidjson::kObjectType);
            entry.AddMember("guild", record, allocator);
            // All hits carry the same score; they are listed in the order the guilds are stored,
            // not ranked.
            entry.AddMember("score", 2, allocator);
            entry.AddMember("cups", static_cast<int64_t>(trophiesOf(guild)), allocator);
            list.PushBack(entry, allocator);
        }
        return jsonAnswer(textOf(list));
    }

    // Turns true once and stays so. Until then meet places nobody in a named guild, though players
    // can already create guilds.
    bool m_seeded = false;
    std::vector<Guild> m_guilds;
    std::vector<std::string> m_forbidden;
    // Players whose user data has been settled against the guilds. Ids are never taken out, so
    // leaving a guild does not make a player new again.
    std::set<std::string> m_met;
    int m_created = 0;
};

// Every guild request meets its player and seeds the guilds before it is answered.
Route guildRoute(const std::shared_ptr<GuildWorld>& world,
                 FixtureAnswer (GuildWorld::*answer)(const RouteRequest&, PlayerState&)) {
    // The lambda holds its own shared pointer, so the world lives as long as a route that uses it
    // does. Seeding has to come before meeting.
    return [world, answer](PlayerState& player, const RouteRequest& request) {
        world->seed(request);
        world->meet(request.userId, player);
        return ((*world).*answer)(request, player);
    };
}

}  // namespace

void addGuildRoutes(PlayerStore& store) {
    // One world for all routes and the filter, so a guild made by one request is there for the
    // next, whoever sends it.
    auto world = std::make_shared<GuildWorld>();
    // Has a lambda of its own because get takes no player, while guildRoute expects an action that
    // does.
    store.addRoute("GET /guild/*", [world](PlayerState& player, const RouteRequest& request) {
        world->seed(request);
        world->meet(request.userId, player);
        return world->get(request);
    });
    store.addRoute("POST /guild", guildRoute(world, &GuildWorld::create));
    store.addRoute("PUT /guild/*", [world](PlayerState& player, const RouteRequest& request) {
        world->seed(request);
        world->meet(request.userId, player);
        // The slash after "member" tells a path naming a member from one naming the guild alone:
        // "/guild/g1/member/u2" changes a role, "/guild/g1" edits the settings.
        return request.path.find("/member/") != std::string::npos ? world->changeRole(request, player)
                                                                  : world->edit(request, player);
    });
    store.addRoute("DELETE /guild/*", [world](PlayerState& player, const RouteRequest& request) {
        world->seed(request);
        world->meet(request.userId, player);
        // The same test as for PUT: with a member in the path it is a leave or a kick, otherwise
        // the whole guild is deleted.
        return request.path.find("/member/") != std::string::npos ? world->leaveOrKick(request, player)
                                                                  : world->remove(request, player);
    });
    store.addRoute("POST /guild/*", [world](PlayerState& player, const RouteRequest& request) {
        world->seed(request);
        world->meet(request.userId, player);
        // Asked first, because a board path does not end in "/member" and would otherwise be
        // passed on to the fixture.
        if (GuildWorld::isBoard(request.path)) return world->post(request, player);
        // Other posts to a guild (donation requests) keep their own answers.
        if (request.path.size() < 7 || request.path.compare(request.path.size() - 7, 7, "/member") != 0)
            return GuildWorld::passedOn(request);
        // Reached only by paths that end in "/member", such as "/guild/g1/member". The length test
        // in front of the comparison keeps size() - 7 from wrapping around on a shorter path.
        return world->join(request, player);
    });
    // This is how a change made by someone else, such as a kick or a promotion, reaches a player's
    // user data.
    store.addUserDataFilter([world](const std::string& userId, PlayerState& player) { world->report(userId, player); });
}

}  // namespace gameserver
