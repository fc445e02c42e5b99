#pragma once

#include <string>

#include "Card/CardManager.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class Sprite;
}  // namespace engine

// One magic card drawn as a node from the layout "CardView": frame, back, picture, name, cost, role mark, target
// image and rarity badge of a card type, or the empty slot for type 0. Every card the game shows is one.
class CardView : public engine::Node, public engine::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutName = "CardView";
    static constexpr const char* kNoCardImage = "noCardImage.png";
    static constexpr int kLimitBreakMarks = 4;
    // An event raises a card's attack above the normal 1000 per mille.
    static constexpr int kNormalAttackRate = 1000;

    static CardView* create() { return engine::createWithInit<CardView>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // Draws the card of the type; 0 shows the empty slot. A type without a master record draws a blank card.
    void changeFrame(int cardTypeId, int eventAttackRate);
    // The card's type and event rate; null is ignored. The record is not owned.
    void setCardData(const Tovin::CardManager::CardData* card);
    const Tovin::CardManager::CardData* getCardData() const { return m_card; }
    // Scales the card uniformly so that it fits inside size.
    void setViewSize(const engine::Size& size);
    // Null is ignored.
    void setEmptyLabel(const char* text);
    // The back face alone, or the whole card again; nothing for the empty slot.
    void showBack(bool back);
    // The card's picture; "noCardImage.png" when its image is missing, an empty sprite without a master record.
    static engine::Sprite* cardSpriteByID(int cardTypeId);

    int getCardTypeId() const { return m_cardTypeId; }
    engine::Sprite* getCardBack() const { return m_cardBack; }
    engine::Sprite* getCardMainFrame() const { return m_cardMainFrame; }
    engine::Sprite* getCardTypeMark() const { return m_cardTypeMark; }
    engine::Sprite* getCardCharaFrame() const { return m_cardCharaFrame; }
    engine::Sprite* getTargetSprite() const { return m_targetSprite; }
    engine::LabelTTF* getCardNameLabel() const { return m_cardNameLabel; }
    engine::LabelAtlas* getCostLabel() const { return m_costLabelAtlus; }
    engine::Sprite* getMagicSprite() const { return m_magicSprite; }
    engine::Sprite* getLimitBreak(int index) const { return m_limitBreaks[index]; }
    engine::Sprite* getRareImg() const { return m_rareImg; }
    engine::Node* getCardNode() const { return m_cardNode; }
    engine::Node* getEmptyNode() const { return m_emptyNode; }
    engine::LabelTTF* getEmptyLabel() const { return m_emptyLabel; }
    engine::Node* getSpecialAtkNode() const { return m_specialAtkNode; }

private:
    void showEmpty();
    void showRole(int role, const std::string& targetImage);
    void showFrames(int rarity);

    const Tovin::CardManager::CardData* m_card = nullptr;
    int m_cardTypeId = 0;
    engine::Sprite* m_cardBack = nullptr;
    engine::Sprite* m_cardMainFrame = nullptr;
    engine::Sprite* m_cardTypeMark = nullptr;
    engine::Sprite* m_cardNameFrame = nullptr;
    engine::Sprite* m_cardCostFrame = nullptr;
    engine::Sprite* m_cardCharaFrame = nullptr;
    engine::Sprite* m_targetSprite = nullptr;
    engine::LabelTTF* m_cardNameLabel = nullptr;
    engine::LabelAtlas* m_costLabelAtlus = nullptr;
    engine::Sprite* m_magicSprite = nullptr;
    engine::Sprite* m_limitBreaks[kLimitBreakMarks] = {};
    engine::Sprite* m_rareImg = nullptr;
    engine::Node* m_cardNode = nullptr;
    engine::Node* m_emptyNode = nullptr;
    engine::LabelTTF* m_emptyLabel = nullptr;
    engine::Node* m_specialAtkNode = nullptr;
};

KX_LAYOUT_LOADER(CardViewLoader, CardView, engine::NodeLoader)
