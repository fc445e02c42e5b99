/*
 * Builds a donation row in code and refills it for each log entry. init() makes the separator and
 * the two labels once; updateContent() rewrites their texts and replaces the icon, which it finds
 * by tag. init() must have succeeded first, as updateContent() uses both labels without checking
 * them.
 */
#include "UILayer/Guild/DonateCell.h"

#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXJson.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kNameFontSize = 24.0f;
constexpr float kTimeFontSize = 28.0f;

}  // namespace

bool DonateCell::init() {
    if (!engine::TableViewCell::init()) return false;
    const engine::Size size = cellSize();
    setContentSize(size);
    // The line is only decoration, so the row does without it if it cannot be made; a missing
    // label makes init() fail.
    if (engine::Node* line = KXUtil::createPlaneLine(size.width, engine::Color3B::WHITE)) {
        line->setPosition(Point(size.width / 2.0f, 5.0f));
        addChild(line);
    }
    m_nameLabel = KXUtil::createLabel("", kNameFontSize);
    m_timeLabel = KXUtil::createLabel("", kTimeFontSize);
    if (!m_nameLabel || !m_timeLabel) return false;
    m_nameLabel->setAnchorPoint(Point(0.0f, 0.5f));
    m_nameLabel->setPosition(Point(10.0f, 130.0f));
    // The time hangs from its right edge at 750 and the name from its left edge at 10, so both
    // keep a margin of 10 in the 760 wide row and grow inwards.
    m_timeLabel->setAnchorPoint(Point(1.0f, 0.5f));
    m_timeLabel->setPosition(Point(750.0f, 130.0f));
    addChild(m_nameLabel);
    addChild(m_timeLabel);
    return true;
}

void DonateCell::updateContent(const engine::Dictionary* content) {
    const engine::String* name = KXJson::stringForKey(content, "userName");
    // Another player's name is shown as given.
    m_nameLabel->setString(name ? name->text() : std::string());
    m_timeLabel->setString(KXTimeStamp::getFormatEventTimeByServerTime(KXGuildUtil::intForKey(content, "time")));
    // Removed before the new icon is made, so an entry without an icon does not keep the previous
    // one.
    removeChildByTag(kIconTag, true);
    engine::Sprite* icon = KXUtil::createCharacterIconWithNumber(KXGuildUtil::intForKey(content, "typeId"),
                                                                 KXGuildUtil::intForKey(content, "count"), kIconTag);
    if (!icon) return;
    icon->setScale(kIconScale);
    icon->setAnchorPoint(Point(0.0f, 0.0f));
    icon->setPosition(Point(20.0f, 10.0f));
    addChild(icon, 0, kIconTag);
}
