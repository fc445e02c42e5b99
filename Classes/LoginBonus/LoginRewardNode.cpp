/*
 * Turns a gift and a count of login days into the text, picture and name of one reward. The layout
 * reader must bind the nodes through onAssignMember() before setGiftData() runs, because unbound
 * ones are skipped. The day text and tags are settled first, then the item type decides whether
 * the placeholder sprite is replaced by a card node or just given another frame. The card and
 * default cases add a child on each call, so setGiftData() suits a freshly made node.
 */
#include "LoginBonus/LoginRewardNode.h"

#include <cstdio>

#include "Card/View/CardView.h"
#include "UILayer/KXGiftInfo.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kCardViewSide = 150.0f;
constexpr float kBuildingScale = 1.8f;
constexpr float kAmountFontSize = 24.0f;
const engine::Color3B kAmountColour{166, 166, 166};

// Card names open with their series in brackets; the name goes on the next line.
std::string breakAfterSeries(const std::string& name) {
    // The bracket takes three bytes in UTF-8, so the cut uses kClose.size() and not 1. For "【A】B"
    // the bracket is found at byte 4 and the cut falls at byte 7, which gives "【A】", a line break
    // and "B".
    static const std::string kClose = "】";
    const std::size_t at = name.find(kClose);
    if (at == std::string::npos) return name;
    return name.substr(0, at + kClose.size()) + "\n" + name.substr(at + kClose.size());
}

}  // namespace

bool LoginRewardNode::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    // A binding meant for another target is refused, which leaves it unclaimed here.
    if (target != this) return false;
    const KXLayoutMember<engine::Sprite> sprites[] = {{"spRewardSpr", &m_spRewardSpr}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"spRewardName", &m_spRewardName},
                                                       {"spRemainCount", &m_spRemainCount}};
    const KXLayoutMember<engine::Node> nodes[] = {{"tag1", &m_tag1}, {"tag2", &m_tag2}};
    // The tables are tried in turn and the first one to take the name ends the search; a name in
    // none of them gives false.
    return KX_BIND_LAYOUT_TABLE(sprites, name, node) || KX_BIND_LAYOUT_TABLE(labels, name, node) ||
           KX_BIND_LAYOUT_TABLE(nodes, name, node);
}

void LoginRewardNode::setGiftData(const KXGiftInfo& gift, int days) {
    // A gift of day 7 with 5 days logged in leaves 2. With 7 days it is 0 and with 9 it is -2, and
    // both count as already received.
    const int remain = gift.getDay() - days;
    if (m_spRemainCount) {
        m_spRemainCount->setString(remain > 0 ? KXLocalizedString::replaceWithCount(
                                                    KXLocalizedString::get("UI_LOGINBONUS_SP_REMAIN_COUNT"), remain)
                                              : KXLocalizedString::get("UI_LOGINBONUS_LABEL_SP_GOT"));
    }
    if (remain <= 0) {
        if (m_tag1) m_tag1->setVisible(false);
        if (m_tag2) m_tag2->setVisible(false);
    }
    // Checked only after the day text and tags are done, so those are right even in a layout
    // without a picture or a name.
    if (!m_spRewardSpr || !m_spRewardName) return;
    switch (gift.getItemType()) {
        case KXGiftInfo::kCard: {
            engine::Node* card = gift.getGiftImageNode();
            card->setPosition(m_spRewardSpr->getPosition());
            card->setAnchorPoint(Point(0.5f, 0.5f));
            if (auto* view = dynamic_cast<CardView*>(card))
                view->setViewSize(engine::Size(kCardViewSide, kCardViewSide));
            // The card goes beside the placeholder and not inside it, because the placeholder is
            // hidden next and a hidden node does not draw its children.
            if (engine::Node* parent = m_spRewardSpr->getParent()) parent->addChild(card);
            m_spRewardSpr->setVisible(false);
            m_spRewardName->setString(breakAfterSeries(gift.getGiftName()));
            break;
        }
        case KXGiftInfo::kBuilding: {
            auto* building = dynamic_cast<engine::Sprite*>(gift.getGiftImageNode());
            const auto* record = KXGameParameter::sharedParameter()->getBuildingData(gift.getExtraTypeId(), 1);
            // Only the frame is borrowed; the layout's own sprite stays in the tree with its
            // position.
            if (building && building->displayFrame()) m_spRewardSpr->setDisplayFrame(building->displayFrame());
            // Wider buildings are drawn smaller: a Width of 1 gives 1.8 and a Width of 3 gives
            // 0.6. Without a record or with a Width of 0 the layout's scale stays, which also
            // avoids a division by zero.
            if (record && record->Width > 0)
                m_spRewardSpr->setScale(kBuildingScale / static_cast<float>(record->Width));
            m_spRewardName->setString(gift.getGiftName());
            break;
        }
        default: {
            if (engine::Sprite* picture = gift.getGiftImage()) {
                if (picture->displayFrame()) m_spRewardSpr->setDisplayFrame(picture->displayFrame());
            }
            m_spRewardName->setString(gift.getGiftName());
            char amount[32];
            std::snprintf(amount, sizeof amount, "+%d", gift.getAmount());
            engine::LabelTTF* label = KXUtil::createLabel(amount, kAmountFontSize);
            label->setColor(kAmountColour);
            // The position is in the sprite's own space: half its width centres the amount and -20
            // puts it below the lower edge. The width is read after the frame change so that it
            // fits the new picture.
            label->setPosition(Point(m_spRewardSpr->getContentSize().width / 2.0f, -20.0f));
            m_spRewardSpr->addChild(label);
            break;
        }
    }
}
