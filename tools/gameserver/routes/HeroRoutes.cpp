// The player's heroes on the server: the hero camp's upgrade (the camp grade of the hero standing in the camp and the
// camp building rise together, paid from the player's resources or, for the paid form, the missing part in gems),
// the hero lotteries, and taking heroes off the map, swapping them and placing them in new camps.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlayerStore.h"

namespace gameserver {
namespace {

// The price of each grade of the hero camps, as the packaged building table gives it.
struct CampGrade {
    // Matched against the typeId of a building entry, and equal to the campType that kHeroTypes
    // gives.
    int typeId;
    // The grade being reached, not the one held: moving from grade 1 to 2 uses the row with grade
    // 2, so the table has no row for grade 1.
    int grade;
    // Name of the balance to pay from, handed as it is to the player's amount, spend and set.
    const char* resource;
    long long cost;
};
constexpr CampGrade kCampGrades[] = {{10001, 2, "elixir", 80000},
                                     {10001, 3, "elixir", 320000},
                                     {10002, 2, "elixir", 80000},
                                     {10002, 3, "elixir", 320000}};
// The paid form's price of a missing amount: a gem for each started hundred.
constexpr long long kResourcePerGem = 100;

// Returns a pointer into the static table, so it stays valid; null means the camp type is unknown
// or has no such grade, which upgradeCamp treats as the top.
const CampGrade* gradeOf(long long typeId, long long grade) {
    for (const CampGrade& entry : kCampGrades) {
        if (entry.typeId == typeId && entry.grade == grade) return &entry;
    }
    return nullptr;
}

// Reads a missing member, or one that is not an integer, as 0, so callers need no presence check
// unless 0 and absent must differ, as with heroCampGradeLimit.
long long numberIn(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt64() ? member->value.GetInt64() : 0;
}

// A missing or non-string member matches nothing, not even an empty text.
bool textIs(const rapidjson::Value& object, const char* key, const std::string& text) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() && text == member->value.GetString();
}

// The entry of the array member whose key holds the text; null when none.
rapidjson::Value* entryOf(rapidjson::Value& user, const char* array, const char* key, const std::string& text) {
    // The result points into the player's own document, so writes through it change the stored
    // state. The first match wins, and entries that are not objects are skipped.
    const auto member = user.FindMember(array);
    if (member == user.MemberEnd() || !member->value.IsArray()) return nullptr;
    for (rapidjson::Value& entry : member->value.GetArray()) {
        if (entry.IsObject() && textIs(entry, key, text)) return &entry;
    }
    return nullptr;
}

void setBool(rapidjson::Value& object, const char* key, bool value, rapidjson::Document::AllocatorType& alloc) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd()) {
        member->value.SetBool(value);
    } else {
        // The key is copied with the allocator, so the document does not depend on the caller's
        // pointer staying alive.
        object.AddMember(rapidjson::Value(key, alloc), rapidjson::Value(value), alloc);
    }
}

void setNumber(rapidjson::Value& object, const char* key, long long value, rapidjson::Document::AllocatorType& alloc) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd()) {
        member->value.SetInt64(static_cast<int64_t>(value));
    } else {
        object.AddMember(rapidjson::Value(key, alloc), rapidjson::Value(static_cast<int64_t>(value)), alloc);
    }
}

