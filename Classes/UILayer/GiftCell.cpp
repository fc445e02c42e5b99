/*
 * Rewrites a table row for whichever gift it is to show. onAssignMember() supplies the nodes, and
 * cellUpdate() picks the texts by item type before writing them. The name is set and fitted before
 * the quantity, whose place depends on the name's final width.
 */
#include "UILayer/GiftCell.h"

#include <algorithm>
#include <cstdio>

#include "UILayer/KXGiftInfo.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXTimeStamp.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"

bool GiftCell::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::Sprite> sprites[] = {{"iconSprite", &m_iconSprite}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"iconLabel", &m_iconLabel}, {"QuantityLabel", &m_quantityLabel}, {"limitedLabel", &m_limitedLabel}};
    return KX_BIND_LAYOUT_TABLE(sprites, name, node) || KX_BIND_LAYOUT_TABLE(labels, name, node);
}

void GiftCell::cellUpdate(const KXGiftInfo& gift) {
    std::string name;
    std::string quantity;
    // A row can be filled again for another gift, so the smaller scale that a card sets must not
    // carry over.
    if (m_iconSprite) m_iconSprite->setScale(1.0f);
    switch (gift.getItemType()) {
        case KXGiftInfo::kCard:
            // Without a card record the name stays empty and the icon keeps its full scale.
            if (const KXCardListData* card =
                    KXGameParameter::sharedParameter()->getCardListData(gift.getExtraTypeId())) {
                char text[64];
                std::snprintf(text, sizeof text, "☆%d %s", card->Rarity, gift.getGiftName().c_str());
                name = text;
                if (m_iconSprite) m_iconSprite->setScale(kCardIconScale);
            }
            break;
        case KXGiftInfo::kHero:
            name = gift.formatGiftMessage("UI_COUPON_LABEL_HERO");
            break;
        default:
            name = gift.getGiftName();
            // Cards and heroes leave quantity empty, which clears the amount of the gift shown
            // before.
            quantity = std::to_string(gift.getAmount());
            break;
    }
    if (m_iconSprite) {
        engine::Sprite* picture = gift.getGiftImage();
        if (picture && picture->displayFrame()) m_iconSprite->setDisplayFrame(picture->displayFrame());
    }
    if (m_iconLabel) {
        m_iconLabel->setString(name);
        const float width = m_iconLabel->getContentSize().width;
        // Shrinks long names only: a width of 760 gives 0.5, while 200 stays at 1. An empty name
        // has no width and takes 1 rather than dividing by zero.
        m_iconLabel->setScale(width > 0.0f ? std::min(1.0f, kMaxNameWidth / width) : 1.0f);
    }
    if (m_quantityLabel) {
        m_quantityLabel->setString(quantity);
        // boundingBox() includes the scale just set, so the gap starts where the visible name
        // ends.
        if (m_iconLabel) m_quantityLabel->setPositionX(m_iconLabel->boundingBox().getMaxX() + kQuantityGap);
    }
    if (m_limitedLabel) {
        // Elapsed time is negative before the end, so negating it gives the time left: an end 5000
        // ms ahead yields 5000. A past end comes out negative and is shown as 0.
        const int64_t left = -KXTimeStamp(gift.getEndTime()).elapsedMilliSeconds();
        m_limitedLabel->setString(
            KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_COUPON_LABEL_PERIOD"),
                                               KXTimeStamp::formatTimeWithAbsoluteTime(std::max<int64_t>(0, left), 1)));
    }
}
