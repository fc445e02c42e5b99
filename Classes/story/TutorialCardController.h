#pragma once

#include "Card/CardController.h"

namespace engine {
class Node;
}

// The magic-card tutorial's card library: it walks the player through one free premium draw, putting the drawn
// card into the deck and saving it, refusing every other press, and ends with the how-to pictures.
class TutorialCardController : public Tovin::CardController {
public:
    static constexpr int kArrowTag = 64729;
    static constexpr int kHomeArrowZOrder = 70000;

    TutorialCardController();
    ~TutorialCardController() override;

    void showCardView(int viewType) override;
    void backLayer(engine::Ref* sender) override;
    void startLottery(engine::Ref* sender) override;
    void startSequenceLottery(engine::Ref* sender) override;
    void selectDeckCard(engine::Ref* menuItem) override;
    void saveDeck(engine::Ref* sender) override;
    void selectCard(int index) override;
    void dropCard() override;
    void setSelectSubView(int selectType) override;
    void endSelectSubView(engine::Ref* sender) override;
    void showCardDetail(const CardData* card) override;
    bool beginChangeTab(KXTabView* tabView, int tab) override;
    void endAnimation(int apiType) override;
    void pushBackButton() override;
    void receiveSResponseForCardRequest(KXNetwork* network, KXApi::ResponseData* response) override;

    void onTutorial1(engine::Node* sender);
    void onTutorial2(engine::Node* sender);
    void onTutorial4(engine::Node* sender);
    void onTutorial5(engine::Node* sender);

    bool isEntered() const { return m_entered; }
    bool isLotteryDone() const { return m_lotteryDone; }
    bool isCardChosen() const { return m_cardChosen; }
    bool isDeckSaved() const { return m_deckSaved; }

private:
    bool firstCardIsAttack() const;
    void showHomeArrow();
    void removeArrows();
    // The deck page's table and the card list's table, where their steps' arrows stand; null when not shown.
    engine::Node* deckTable();
    engine::Node* listTable();
    // An arrow on parent (the home layer when null) that points where direction says.
    void addArrow(engine::Node* parent, const engine::Point& at, float rotation, int zOrder);
    void pushStory(int part, int priority, engine::SEL_CallFuncN onEnd);

    bool m_entered = false;
    bool m_lotteryDone = false;
    bool m_cardChosen = false;
    bool m_deckSaved = false;
    bool m_cardDrawn = false;
};