// Every check comes before the first change, so a refusal leaves the player as it was. Both routes
// share this code; paid only decides whether gems may cover a shortfall.
FixtureAnswer upgradeCamp(PlayerState& player, const RouteRequest& request, bool paid) {
    const std::string buildingId = request.parameter("buildingId");
    if (!player.seeded()) return refusalAnswer(403, "NotHeroCamp");
    rapidjson::Document& user = player.user();
    // A hero off the map holds an empty buildingId, so an empty parameter would match such a hero;
    // it is turned away before the search.
    rapidjson::Value* hero = buildingId.empty() ? nullptr : entryOf(user, "heroes", "buildingId", buildingId);
    rapidjson::Value* camp = hero ? entryOf(user, "buildings", "id", buildingId) : nullptr;
    if (!camp) return refusalAnswer(403, "NotHeroCamp");
    // The hero's grade leads: the camp's own grade is not read, only overwritten below. A hero
    // without the member counts as grade 0, and since grade 1 has no row, it is refused.
    const long long grade = numberIn(*hero, "heroCampGrade");
    const CampGrade* next = gradeOf(numberIn(*camp, "typeId"), grade + 1);
    // The presence check matters: a missing limit would read as 0, and every hero without one
    // would then count as limited.
    const bool limited = hero->HasMember("heroCampGradeLimit") && grade >= numberIn(*hero, "heroCampGradeLimit");
    if (!next || limited) return refusalAnswer(403, "CampAtLimit");
    const long long held = player.amount(next->resource);
    // With enough of the resource the paid form costs no gems either.
    if (held >= next->cost) {
        player.spend(next->resource, next->cost);
    } else {
        // Adding 99 before dividing rounds up: with 79950 held of 80000, 50 are missing and (50 +
        // 99) / 100 gives 1 gem; with 70000 held, 10000 are missing and the price is 100 gems.
        const long long gems = (next->cost - held + kResourcePerGem - 1) / kResourcePerGem;
        if (!paid || !player.spend("gem", gems)) return refusalAnswer(403, "NotEnoughResource");
        // The gems paid for the missing part only, so all that was held goes as well. This must
        // follow the gem payment, or a refusal would still empty the balance.
        player.set(next->resource, 0);
    }
    // Hero and camp are written together, because putHero later builds a new camp from the hero's
    // copy of the grade.
    setNumber(*hero, "heroCampGrade", grade + 1, player.allocator());
    setNumber(*camp, "grade", grade + 1, player.allocator());
    return jsonAnswer("{\"healingCompleteTime\":" + std::to_string(numberIn(*hero, "healingCompleteTime")) + "}");
}

// What the packaged hero table gives each type: its camp, its first level cap, how far a merge raises the cap, and
// the cap's maximum.
struct HeroType {
    int typeId;
    int campType;
    // The cap a newly drawn hero starts with; each later duplicate adds limitUpSpeed until
    // gradeLimitMax.
    int gradeLimit;
    int limitUpSpeed;
    int gradeLimitMax;
};
// Type 2001 starts at 10 and gains 1 per duplicate, so ten duplicates bring it to its maximum of
// 20. A drawn type absent from this table would be stored with a cap of 1.
constexpr HeroType kHeroTypes[] = {{2001, 10001, 10, 1, 20}, {2002, 10001, 10, 1, 25}, {2003, 10001, 10, 1, 30},
                                   {2004, 10002, 10, 1, 35}, {2005, 10002, 10, 1, 40}, {2006, 10002, 10, 1, 40},
                                   {2007, 10001, 10, 1, 25}, {2008, 10001, 10, 1, 15}};

// Null for a type not in the table; draw then falls back to a cap of 1, while putHero refuses,
// having no camp type to build.
const HeroType* heroTypeOf(long long typeId) {
    for (const HeroType& type : kHeroTypes) {
        if (type.typeId == typeId) return &type;
    }
    return nullptr;
}

// One lottery: what it costs (the packaged prices; below 0 the player's first rare offer price) and the types it
// gives, in order.
struct Lottery {
    // Last part of the lottery's route, and what draw compares to recognise the first rare offer.
    const char* digit;
    const char* resource;
    long long price;
    std::vector<int> types;
};
// Stands before kLotteries because that table copies it during start-up, and objects in one source
// file are initialised in order. Repeats are meant to count: 2003 comes three times and 2008
// twice.
const std::vector<int> kElevenTypes = {2003, 2003, 2003, 2001, 2008, 2007, 2002, 2004, 2005, 2006, 2008};
const Lottery kLotteries[] = {{"1", "soul", 1000, {2008}},
                              {"2", "gem", 300, {2002}},
                              {"4", "gem", 3000, kElevenTypes},
                              {"5", "gem", -1, kElevenTypes}};
// The hero tutorial's free draw.
constexpr int kTutorialHeroType = 2003;
// Kept out of kLotteries, whose entries are routed straight to draw; this one has to pass through
// tutorialDraw, which allows it once.
const Lottery kTutorialLottery = {"8", "gem", 0, {kTutorialHeroType}};

// Returns a copy, so the text survives later changes to the object it came from.
std::string textIn(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : std::string();
}

