// The card requests against the player's state: the cards, both decks, the premium draw count and the resources
// they spend live in the user data, so a later user-data answer reports what the card screens did.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PlayerStore.h"
#include "routes/RouteJson.h"

namespace gameserver {

namespace {

// The prices and yields of this server, in step with the packaged master data.
constexpr long long kNormalDrawSouls = 200;
constexpr long long kPremiumDrawGems[] = {100, 200, 300};
constexpr long long kElevenDrawGems = 3000;
constexpr long long kEnhancePanPerMaterial = 50;
constexpr long long kSalePanPerCard = 50;
constexpr int kDrawnMaxLevel = 10;
constexpr std::size_t kDeckSlots = 3;
constexpr int kElevenDraws = 11;
// Drawn in turn by every path whose fixture answer lists no types; eleven draws in a row hold every rarity.
const int kDrawnTypes[] = {1006, 1002, 1005, 1001, 1003, 1008, 1004, 1012, 1007, 1009, 1010};
// The experience type of each card type ("XpLvUpType"): a card of level L has gathered ceil(type * L^1.3).
struct XpType {
    int typeId;
    int xpType;
};
constexpr XpType kXpTypes[] = {{1001, 30}, {1002, 50},  {1003, 80},  {1004, 120}, {1005, 180},
                               {1006, 30}, {1007, 50},  {1008, 80},  {1009, 120}, {1010, 180},
                               {1011, 30}, {1012, 250}, {1013, 600}, {1014, 1},   {1015, 250}};
// Types past the table are common cards of the first experience type.
constexpr int kCommonXpType = 30;
constexpr int kMaterialType = 1013;

typedef std::vector<std::string> IdList;

rapidjson::Value& arrayMember(PlayerState& player, const char* key) {
    rapidjson::Document& user = player.user();
    auto member = user.FindMember(key);
    if (member == user.MemberEnd() || !member->value.IsArray()) {
        if (member != user.MemberEnd()) user.RemoveMember(member);
        user.AddMember(rapidjson::Value(key, player.allocator()), rapidjson::Value(rapidjson::kArrayType),
                       player.allocator());
        member = user.FindMember(key);
    }
    return member->value;
}

std::string idOf(const rapidjson::Value& card) {
    if (!card.IsObject()) return {};
    const auto id = card.FindMember("card_id");
    return id != card.MemberEnd() && id->value.IsString() ? id->value.GetString() : std::string();
}

rapidjson::Value* findCard(PlayerState& player, const std::string& id) {
    for (rapidjson::Value& card : arrayMember(player, "cards").GetArray()) {
        if (!id.empty() && idOf(card) == id) return &card;
    }
    return nullptr;
}

bool inDeck(PlayerState& player, const std::string& id) {
    for (const char* deck : {"attackDeck", "defenceDeck"}) {
        for (const rapidjson::Value& slot : arrayMember(player, deck).GetArray()) {
            if (slot.IsString() && id == slot.GetString()) return true;
        }
    }
    return false;
}

void removeCards(PlayerState& player, const IdList& ids) {
    rapidjson::Value& cards = arrayMember(player, "cards");
    for (auto it = cards.Begin(); it != cards.End();) {
        if (std::find(ids.begin(), ids.end(), idOf(*it)) != ids.end()) {
            it = cards.Erase(it);
        } else {
            ++it;
        }
    }
}

using routejson::intOf;

void setInt(rapidjson::Value& object, const char* key, int value, rapidjson::Document::AllocatorType& allocator) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd()) {
        member->value.SetInt(value);
    } else {
        object.AddMember(rapidjson::Value(key, allocator), rapidjson::Value(value), allocator);
    }
}

// A list of ids under key of a JSON object body; false when the body or the list is malformed or repeats an id.
bool idList(const rapidjson::Document& body, const char* key, IdList& ids) {
    if (!body.IsObject()) return false;
    const auto member = body.FindMember(key);
    if (member == body.MemberEnd() || !member->value.IsArray()) return false;
    std::set<std::string> seen;
    for (const rapidjson::Value& id : member->value.GetArray()) {
        if (!id.IsString() || !seen.insert(id.GetString()).second) return false;
        ids.emplace_back(id.GetString());
    }
    return true;
}

bool parse(const RouteRequest& request, rapidjson::Document& body) {
    body.Parse(request.body.c_str());
    return !body.HasParseError() && body.IsObject();
}

bool ownsAll(PlayerState& player, const IdList& ids) {
    return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return findCard(player, id) != nullptr; });
}

