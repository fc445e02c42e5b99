/*
 * Fills a row of the raid tab from one log entry: boss name, text, time and picture. The layout
 * binds the members first, and cellUpdate skips those that were not bound. The wording comes from
 * EventActivityCell, so both lists read alike.
 */
#include "Event/EventActivityTabCell.h"

#include "Event/EventUtil.h"
#include "core/KXLocalizedString.h"
#include "core/KXTimeStamp.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"

bool EventActivityTabCell::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    if (name == "bossSprite") return KX_BIND_LAYOUT_MEMBER(m_bossSprite, node);
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"bossNameLabel", &m_bossNameLabel}, {"dateLabel", &m_dateLabel}, {"contentLabel", &m_contentLabel}};
    return KX_BIND_LAYOUT_TABLE(labels, name, node);
}

void EventActivityTabCell::cellUpdate(const EventActivityCell::CellInfo& info) {
    if (m_bossNameLabel) m_bossNameLabel->setString(KXLocalizedString::getBuildingNameByID(info.bossTypeId));
    if (m_contentLabel) m_contentLabel->setString(EventActivityCell::getActivityText(info));
    if (m_dateLabel) m_dateLabel->setString(KXTimeStamp::getFormatEventTimeByServerTime(info.createdAt));
    if (!m_bossSprite) return;
    engine::Sprite* icon = Tovin::EventUtil::raidBossIcon(info.bossTypeId, 0);
    // The icon merely supplies a frame; the sprite placed by the layout stays in the tree.
    if (icon && icon->displayFrame()) m_bossSprite->setDisplayFrame(icon->displayFrame());
}
