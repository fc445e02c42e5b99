/*
 * Draws one card face from its type id: name, cost, role, frames, rarity mark and picture.
 * setCardData passes a card's id and event rate to changeFrame, which reads the master data and
 * fills in the sprites and labels, or shows the empty node for id 0. Sprites are changed by
 * copying the display frame of another sprite, so the layout's nodes stay in place and the view
 * can be reused for card after card. Nodes the layout does not provide are skipped.
 */
#include "Card/View/CardView.h"

#include <algorithm>

#include "Card/CardUtil.h"
#include "core/KXCardListData.h"
#include "core/KXFileUtil.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/EffectManager.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

namespace {

constexpr int kAttackRole = 1;
constexpr int kDefenceRole = 2;

// The image of the other sprite on the target, or nothing when that one shows none.
void showImageOf(engine::Sprite* target, engine::Sprite* image) {
    if (!target) return;
    engine::SpriteFrame* frame = image ? image->displayFrame() : nullptr;
    if (frame) {
        target->setDisplayFrame(frame);
    } else {
        // The old image has to go, or a reused view would still show the previous card's picture.
        KXUtil::removeTexture(target);
    }
}

void showImage(engine::Sprite* target, const std::string& name) {
    showImageOf(target, name.empty() ? nullptr : KXUtil::sprite(name));
}

void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// "card_<name>.png" of what the card strengthens: its unit type, else its building type, else the effect of its
// picture. Empty when the name is unknown or could name a file outside the packaged images.
std::string targetImageOf(const KXCardListData& card) {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    std::string name;
    // The unit type wins if a card names both a unit and a building. Types below 1 mean that no
    // such target is set.
    if (card.TargetCharacterType >= 1) {
        const auto* unit = master->getCharacterData(card.TargetCharacterType, 1);
        if (unit) name = unit->Type;
    } else if (card.TargetBuildingType >= 1) {
        const auto* building = master->getBuildingData(card.TargetBuildingType, 1);
        if (building) name = building->Type;
    } else {
        name = Tovin::EffectManager::Instance()->cardImageToIndex(card.Img);
    }
    return KXFileUtil::isPlainFileName(name) ? "card_" + name + ".png" : std::string();
}

}  // namespace

bool CardView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::Sprite> sprites[] = {
        {"cardBack", &m_cardBack},
        {"cardMainFrame", &m_cardMainFrame},
        {"cardTypeMark", &m_cardTypeMark},
        {"cardNameFrame", &m_cardNameFrame},
        {"cardCostFrame", &m_cardCostFrame},
        {"cardCharaFrame", &m_cardCharaFrame},
        {"targetSprite", &m_targetSprite},
        {"magicSprite", &m_magicSprite},
        {"limitBreak1", &m_limitBreaks[0]},
        {"limitBreak2", &m_limitBreaks[1]},
        {"limitBreak3", &m_limitBreaks[2]},
        {"limitBreak4", &m_limitBreaks[3]},
        {"rareImg", &m_rareImg},
    };
    const KXLayoutMember<engine::Node> nodes[] = {
        {"cardNode", &m_cardNode},
        {"emptyNode", &m_emptyNode},
        {"specialAtkNode", &m_specialAtkNode},
    };
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"cardNameLabel", &m_cardNameLabel},
        {"emptyLabel", &m_emptyLabel},
    };
    // The one member of its type, so it is bound by itself before the tables are searched.
    if (memberName == "costLabelAtlus") return KX_BIND_LAYOUT_MEMBER(m_costLabelAtlus, node);
    return KX_BIND_LAYOUT_TABLE(sprites, memberName, node) || KX_BIND_LAYOUT_TABLE(nodes, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(labels, memberName, node);
}