void setText(rapidjson::Value& object, const char* key, const std::string& value,
             rapidjson::Document::AllocatorType& alloc) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd()) {
        // Passing the allocator makes the document copy the text; without it the value would point
        // into a string that may be gone when the request ends.
        member->value.SetString(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), alloc);
    } else {
        object.AddMember(rapidjson::Value(key, alloc), rapidjson::Value(value.c_str(), alloc), alloc);
    }
}

// Gives a usable array in every case: a missing member, or one of another type, is replaced by an
// empty array.
rapidjson::Value& arrayOf(PlayerState& player, const char* key) {
    rapidjson::Document& user = player.user();
    auto member = user.FindMember(key);
    if (member == user.MemberEnd() || !member->value.IsArray()) {
        user.RemoveMember(key);
        user.AddMember(rapidjson::Value(key, player.allocator()), rapidjson::Value(rapidjson::kArrayType),
                       player.allocator());
        // Looked up again because adding a member can move the object's storage and leave the
        // earlier iterator stale.
        member = user.FindMember(key);
    }
    return member->value;
}

// Each prefix has its own counter, kept with the player under the prefix itself: the first results
// are srv-hero-1 and srv-hero-camp-1. Counters only rise, so the id of a removed camp is not given
// out again.
std::string serialId(PlayerState& player, const char* prefix) {
    rapidjson::Value& counters = player.family("heroes");
    const long long next = numberIn(counters, prefix) + 1;
    setNumber(counters, prefix, next, player.allocator());
    return std::string(prefix) + std::to_string(next);
}

