/*
 * Turns one parsed list entry into a guild record, and turns records or plain numbers into sprites
 * named by a number pattern. The header plate is put together from these pieces: it takes a filled
 * record, picks the flag by the record's icon id and lays out text from the remaining fields.
 * Nothing is kept between calls, so a plate shows the record as it was when built and must be
 * rebuilt to show a change.
 */
#include "UILayer/Guild/KXGuildUtil.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXNumberAtlas.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

const Point kLeftMiddle{0.0f, 0.5f};

// A missing text becomes an empty string; for the name, that is what createGuildMainPlate() later
// reads as a record without a name.
std::string textFor(const engine::Dictionary* entry, const char* key) {
    const engine::String* text = KXJson::stringForKey(entry, key);
    return text ? text->text() : std::string();
}

engine::LabelTTF* plateLabel(const std::string& text, float fontSize, const Size& box) {
    engine::LabelTTF* label = KXUtil::createLabelWithSize(text, fontSize, box, engine::TextAlignment::Left);
    label->setVerticalAlignment(engine::VerticalTextAlignment::Center);
    label->setColor(engine::Color3B::BLACK);
    label->setAnchorPoint(kLeftMiddle);
    return label;
}

// Holds only for a node anchored at its left edge, as plateLabel() makes them: a node at x 150,
// 195 wide and unscaled, ends at 345. With a centred anchor the result would be half a width too
// far right.
float rightEdge(const engine::Node* node) {
    return node->getPositionX() + node->getContentSize().width * node->getScaleX();
}

}  // namespace

int32_t KXGuildUtil::intForKey(const engine::Dictionary* object, const char* key) {
    int64_t value = 0;
    if (!KXJson::integerFor(object, key, value)) return 0;
    // Clamped before the cast, because narrowing alone would keep just the low bits: 4294967297
    // would turn into 1, while here it becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

KXApiGuild::GuildData KXGuildUtil::guildDataFromDictionary(const engine::Dictionary* entry) {
    KXApiGuild::GuildData guild;
    if (!entry) return guild;
    guild.name = textFor(entry, "name");
    guild.description = textFor(entry, "descprition");
    // A field the entry leaves out, or that is no number, keeps the fresh record's value.
    auto take = [entry](const char* key, auto& field, int64_t low, int64_t high) {
        int64_t value = 0;
        // The field is written only after a successful read, and the range passed with each call
        // bounds the value before it is cast to the field's own type.
        if (KXJson::integerFor(entry, key, value))
            field = static_cast<std::remove_reference_t<decltype(field)>>(std::clamp(value, low, high));
    };
    take("eventPoint", guild.eventPoint, INT32_MIN, INT32_MAX);
    take("condition", guild.condition, INT32_MIN, INT32_MAX);
    // A count of 70000 is stored as 65535 and one of -3 as 0.
    take("memberCount", guild.memberCount, 0, UINT16_MAX);
    take("cup", guild.cup, INT32_MIN, INT32_MAX);
    take("iconId", guild.iconId, 0, UINT16_MAX);
    return guild;
}

engine::Sprite* KXGuildUtil::getFlagSprite(int flagId) {
    return KXUtil::sprite("flag_" + std::to_string(flagId) + ".png");
}

engine::Sprite* KXGuildUtil::getFlagSprite() {
    return getFlagSprite(KXUserStatus::sharedStatus()->getGuildData().iconId);
}

engine::Sprite* KXGuildUtil::getActiveIcon(int level) {
    const int shown = level >= 1 && level <= 3 ? level : 2;
    return KXUtil::sprite("active_" + std::to_string(shown) + ".png");
}

engine::Node* KXGuildUtil::createGuildMainPlate(const KXApiGuild::GuildData& guild) {
    engine::Sprite* plate = KXUtil::sprite("cell_large.png");
    const float height = plate->getContentSize().height;
    // The casts drop the fraction, so both text rows lie on whole coordinates. A plate 165 high
    // gives 84 for the lower row and 129 for the upper one, with the line between them at 110.
    const float lower = static_cast<float>(static_cast<int>(height * 0.5f + 2.0f));
    const float upper = static_cast<float>(static_cast<int>(height * 0.75f + 6.0f));

    engine::Node* line = KXUtil::createPlaneLine(740.0f, engine::Color3B::WHITE);
    line->setAnchorPoint(kLeftMiddle);
    line->setPosition(Point(40.0f, lower + 26.0f));
    plate->addChild(line);
    engine::Sprite* flag = getFlagSprite(guild.iconId);
    flag->setScale(0.9f);
    flag->setAnchorPoint(Point(0.0f, 0.0f));
    flag->setPosition(Point(18.0f, 18.0f));
    plate->addChild(flag);
    engine::Sprite* trophy = KXUtil::sprite("karma.png");
    trophy->setPosition(Point(560.0f, upper + 5.0f));
    plate->addChild(trophy);
    // The order matters here: a child added above this return also appears on the plate of a
    // nameless record, one added below does not.
    if (guild.name.empty()) return plate;

    engine::LabelTTF* name = engine::LabelTTF::create(guild.name, KXUtil::kGameFont, 32.0f);
    name->setColor(engine::Color3B::BLACK);
    name->setAnchorPoint(kLeftMiddle);
    name->setPosition(Point(50.0f, upper));
    plate->addChild(name);
    // The points are optional; when no number label can be made, the rest of the plate is still
    // built.
    if (KXNumberAtlas* points = KXUtil::createAtlasNumLabel(std::to_string(guild.eventPoint).c_str())) {
        points->setColor(engine::Color3B::YELLOW);
        points->setScale(1.5f);
        points->setAnchorPoint(kLeftMiddle);
        points->setPosition(Point(600.0f, upper));
        plate->addChild(points);
    }
    // guildDataFromDictionary() never sets the limit, so a record from there shows the fresh
    // record's value after the slash.
    const std::string members = KXLocalizedString::get("UI_CLAN_LABEL_MENBERS") + std::to_string(guild.memberCount) +
                                "/" + std::to_string(guild.maxMemberCount);
    engine::LabelTTF* memberLabel = plateLabel(members, 24.0f, Size(195.0f, 30.0f));
    memberLabel->setPosition(Point(150.0f, lower));
    plate->addChild(memberLabel);
    engine::LabelTTF* condition = plateLabel(KXApiGuild::getConditionText(guild.condition), 24.0f, Size(190.0f, 30.0f));
    // Each label of this row starts from the right edge of the one before, so that one must be
    // positioned first. With labels as wide as their boxes, the row starts at 150, 350 and 540.
    condition->setPosition(Point(rightEdge(memberLabel) + 5.0f, lower));
    plate->addChild(condition);
    const std::string trophies = KXLocalizedString::get("UI_CLAN_LABEL_TOROPHIES") + std::to_string(guild.cup);
    engine::LabelTTF* cup = plateLabel(trophies, 24.0f, Size(270.0f, 30.0f));
    cup->setPosition(Point(rightEdge(condition), lower));
    plate->addChild(cup);
    // The lower bound of 0 keeps the box from getting a negative height on a plate less than 20
    // high; a plate 165 high gives 72.5.
    engine::LabelTTF* description =
        plateLabel(guild.description, 23.0f, Size(535.0f, std::max(0.0f, height * 0.5f - 10.0f)));
    description->setPosition(Point(150.0f, height * 0.25f - 6.0f));
    plate->addChild(description);
    return plate;
}
