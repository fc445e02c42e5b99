/*
 * Keeps two pieces of state per player, the "gifts" and the "treasure" family, and answers the
 * coupon, serial code and treasure box requests out of them. A redeemed code becomes one more
 * entry of the gift list; using an entry takes it off the list and pays it out through receive.
 * The user data's "hasCoupon" flag is written anew after each such change of the list. The login
 * filter is what puts the boxes into the "treasure" family, so a player has to log in before boxes
 * can be opened.
 */
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "PlayerStore.h"
#include "routes/RouteJson.h"

// The gift box, the campaign codes that fill it and the login bonus's treasure boxes. A player's gifts start as the
// user data's "coupons" and the codes it may redeem as its "serialCodes" (both taken out of the user data on first
// use, so later user-data answers do not repeat them); the treasure boxes start as the fixture login answer's.
namespace gameserver {
namespace {

using Allocator = rapidjson::Document::AllocatorType;

// The writer escapes control characters, so the text holds no raw null byte that would cut the
// returned string short.
std::string textOf(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

using routejson::numberOf;
using routejson::stringOf;

// AddMember does not look for an existing key, so the old member goes first; otherwise the object
// would hold the key twice. The allocator has to be the one the object itself lives in.
void setMember(rapidjson::Value& object, const char* key, rapidjson::Value value, Allocator& allocator) {
    object.RemoveMember(key);
    object.AddMember(rapidjson::Value(key, allocator), value, allocator);
}

// The family's member, moved once from the user data's member of the same name.
rapidjson::Value& seeded(PlayerState& player, const char* family, const char* key, rapidjson::Type type) {
    rapidjson::Value& state = player.family(family);
    if (!state.HasMember(key)) {
        rapidjson::Value value(type);
        rapidjson::Document& user = player.user();
        // A member of another type is left in the user data and the family starts with an empty
        // value instead.
        if (user.IsObject() && user.HasMember(key) && user[key].GetType() == type) {
            // The value outlives its place in the user data, so it is copied deep into the
            // family's allocator before the original is removed.
            value.CopyFrom(user[key], player.familyAllocator());
            user.RemoveMember(key);
        }
        // Added even when the user data had nothing to give: the member's presence is what stops a
        // second seeding.
        state.AddMember(rapidjson::Value(key, player.familyAllocator()), value, player.familyAllocator());
    }
    return state[key];
}

rapidjson::Value& giftsOf(PlayerState& player) {
    return seeded(player, "gifts", "coupons", rapidjson::kArrayType);
}

// Run this after the gift list has changed, since the flag is worked out from the list as it
// stands.
void setHasCoupon(PlayerState& player) {
    rapidjson::Document& user = player.user();
    if (!user.IsObject()) user.SetObject();
    setMember(user, "hasCoupon", rapidjson::Value(!giftsOf(player).Empty()), player.allocator());
}

// One counter under "next" serves all prefixes, so ids stay distinct across kinds: after
// "card-gift-1" the next hero is "hero-gift-2".
std::string nextId(PlayerState& player, const char* prefix) {
    rapidjson::Value& state = player.family("gifts");
    const long long next = numberOf(state, "next") + 1;
    setMember(state, "next", rapidjson::Value(static_cast<int64_t>(next)), player.familyAllocator());
    return prefix + std::to_string(next);
}

// Ties an item type to the player's amount it raises and to the name that amount has in an answer.
// The two names differ for type 4 alone, kept as "soul" and answered as "friendPoint".
struct Resource {
    int itemType;
    const char* userKey;
    const char* answerKey;
};
constexpr Resource kResources[] = {
    {1, "pan", "pan"}, {2, "coin", "coin"}, {3, "gem", "gem"}, {4, "soul", "friendPoint"}, {5, "elixir", "elixir"}};

// The answer to a received gift: the player's new totals, and what a card or hero gift made.
FixtureAnswer receive(PlayerState& player, const rapidjson::Value& gift) {
    rapidjson::Document answer;
    answer.SetObject();
    Allocator& allocator = answer.GetAllocator();
    const long long type = numberOf(gift, "itemType");
    const long long amount = numberOf(gift, "amount");
    // The totals of all five resources are answered whatever the gift was. The matching one is
    // raised before it is read, so its total already includes the gift.
    for (const Resource& resource : kResources) {
        if (resource.itemType == type) player.add(resource.userKey, amount);
        answer.AddMember(rapidjson::StringRef(resource.answerKey),
                         rapidjson::Value(static_cast<int64_t>(player.amount(resource.userKey))), allocator);
    }
    if (type == 101) {
        rapidjson::Value ids(rapidjson::kArrayType);
        // At most 100 ids are made: an amount of 250 gives 100, and an amount of 0 or less gives
        // an empty list.
        for (long long i = 0; i < amount && i < 100; ++i) {
            ids.PushBack(rapidjson::Value(nextId(player, "card-gift-").c_str(), allocator), allocator);
        }
        answer.AddMember("cardIds", ids, allocator);
    } else if (type == 103) {
        rapidjson::Value hero(rapidjson::kObjectType);
        hero.AddMember("typeId", rapidjson::Value(static_cast<int64_t>(numberOf(gift, "heroTypeId"))), allocator);
        hero.AddMember("gradeLimit", rapidjson::Value(static_cast<int64_t>(numberOf(gift, "heroGradeLimit"))),
                       allocator);
        hero.AddMember("id", rapidjson::Value(nextId(player, "hero-gift-").c_str(), allocator), allocator);
        answer.AddMember("hero", hero, allocator);
    }
    return jsonAnswer(textOf(answer));
}

FixtureAnswer couponList(PlayerState& player, const RouteRequest&) {
    return jsonAnswer(textOf(giftsOf(player)));
}

FixtureAnswer couponUse(PlayerState& player, const RouteRequest& request) {
    const std::string id = request.parameter("couponId");
    rapidjson::Value& gifts = giftsOf(player);
    for (rapidjson::SizeType i = 0; i < gifts.Size(); ++i) {
        // An empty parameter matches nothing, not even a gift that has no id of its own.
        if (id.empty() || stringOf(gifts[i], "id") != id) continue;
        // The gift is copied out first because Erase destroys the entry, and receive still needs
        // its type and amount.
        rapidjson::Value gift(gifts[i], player.familyAllocator());
        gifts.Erase(gifts.Begin() + i);
        setHasCoupon(player);
        return receive(player, gift);
    }
    return refusalAnswer(403, "CouponNotFound");
}

FixtureAnswer serialCodeUse(PlayerState& player, const RouteRequest& request) {
    const std::string code = request.parameter("code");
    rapidjson::Value& codes = seeded(player, "gifts", "serialCodes", rapidjson::kObjectType);
    rapidjson::Value& used = seeded(player, "gifts", "usedSerialCodes", rapidjson::kObjectType);
    // A redeemed code is taken out of the open codes, so the used ones are asked first; in the
    // other order a second try would be answered as not found.
    if (!code.empty() && used.HasMember(code.c_str())) return refusalAnswer(403, "SerialCodeInvalid");
    if (code.empty() || !codes.HasMember(code.c_str()) || !codes[code.c_str()].IsObject()) {
        return refusalAnswer(403, "SerialCodeNotFound");
    }
    Allocator& allocator = player.familyAllocator();
    rapidjson::Value gift(codes[code.c_str()], allocator);
    setMember(gift, "id", rapidjson::Value(nextId(player, "gift-code-").c_str(), allocator), allocator);
    giftsOf(player).PushBack(gift, allocator);
    codes.RemoveMember(code.c_str());
    used.AddMember(rapidjson::Value(code.c_str(), allocator), rapidjson::Value(true), allocator);
    setHasCoupon(player);
    return jsonAnswer("{}");
}

FixtureAnswer treasureOpen(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document body;
    body.Parse(request.body.c_str());
    rapidjson::Value& state = player.family("treasure");
    // Besides a malformed body this refuses a player whose boxes were never stored, which is the
    // case until the login filter has run.
    if (body.HasParseError() || !body.IsObject() || !body.HasMember("ids") || !body["ids"].IsArray() ||
        !state.HasMember("box") || !state["box"].IsObject() || !state["box"].HasMember("boxes") ||
        !state["box"]["boxes"].IsArray()) {
        return refusalAnswer(400, "MissingParameter");
    }
    rapidjson::Document answer;
    answer.SetObject();
    Allocator& allocator = answer.GetAllocator();
    rapidjson::Value treasures(rapidjson::kArrayType);
    const rapidjson::Value& boxes = state["box"]["boxes"];
    for (const rapidjson::Value& id : body["ids"].GetArray()) {
        for (const rapidjson::Value& box : boxes.GetArray()) {
            // An id that is no string or names no box is passed over without a refusal, so the
            // answer may list fewer boxes than were asked for.
            if (!id.IsString() || stringOf(box, "id") != id.GetString()) continue;
            rapidjson::Value opened(rapidjson::kObjectType);
            opened.AddMember("id", rapidjson::Value(id.GetString(), allocator), allocator);
            const long long type = numberOf(box, "itemTypeId");
            const long long amount = numberOf(box, "itemAmount");
            if (type == 101) {
                rapidjson::Value ids(rapidjson::kArrayType);
                for (long long i = 0; i < amount && i < 100; ++i)
                    ids.PushBack(rapidjson::Value(nextId(player, "card-box-").c_str(), allocator), allocator);
                opened.AddMember("cardIds", ids, allocator);
            }
            for (const Resource& resource : kResources) {
                // A box of type 5 appears in the answer but raises no amount here, unlike a gift
                // of the same type.
                if (resource.itemType == type && type != 5) player.add(resource.userKey, amount);
            }
            treasures.PushBack(opened, allocator);
        }
    }
    answer.AddMember("treasures", treasures, allocator);
    // The bonus is used up: later logins carry no boxes.
    state["box"]["boxes"].Clear();
    return jsonAnswer(textOf(answer));
}

// The login answer carries the player's boxes: the fixture's until they are opened, none afterwards.
void filterLogin(PlayerState& player, rapidjson::Document& login) {
    rapidjson::Value& state = player.family("treasure");
    // The first login fills the box, with an empty object if it carried none, so the boxes of
    // later logins are not taken over.
    if (!state.HasMember("box")) {
        rapidjson::Value box(rapidjson::kObjectType);
        if (login.IsObject() && login.HasMember("treasureBox") && login["treasureBox"].IsObject())
            box.CopyFrom(login["treasureBox"], player.familyAllocator());
        state.AddMember("box", box, player.familyAllocator());
    }
    if (!login.IsObject()) return;
    const rapidjson::Value& box = state["box"];
    login.RemoveMember("treasureBox");
    if (box.HasMember("boxes") && box["boxes"].IsArray() && !box["boxes"].Empty()) {
        // The login document gets its own copy in its own allocator, and the stored box stays as
        // it is for treasureOpen.
        rapidjson::Value copy(box, login.GetAllocator());
        login.AddMember("treasureBox", copy, login.GetAllocator());
    }
}

}  // namespace

void addGiftRoutes(PlayerStore& store) {
    store.addRoute("GET /coupon/list", couponList);
    store.addRoute("GET /coupon/use", couponUse);
    store.addRoute("POST /serial_code/use", serialCodeUse);
    store.addRoute("POST /treasure_box/open", treasureOpen);
    store.addLoginFilter(filterLogin);
}

}  // namespace gameserver