std::string written(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Returns the first hero of the type, or null. The argument must be an array, which arrayOf
// ensures.
rapidjson::Value* ownedOfType(rapidjson::Value& heroes, long long typeId) {
    for (rapidjson::Value& hero : heroes.GetArray()) {
        if (hero.IsObject() && numberIn(hero, "typeId") == typeId) return &hero;
    }
    return nullptr;
}

// New types join the player's heroes with fresh ids; a duplicate raises its hero's cap, and one at the cap's
// maximum becomes points that arrive as a gift.
FixtureAnswer draw(PlayerState& player, const Lottery& lottery) {
    if (!player.seeded()) return refusalAnswer(403, "NotEnoughResource");
    // A negative price is a marker: the amount is then read from the player's
    // firstHeroRareGachaGemAmount.
    const long long price = lottery.price >= 0 ? lottery.price : player.amount("firstHeroRareGachaGemAmount");
    // Payment comes before anything is given, so a refused draw adds no hero and uses no id.
    if (!player.spend(lottery.resource, price)) return refusalAnswer(403, "NotEnoughResource");
    rapidjson::Document::AllocatorType& alloc = player.allocator();
    rapidjson::Value& heroes = arrayOf(player, "heroes");
    rapidjson::Document answer(rapidjson::kObjectType);
    rapidjson::Value drawn(rapidjson::kArrayType);
    for (const int typeId : lottery.types) {
        const HeroType* type = heroTypeOf(typeId);
        // Searched anew for each type, so a hero added earlier in the same draw counts as owned.
        // For a player without 2003, the eleven-hero draw adds it with cap 10, then raises the cap
        // to 11 and 12.
        rapidjson::Value* owned = ownedOfType(heroes, typeId);
        std::string id;
        if (owned) {
            id = textIn(*owned, "id");
            const long long limit = numberIn(*owned, "gradeLimit");
            if (type && limit < type->gradeLimitMax) {
                // The minimum keeps a larger step from passing the maximum; with a step of 1, a
                // cap of 19 out of 20 becomes 20.
                setNumber(*owned, "gradeLimit", std::min<long long>(limit + type->limitUpSpeed, type->gradeLimitMax),
                          alloc);
            } else {
                setBool(player.user(), "hasCoupon", true, alloc);
            }
        } else {
            id = serialId(player, "srv-hero-");
            rapidjson::Value hero(rapidjson::kObjectType);
            // Everything stored in the hero uses the player's allocator, since it must outlive
            // this request; the answer's entries use the answer's own.
            hero.AddMember("id", rapidjson::Value(id.c_str(), alloc), alloc);
            hero.AddMember("typeId", typeId, alloc);
            hero.AddMember("grade", 1, alloc);
            hero.AddMember("gradeLimit", type ? type->gradeLimit : 1, alloc);
            hero.AddMember("heroCampGrade", 1, alloc);
            hero.AddMember("xp", 0, alloc);
            // An empty buildingId marks the hero as off the map, so it can go straight to putHero.
            hero.AddMember("buildingId", "", alloc);
            // PushBack moves the value, leaving hero null afterwards, so it comes after the last
            // member is added.
            heroes.PushBack(hero, alloc);
        }
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("id", rapidjson::Value(id.c_str(), answer.GetAllocator()), answer.GetAllocator());
        entry.AddMember("typeId", typeId, answer.GetAllocator());
        entry.AddMember("gradeLimit", type ? type->gradeLimit : 1, answer.GetAllocator());
        drawn.PushBack(entry, answer.GetAllocator());
    }
    // Wrapped in a std::string because comparing two char pointers would compare addresses, not
    // text.
    if (std::string(lottery.digit) == "5") setBool(player.user(), "canDrawFirstHeroRareGacha", false, alloc);
    answer.AddMember("heroes", drawn, answer.GetAllocator());
    // Balances are read after the payment, so the answer carries what is left.
    for (const char* key : {"coin", "pan", "gem", "soul"}) {
        answer.AddMember(rapidjson::Value(key, answer.GetAllocator()),
                         rapidjson::Value(static_cast<int64_t>(player.amount(key))), answer.GetAllocator());
    }
    return jsonAnswer(written(answer));
}

// One hero the first time; a second tutorial draw is refused with the type the first one gave.
FixtureAnswer tutorialDraw(PlayerState& player, const RouteRequest&) {
    // The type of the tutorial hero doubles as the mark that the draw was used; 0 means not yet.
    const long long given = player.seeded() ? numberIn(player.family("heroes"), "tutorialType") : 0;
    if (given != 0) return jsonAnswer("{\"status\":" + std::to_string(given) + "}", 403);
    FixtureAnswer answer = draw(player, kTutorialLottery);
    // Recorded only on success, so a refused draw leaves the tutorial draw available.
    if (answer.status == 200) setNumber(player.family("heroes"), "tutorialType", kTutorialHeroType, player.allocator());
    return answer;
}

// The empty id is stopped here, so a request without a heroId cannot match a hero whose id is
// empty.
rapidjson::Value* heroById(PlayerState& player, const std::string& id) {
    return id.empty() ? nullptr : entryOf(player.user(), "heroes", "id", id);
}

// The hero's buildingId is the sole sign of being placed; removeHero, changeHero and putHero all
// keep it in step with the buildings.
bool onMap(const rapidjson::Value& hero) {
    return !textIn(hero, "buildingId").empty();
}

void removeBuilding(PlayerState& player, const std::string& id) {
    rapidjson::Value& buildings = arrayOf(player, "buildings");
    for (auto entry = buildings.Begin(); entry != buildings.End(); ++entry) {
        if (entry->IsObject() && textIs(*entry, "id", id)) {
            // Erasing shifts the later entries and invalidates the iterators, so the loop must end
            // here. An id that is not found changes nothing.
            buildings.Erase(entry);
            return;
        }
    }
}

FixtureAnswer removeHero(PlayerState& player, const RouteRequest& request) {
    rapidjson::Value* hero = player.seeded() ? heroById(player, request.parameter("heroId")) : nullptr;
    if (!hero || !onMap(*hero)) return refusalAnswer(403, "NotHeroOnMap");
    // The camp goes first, while the hero still holds its id. Its grade is not lost: the hero
    // keeps heroCampGrade, and putHero gives it to the next camp.
    removeBuilding(player, textIn(*hero, "buildingId"));
    setText(*hero, "buildingId", "", player.allocator());
    return jsonAnswer("{}");
}

FixtureAnswer changeHero(PlayerState& player, const RouteRequest& request) {
    rapidjson::Value* removed = player.seeded() ? heroById(player, request.parameter("removeHeroId")) : nullptr;
    rapidjson::Value* put = player.seeded() ? heroById(player, request.parameter("putHeroId")) : nullptr;
    // One hero must be placed and the other not, which also rules out naming the same hero twice.
    if (!removed || !put || !onMap(*removed) || onMap(*put)) return refusalAnswer(403, "NotHeroOnMap");
    // Copied before the writes, since the removed hero's text is cleared and the id is needed
    // again for the answer. The building itself stays; only its hero changes.
    const std::string buildingId = textIn(*removed, "buildingId");
    setText(*put, "buildingId", buildingId, player.allocator());
    setText(*removed, "buildingId", "", player.allocator());
    rapidjson::Document answer(rapidjson::kObjectType);
    answer.AddMember("buildingId", rapidjson::Value(buildingId.c_str(), answer.GetAllocator()), answer.GetAllocator());
    return jsonAnswer(written(answer));
}

FixtureAnswer putHero(PlayerState& player, const RouteRequest& request) {
    const std::string heroId = request.parameter("heroId");
    rapidjson::Value* hero = player.seeded() ? heroById(player, heroId) : nullptr;
    const HeroType* type = hero ? heroTypeOf(numberIn(*hero, "typeId")) : nullptr;
    if (!hero || !type || onMap(*hero)) return refusalAnswer(403, "HeroAlreadyOnMap");
    // Text that does not start with a number is read as 0.
    const long long x = std::atoll(request.parameter("x").c_str());
    const long long y = std::atoll(request.parameter("y").c_str());
    rapidjson::Value& buildings = arrayOf(player, "buildings");
    for (const rapidjson::Value& building : buildings.GetArray()) {
        // Only an entry with exactly these coordinates blocks the tile. One lacking x or y counts
        // as 0 there, as numberIn reads it.
        if (building.IsObject() && numberIn(building, "x") == x && numberIn(building, "y") == y) {
            return refusalAnswer(403, "TileTaken");
        }
    }
    rapidjson::Document::AllocatorType& alloc = player.allocator();
    // Taken after all refusals, so a rejected request uses up no number.
    const std::string buildingId = serialId(player, "srv-hero-camp-");
    rapidjson::Value camp(rapidjson::kObjectType);
    camp.AddMember("typeId", type->campType, alloc);
    camp.AddMember("x", static_cast<int64_t>(x), alloc);
    camp.AddMember("y", static_cast<int64_t>(y), alloc);
    // A hero without a camp grade gets a camp of grade 1, while one taken off the map at grade 3
    // gets grade 3 back without paying again.
    camp.AddMember("grade", static_cast<int64_t>(std::max<long long>(1, numberIn(*hero, "heroCampGrade"))), alloc);
    camp.AddMember("id", rapidjson::Value(buildingId.c_str(), alloc), alloc);
    camp.AddMember("isConstructing", false, alloc);
    camp.AddMember("isResearching", false, alloc);
    camp.AddMember("training", rapidjson::Value(rapidjson::kArrayType), alloc);
    buildings.PushBack(camp, alloc);
    // Links hero and camp: upgradeCamp finds both through this one id.
    setText(*hero, "buildingId", buildingId, alloc);
    rapidjson::Document answer(rapidjson::kObjectType);
    answer.AddMember("heroId", rapidjson::Value(heroId.c_str(), answer.GetAllocator()), answer.GetAllocator());
    answer.AddMember("buildingId", rapidjson::Value(buildingId.c_str(), answer.GetAllocator()), answer.GetAllocator());
    return jsonAnswer(written(answer));
}

}  // namespace

void addHeroRoutes(PlayerStore& store) {
    store.addRoute("POST /hero/upgrade_camp", [](PlayerState& player, const RouteRequest& request) {
        return upgradeCamp(player, request, false);
    });
    store.addRoute("POST /hero/buy_resource_and_upgrade_hero_camp",
                   [](PlayerState& player, const RouteRequest& request) { return upgradeCamp(player, request, true); });
    for (const Lottery& lottery : kLotteries) {
        // The lambda keeps a reference to the table entry, not a copy; that holds because
        // kLotteries lives as long as the program. The digits give the routes ending in 1, 2, 4
        // and 5.
        store.addRoute(std::string("POST /hero/gacha/draw/") + lottery.digit,
                       [&lottery](PlayerState& player, const RouteRequest&) { return draw(player, lottery); });
    }
    store.addRoute("POST /hero/gacha/draw/8", tutorialDraw);
    store.addRoute("POST /hero/remove", removeHero);
    store.addRoute("POST /hero/change", changeHero);
    store.addRoute("POST /hero/put", putHero);
}

}  // namespace gameserver
