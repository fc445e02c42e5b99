/*
 * Keeps a short list of figures about a building or troop and draws each as a gauge with an icon,
 * a name and a value text. A figure is a type number plus a value, a maximum and a next value. The
 * type number picks a row of one fixed table, and that row decides the icon, the localized name
 * and the text format. Figures are added first; a bar is then built from the entry at a given
 * index, using the same lookups.
 */
#include "camp/KXBuildingStatus.h"

#include "core/KXLocalizedString.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

// When percent is set, withMaximum has no effect, because the formatter tests percent first. The
// icon can be null as well as the name.
struct TypeInfo {
    const char* icon;
    const char* nameKey;  // null: no name
    bool withMaximum;
    bool percent;
};

// The row's position is the type number, so inserting or reordering rows changes the meaning of
// every later type. Counting from 0, type 14 is the percent row, 17 has no name and 20 has no
// icon.
constexpr TypeInfo kTypes[] = {
    {"hitpoints.png", "UI_ITEMINFO_CONTENT_HITPOINT", true, false},
    {"hitpoints.png", "UI_ITEMINFO_CONTENT_HITPOINT", false, false},
    {"production_coin.png", "UI_ITEMINFO_CONTENT_STORAGECAPACITY", true, false},
    {"production_pan.png", "UI_ITEMINFO_CONTENT_STORAGECAPACITY", true, false},
    {"production_elixir.png", "UI_ITEMINFO_CONTENT_STORAGECAPACITY", true, false},
    {"production_coin.png", "UI_ITEMINFO_CONTENT_CAPACITY", true, false},
    {"production_pan.png", "UI_ITEMINFO_CONTENT_CAPACITY", true, false},
    {"production_elixir.png", "UI_ITEMINFO_CONTENT_CAPACITY", true, false},
    {"production_coin.png", "UI_ITEMINFO_CONTENT_PRODUCTIONRATE", false, false},
    {"production_pan.png", "UI_ITEMINFO_CONTENT_PRODUCTIONRATE", false, false},
    {"production_elixir.png", "UI_ITEMINFO_CONTENT_PRODUCTIONRATE", false, false},
    {"damage.png", "UI_ITEMINFO_CONTENT_DAMAGE", false, false},
    {"damage.png", "UI_TROOPSUPGRADE_LABEL_DAMAGE", false, false},
    {"hitpoints.png", "UI_TROOPSUPGRADE_LABEL_HEAL", false, false},
    {"damage.png", "UI_TROOPSUPGRADE_LABEL_BUFF_ATTACK", false, true},
    {"unitscapacity.png", "UI_ITEMINFO_CONTENT_TROOPCAPACITY", true, false},
    {"unitscapacity.png", "UI_ITEMINFO_CONTENT_TROOPSINSIDE", true, false},
    {"unitscapacity.png", nullptr, true, false},
    {"production_pan.png", "UI_TROOPSUPGRADE_LABEL_TRAINING_COST", false, false},
    {"production_elixir.png", "UI_TROOPSUPGRADE_LABEL_TRAINING_COST", false, false},
    {nullptr, "UI_ITEMINFO_CONTENT_CHARGE", true, false},
};

// Answers null for a type outside the table, so callers must test the result before reading it.
const TypeInfo* infoOf(int type) {
    constexpr int count = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));
    return type >= 0 && type < count ? &kTypes[type] : nullptr;
}

// Above this maximum the text drops the spaces around the slash to stay narrower; exactly 100000
// still keeps them.
constexpr int kWideMaximum = 100000;

}  // namespace

// Once kMaxItems entries are held, further ones are dropped without any signal to the caller. A
// next of 0 or less means there is no increase to show.
void KXBuildingStatus::addStatus(int type, int value, int maximum, int next) {
    if (m_items.size() < kMaxItems) m_items.push_back({type, value, maximum, next});
}

const char* KXBuildingStatus::_getStatusIconByType(int type) {
    const TypeInfo* info = infoOf(type);
    return info ? info->icon : nullptr;
}

std::string KXBuildingStatus::_getStatusNameByType(int type) {
    const TypeInfo* info = infoOf(type);
    return info && info->nameKey ? KXLocalizedString::get(info->nameKey) : std::string();
}

// The maximum is ignored unless the row asks for it. Type 0 with 50 of 100 gives "50 / 100", with
// 5000 of 150000 gives "5000/150000", and type 14 with 20 gives "20%".
std::string KXBuildingStatus::_getValueStringByType(int type, int value, int maximum) {
    const TypeInfo* info = infoOf(type);
    if (!info) return std::string();
    if (info->percent) return KXStringBuffer<32>("%d%%", value).c_str();
    if (!info->withMaximum) return KXStringBuffer<32>("%d", value).c_str();
    if (maximum > kWideMaximum) return KXStringBuffer<32>("%d/%d", value, maximum).c_str();
    return KXStringBuffer<32>("%d / %d", value, maximum).c_str();
}

std::string KXBuildingStatus::valueText(const Status& status) {
    return _getValueStringByType(status.type, status.value, status.maximum);
}

engine::Sprite* KXBuildingStatus::createStatusBarAtIndex(std::size_t index) const {
    const Status& status = getStatusAtIndex(index);
    engine::Sprite* base = KXUtil::sprite("info_gage_base.png");
    const engine::Size size = base->getContentSize();
    // A zero maximum yields an empty gauge instead of a division by zero. The cast to float comes
    // before dividing, as integer division would lose the fraction.
    const auto percentOf = [&](int amount) {
        return status.maximum == 0 ? 0.0f : static_cast<float>(amount) / static_cast<float>(status.maximum) * 100.0f;
    };
    engine::ProgressTimer* front = KXUILayer::setupProgressTimer("info_gage_front.png", engine::Color3B::WHITE);
    front->setPercentage(percentOf(status.value));
    base->addChild(front, 1);
    std::string value = valueText(status);
    // The green bar lies beneath the white one, so only the part past the current value shows.
    // With value 300, next 400 and maximum 500, white stands at 60% while green grows from 60% to
    // 80% in half a second, and the text becomes "300 + 100", replacing the usual format and its
    // maximum.
    if (status.next > 0) {
        engine::ProgressTimer* next = KXUILayer::setupProgressTimer("info_gage_front.png", engine::Color3B{0, 255, 0});
        next->runAction(engine::ProgressFromTo::create(0.5f, front->getPercentage(), percentOf(status.next)));
        base->addChild(next, 0);
        value = KXStringBuffer<48>("%d + %d", status.value, status.next - status.value).c_str();
    }
    engine::Sprite* icon = KXUtil::sprite(_getStatusIconByType(status.type));
    icon->setAnchorPoint(Point::ZERO);
    icon->setPosition(Point(0.0f, size.height - 5.0f));
    base->addChild(icon);
    engine::LabelTTF* name = KXUtil::createLabel(_getStatusNameByType(status.type), 24.0f);
    name->setAnchorPoint(Point::ZERO);
    name->setPosition(Point(42.0f, size.height));
    name->setColor(engine::Color3B::BLACK);
    base->addChild(name);
    engine::LabelTTF* valueLabel = KXUtil::createLabel(value, 24.0f);
    valueLabel->setColor(engine::Color3B::BLACK);
    // Anchored at its right edge, so longer numbers grow leftwards, towards the name, and never
    // past the end of the bar.
    valueLabel->setAnchorPoint(Point(1.0f, 0.0f));
    valueLabel->setPosition(Point(size.width - 5.0f, size.height));
    base->addChild(valueLabel, 1);
    return base;
}