// Fills every part of the face, since the view may still show another card. An id missing from the
// master data is not treated as empty: the card is shown with blank name and cost, no role mark
// and the frame for rarity 0.
void CardView::changeFrame(int cardTypeId, int eventAttackRate) {
    m_cardTypeId = cardTypeId;
    if (cardTypeId == 0) {
        showEmpty();
        return;
    }
    const KXCardListData* card = KXGameParameter::sharedParameter()->getCardListData(cardTypeId);
    if (m_cardNameLabel) m_cardNameLabel->setString(card ? KXLocalizedString::getCardNameByID(cardTypeId) : "");
    if (m_costLabelAtlus) m_costLabelAtlus->setString(card ? KXStringBuffer<16>("%d", card->Cost).c_str() : "");
    showRole(card ? card->RoleId : 0, card ? targetImageOf(*card) : std::string());
    showFrames(card ? card->Rarity : 0);
    showImageOf(m_rareImg, card ? Tovin::CardUtil::getRarityImage(card->Rarity) : nullptr);
    // Clears marks left from an earlier card; the limit break state is not part of the type id
    // passed in here.
    for (engine::Sprite* mark : m_limitBreaks) showNode(mark, false);
    showNode(m_specialAtkNode, eventAttackRate > kNormalAttackRate);
    // The sprite from cardSpriteByID serves only as a source for its display frame and is not
    // added to the scene.
    showImageOf(m_magicSprite, cardSpriteByID(cardTypeId));
    // Set last, which also undoes an earlier showEmpty or showBack(true).
    showNode(m_cardNode, true);
    showNode(m_cardBack, true);
    showNode(m_emptyNode, false);
}

void CardView::showEmpty() {
    showNode(m_cardNode, false);
    showNode(m_cardBack, false);
    showNode(m_emptyNode, true);
}

// A role other than attack or defence removes the type mark and hides the target with its frame.
// The target image is then left as it was, since it is reloaded before being shown again.
void CardView::showRole(int role, const std::string& targetImage) {
    const bool marked = role == kAttackRole || role == kDefenceRole;
    showImage(m_cardTypeMark, role == kAttackRole ? "card_Attack.png" : role == kDefenceRole ? "card_Defense.png" : "");
    showNode(m_targetSprite, marked);
    showNode(m_cardCharaFrame, marked);
    if (marked) showImage(m_targetSprite, targetImage);
}

void CardView::showFrames(int rarity) {
    // The file names use the frame step from CardUtil, not the rarity itself; step 3 gives
    // "Card3Frame.png", "Card3Back.png" and "Card3Chara.png".
    const int step = Tovin::CardUtil::getFrameRarity(rarity);
    showImage(m_cardMainFrame, KXStringBuffer<32>("Card%dFrame.png", step).c_str());
    showImage(m_cardBack, KXStringBuffer<32>("Card%dBack.png", step).c_str());
    showImage(m_cardCharaFrame, KXStringBuffer<32>("Card%dChara.png", step).c_str());
}

// Null leaves the current face as it is. The address is stored, not a copy of the data, so the
// card has to outlive its use through m_card.
void CardView::setCardData(const Tovin::CardManager::CardData* card) {
    if (!card) return;
    m_card = card;
    changeFrame(card->typeId, card->eventAttackRate);
}

void CardView::setViewSize(const engine::Size& size) {
    const engine::Size& own = getContentSize();
    // Avoids dividing by zero when the content size has not been set.
    if (own.width <= 0.0f || own.height <= 0.0f) return;
    // One factor for both axes keeps the proportions, and the smaller one makes the whole card
    // fit: 200 by 300 into 100 by 120 gives 0.4.
    setScale(std::min(size.width / own.width, size.height / own.height));
}

void CardView::setEmptyLabel(const char* text) {
    if (text && m_emptyLabel) m_emptyLabel->setString(text);
}

// m_cardBack is visible either way, so turning the card comes down to showing or hiding
// m_cardNode. An empty card has nothing to turn and keeps its empty node.
void CardView::showBack(bool back) {
    if (m_cardTypeId == 0) return;
    showNode(m_cardNode, !back);
    showNode(m_cardBack, true);
}

// An unknown id gives a blank sprite, while a known card whose picture is unnamed or missing gets
// kNoCardImage.
engine::Sprite* CardView::cardSpriteByID(int cardTypeId) {
    const KXCardListData* card = KXGameParameter::sharedParameter()->getCardListData(cardTypeId);
    if (!card) return engine::Sprite::create();
    const std::string picture = Tovin::CardUtil::getCardImageName(card);
    return KXUtil::sprite(!picture.empty() && KXUtil::isExistSprite(picture.c_str()) ? picture.c_str() : kNoCardImage);
}