std::string text(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

int xpTypeOf(int typeId) {
    for (const XpType& entry : kXpTypes) {
        if (entry.typeId == typeId) return entry.xpType;
    }
    return kCommonXpType;
}

// The experience a card of the type has gathered on reaching the level.
long long xpAtLevel(int typeId, int level) {
    return static_cast<long long>(std::ceil(xpTypeOf(typeId) * std::pow(static_cast<double>(level), 1.3)));
}

// What a material gives: the material card its fixed amount, any other card what it gathered to its level.
long long xpOfMaterial(const rapidjson::Value& card) {
    const int typeId = intOf(card, "type_id");
    return typeId == kMaterialType ? xpTypeOf(typeId) : xpAtLevel(typeId, std::max(1, intOf(card, "level")));
}

FixtureAnswer enhance(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document body;
    IdList materials;
    if (!parse(request, body) || !idList(body, "spend_card_list", materials) || materials.empty()) {
        return refusalAnswer(400, "BadRequest");
    }
    const auto baseMember = body.FindMember("enhance_card_id");
    const std::string baseId =
        baseMember != body.MemberEnd() && baseMember->value.IsString() ? baseMember->value.GetString() : "";
    const bool materialsFree = std::none_of(materials.begin(), materials.end(),
                                            [&](const std::string& id) { return id == baseId || inDeck(player, id); });
    if (!findCard(player, baseId) || !ownsAll(player, materials) || !materialsFree) {
        return refusalAnswer(403, "NotAllowed");
    }
    if (!player.spend("pan", kEnhancePanPerMaterial * static_cast<long long>(materials.size()))) {
        return refusalAnswer(403, "NotEnoughResource");
    }
    long long gain = 0;
    for (const std::string& id : materials) gain += xpOfMaterial(*findCard(player, id));
    removeCards(player, materials);
    rapidjson::Value& base = *findCard(player, baseId);
    const int typeId = intOf(base, "type_id");
    const int maxLevel = std::max(1, intOf(base, "max_level"));
    // Experience stops growing at the cap; the level follows the experience and never falls.
    const long long xp = std::min(xpAtLevel(typeId, maxLevel), intOf(base, "xp") + gain);
    int level = std::max(1, intOf(base, "level"));
    while (level < maxLevel && xpAtLevel(typeId, level + 1) <= xp) ++level;
    setInt(base, "level", level, player.allocator());
    setInt(base, "xp", static_cast<int>(xp), player.allocator());
    return jsonAnswer("{\"card\":{\"level\":" + std::to_string(intOf(base, "level")) +
                      ",\"max_level\":" + std::to_string(maxLevel) + ",\"xp\":" + std::to_string(intOf(base, "xp")) +
                      "},\"pan\":" + std::to_string(player.amount("pan")) + "}");
}

FixtureAnswer updateDeck(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document body;
    IdList attack;
    IdList defence;
    if (!parse(request, body) || !idList(body, "attack_deck", attack) || !idList(body, "defence_deck", defence)) {
        return refusalAnswer(400, "BadRequest");
    }
    const bool shared = std::any_of(attack.begin(), attack.end(), [&](const std::string& id) {
        return std::find(defence.begin(), defence.end(), id) != defence.end();
    });
    if (shared || attack.size() > kDeckSlots || defence.size() > kDeckSlots || !ownsAll(player, attack) ||
        !ownsAll(player, defence)) {
        return jsonAnswer("{\"success\":false}");
    }
    const std::pair<const char*, const IdList*> decks[] = {{"attackDeck", &attack}, {"defenceDeck", &defence}};
    for (const auto& deck : decks) {
        rapidjson::Value& stored = arrayMember(player, deck.first);
        stored.Clear();
        for (const std::string& id : *deck.second)
            stored.PushBack(rapidjson::Value(id.c_str(), player.allocator()), player.allocator());
    }
    return jsonAnswer("{\"success\":true}");
}

FixtureAnswer sell(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document body;
    IdList cards;
    if (!parse(request, body) || !idList(body, "card_list", cards) || cards.empty()) {
        return refusalAnswer(400, "BadRequest");
    }
    if (!ownsAll(player, cards) ||
        std::any_of(cards.begin(), cards.end(), [&](const std::string& id) { return inDeck(player, id); })) {
        return refusalAnswer(403, "NotAllowed");
    }
    const long long before = player.amount("pan");
    removeCards(player, cards);
    player.add("pan", kSalePanPerCard * static_cast<long long>(cards.size()));
    return jsonAnswer("{\"beforePan\":" + std::to_string(before) + ",\"pan\":" + std::to_string(player.amount("pan")) +
                      "}");
}

// The card types the fixtures' answer to a draw lists under "cards", in order; empty when it lists none.
std::vector<int> fixtureTypes(const RouteRequest& request) {
    rapidjson::Document fixture;
    fixture.Parse(request.fixtureBody().c_str());
    std::vector<int> types;
    if (!fixture.IsObject()) return types;
    const auto cards = fixture.FindMember("cards");
    if (cards == fixture.MemberEnd() || !cards->value.IsArray()) return types;
    for (const rapidjson::Value& card : cards->value.GetArray()) {
        if (intOf(card, "type_id") > 0) types.push_back(intOf(card, "type_id"));
    }
    return types;
}

// Adds count drawn cards with fresh ids and answers them with the resources left. The cards take the given types in
// turn, or else the server's own sequence.
FixtureAnswer draw(PlayerState& player, int count, const std::vector<int>& types = {}) {
    rapidjson::Value& state = player.family("cards");
    int serial = intOf(state, "drawn");
    rapidjson::Value drawn(rapidjson::kArrayType);
    for (int i = 0; i < count; ++i, ++serial) {
        rapidjson::Value card(rapidjson::kObjectType);
        const std::string id = "drawn-" + std::to_string(serial + 1);
        card.AddMember("card_id", rapidjson::Value(id.c_str(), player.allocator()), player.allocator());
        const int type = types.empty() ? kDrawnTypes[static_cast<std::size_t>(serial) % std::size(kDrawnTypes)]
                                       : types[static_cast<std::size_t>(i) % types.size()];
        card.AddMember("type_id", type, player.allocator());
        card.AddMember("xp", 0, player.allocator());
        card.AddMember("level", 1, player.allocator());
        card.AddMember("max_level", kDrawnMaxLevel, player.allocator());
        card.AddMember("created_time", static_cast<int64_t>(player.amount("time") + serial), player.allocator());
        rapidjson::Value copy(card, player.allocator());
        arrayMember(player, "cards").PushBack(card, player.allocator());
        drawn.PushBack(copy, player.allocator());
    }
    setInt(state, "drawn", serial, player.allocator());
    return jsonAnswer("{\"cards\":" + text(drawn) + ",\"gem\":" + std::to_string(player.amount("gem")) +
                      ",\"soul\":" + std::to_string(player.amount("soul")) + "}");
}

bool hasRoom(PlayerState& player, int count) {
    return static_cast<long long>(arrayMember(player, "cards").Size()) + count <= player.amount("maxCard");
}

FixtureAnswer drawNormal(PlayerState& player, const RouteRequest&) {
    if (!hasRoom(player, 1) || !player.spend("soul", kNormalDrawSouls)) return refusalAnswer(403, "NotAllowed");
    return draw(player, 1);
}

// The premium draw grants what the fixtures' answer lists (the card tutorial's first draw is an attack card).
FixtureAnswer drawPremium(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document& user = player.user();
    const auto freeDraw = user.FindMember("canDrawFreeGacha");
    const bool canDrawFree = freeDraw != user.MemberEnd() && freeDraw->value.IsTrue();
    long long count = player.amount("gachaDrawCount");
    if (count == 0 && !canDrawFree) count = 1;
    const long long price = kPremiumDrawGems[std::min<long long>(count, 2)];
    if (!hasRoom(player, 1) || !player.spend("gem", price)) return refusalAnswer(403, "NotAllowed");
    player.set("gachaDrawCount", count + 1);
    if (freeDraw != user.MemberEnd()) freeDraw->value.SetBool(false);
    return draw(player, 1, fixtureTypes(request));
}

FixtureAnswer drawEleven(PlayerState& player, const RouteRequest&) {
    if (!hasRoom(player, kElevenDraws) || !player.spend("gem", kElevenDrawGems)) {
        return refusalAnswer(403, "NotAllowed");
    }
    return draw(player, kElevenDraws);
}

// A player who never got the user data has no cards to act on.
Route seededOnly(FixtureAnswer (*route)(PlayerState&, const RouteRequest&)) {
    return [route](PlayerState& player, const RouteRequest& request) {
        return player.seeded() ? route(player, request) : refusalAnswer(403, "NotAllowed");
    };
}

}  // namespace

void addCardRoutes(PlayerStore& store) {
    store.addRoute("POST /card/enhance", seededOnly(enhance));
    store.addRoute("POST /card/update_deck", seededOnly(updateDeck));
    store.addRoute("POST /card/sell", seededOnly(sell));
    store.addRoute("POST /gacha/10001", seededOnly(drawNormal));
    store.addRoute("POST /gacha/50001", seededOnly(drawPremium));
    store.addRoute("POST /gacha/60001", seededOnly(drawEleven));
}

}  // namespace gameserver
