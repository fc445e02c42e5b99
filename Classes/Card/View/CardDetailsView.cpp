/*
 * Fills a card's detail labels, experience bar and effect rows, and builds in code an info panel
 * that covers the card picture. setCardData keeps a borrowed pointer and writes the panel texts,
 * while reloadView writes what depends on level and master data, so a change of card needs both,
 * in that order. EnhanceResultView reuses this flow and changes the menu text, the level label and
 * the level compared against. The card record must outlive its use here, since every reload reads
 * it again.
 */
#include "Card/View/CardDetailsView.h"

#include "Card/CardUtil.h"
#include "Card/View/CardView.h"
#include "Card/View/ParamaterNode.h"
#include "Card/View/XpBarNode.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXMagicCardData.h"
#include "engine/base/Color.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using Tovin::CardUtil;

namespace {

constexpr const char* kPanelFont = "TBUDGothic-B.ttf";
// Distances from the panel's edges. In a panel 400 high the name sits at 330 and the line at 300,
// while the description box is 280 high and starts at 10, so it ends at 290, just below the line.
constexpr float kNameTop = 70.0f;
constexpr float kLineTop = 100.0f;
constexpr float kDescriptionBottom = 10.0f;
constexpr float kDescriptionTopRoom = 120.0f;
constexpr float kSideRoom = 40.0f;

// Lets a layout leave out any label: an unbound one is simply skipped.
void setText(engine::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

// Both this view and EnhanceResultView bind their members here. A name for another target is
// refused, and a member that the layout doesn't name stays null, which is why the code below
// checks before use.
bool CardDetailsView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"cardNameLabel", &m_cardNameLabel},
        {"effectNameLabel", &m_effectNameLabel},
        {"exLv", &m_exLv},
        {"effectDescLabel", &m_effectDescLabel},
        {"xpLabel", &m_xpLabel},
        {"titleLabel", &m_titleLabel},
        {"menuLabel", &m_menuLabel},
        {"costLabel", &m_costLabel},
    };
    const KXLayoutMember<ParamaterNode> params[] = {{"param1", &m_param1}, {"param2", &m_param2}};
    const KXLayoutMember<engine::Sprite> sprites[] = {{"backgroundSprite", &m_backgroundSprite}};
    const KXLayoutMember<XpBarNode> bars[] = {{"xpBar", &m_xpBar}};
    const KXLayoutMember<CardView> cards[] = {{"cardView", &m_cardView}};
    return KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(params, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(sprites, memberName, node) || KX_BIND_LAYOUT_TABLE(bars, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(cards, memberName, node);
}

engine::SEL_MenuHandler CardDetailsView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "openInfo") return menu_selector(CardDetailsView::openInfo);
    return nullptr;
}

void CardDetailsView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // The panel copies its size and place from the card view, so it can't be built until that is
    // bound. The check on m_infoPanel keeps a repeated call from building a second one.
    if (!m_infoPanel && m_cardView) buildInfoPanel();
}

void CardDetailsView::buildInfoPanel() {
    const engine::Size size = m_cardView->getContentSize();
    engine::Node* frame = KXScaleSprite::createMagicFrame(size);
    // Without a frame picture a plain node takes its place, so the texts still have a parent.
    m_infoPanel = frame ? frame : engine::Node::create();
    m_infoPanel->setContentSize(size);
    // The same anchor and position as the card view make the panel cover it exactly. This works
    // because the panel is added to the card view's own parent and so shares its coordinates.
    m_infoPanel->setAnchorPoint(m_cardView->getAnchorPoint());
    m_infoPanel->setPosition(m_cardView->getPosition());
    m_infoName = engine::LabelTTF::create("", kPanelFont, kPanelNameFontSize);
    m_infoName->setPosition(engine::Point(size.width / 2.0f, size.height - kNameTop));
    m_infoPanel->addChild(m_infoName);
    m_infoDescription = engine::LabelTTF::create(
        "", kPanelFont, kPanelDescriptionFontSize,
        engine::Size(size.width - kSideRoom, size.height - kDescriptionTopRoom), engine::TextAlignment::Left);
    // The anchor at the bottom centre makes the position below mean the lower edge of the text
    // box, not its middle.
    m_infoDescription->setAnchorPoint(engine::Point(0.5f, 0.0f));
    m_infoDescription->setPosition(engine::Point(size.width / 2.0f, kDescriptionBottom));
    m_infoPanel->addChild(m_infoDescription);
    engine::Node* line = KXUtil::createPlaneLine(size.width - kSideRoom, engine::Color3B::WHITE);
    if (line) {
        line->setPosition(engine::Point(size.width / 2.0f, size.height - kLineTop));
        m_infoPanel->addChild(line);
    }
    // Starts hidden to match m_infoOpen, which is false until the first openInfo.
    m_infoPanel->setVisible(false);
    if (engine::Node* parent = m_cardView->getParent()) parent->addChild(m_infoPanel);
}

void CardDetailsView::onEnter() {
    KXUICardLayer::onEnter();
    // Shows a card that was set before the view entered the scene; without a card the reload does
    // nothing.
    reloadView();
}

void CardDetailsView::setCardData(const Tovin::CardManager::CardData* card) {
    m_card = card;
    setText(m_menuLabel, KXLocalizedString::get("UI_NAME_BUTTON_DONE"));
    setText(m_titleLabel, "");
    // The panel texts are written only here, not in reloadView, so the panel must already exist
    // when the card is set. A null card empties them.
    setText(m_infoName, card ? KXLocalizedString::getCardNameByID(card->typeId) : "");
    setText(m_infoDescription, card ? KXLocalizedString::getCardDescriptionByID(card->typeId) : "");
}

void CardDetailsView::setCardDataWithExLebel(const Tovin::CardManager::CardData* card, int extraLevels) {
    // A negative count becomes 0, so the compared level never falls below the card's own. The call
    // that follows is virtual, so a subclass still sets its own menu text; the rows change only at
    // the next reload.
    m_extraLevels = extraLevels < 0 ? 0 : extraLevels;
    setCardData(card);
}

void CardDetailsView::openInfo(engine::Ref*) {
    // One handler both opens and closes: the panel and the back of the card follow the same flag
    // and so stay in step.
    m_infoOpen = !m_infoOpen;
    if (m_infoPanel) m_infoPanel->setVisible(m_infoOpen);
    if (m_cardView) m_cardView->showBack(m_infoOpen);
}

int CardDetailsView::comparedLevel() const {
    // Equal to the card's own level, so the row of a single-effect card gets the same level twice
    // and has no gain to show.
    return m_card ? m_card->level : 0;
}

void CardDetailsView::reloadView() {
    // Without a card or its master record the view keeps whatever it showed before.
    if (!m_card || !m_card->cardListData) return;
    const int typeId = m_card->typeId;
    if (m_cardView) m_cardView->setCardData(m_card);
    setText(m_cardNameLabel, KXLocalizedString::getCardNameByID(typeId));
    setText(m_effectDescLabel, KXLocalizedString::getCardEffectDescByID(typeId));
    setText(m_effectNameLabel, KXLocalizedString::getCardEffectNameWithTargetByID(typeId));
    // Both stay 0 for a card at its level cap, which then reads "0/0".
    int current = 0;
    int span = 0;
    CardUtil::getCurrentAndNextXp(m_card, current, span);
    setText(m_xpLabel, KXStringBuffer<32>("%d/%d", current, span).c_str());
    if (m_xpBar) m_xpBar->setValue(current, span, 0);
    setText(m_exLv, KXStringBuffer<16>("%d", m_card->level).c_str());
    setText(m_costLabel, KXStringBuffer<16>("%d", m_card->cardListData->Cost).c_str());
    const KXMagicCardData* magic =
        KXGameParameter::sharedParameter()->getMagicCardData(m_card->cardListData->MagicTypeId);
    if (!magic) return;
    // Hidden before the effect type is looked at, so a single-effect card shown after a two-effect
    // one doesn't keep the old second row.
    if (m_param2) m_param2->setVisible(false);
    if (magic->TargetType == CardUtil::kTwoEffectTargetType) {
        CardUtil::updateDoubleMagicParamater(m_card, comparedLevel(), m_param1, m_param2);
    } else if (m_param1) {
        m_param1->setCardStatus(*m_card, m_card->level, comparedLevel());
    }
}

void EnhanceResultView::setCardData(const Tovin::CardManager::CardData* card) {
    // The base call comes first because it writes its own text to the same menu label, which the
    // next line replaces.
    CardDetailsView::setCardData(card);
    setText(m_menuLabel, KXLocalizedString::get("UI_CARD_LABEL_NEXT_ENHANCE"));
}

void EnhanceResultView::reloadView() {
    CardDetailsView::reloadView();
    // Replaces the plain level that the base reload has just written, so three extra levels read
    // "+3".
    if (getCardData()) setText(m_exLv, KXStringBuffer<16>("+%d", getExtraLevels()).c_str());
}

int EnhanceResultView::comparedLevel() const {
    const int level = CardDetailsView::comparedLevel() + getExtraLevels();
    const Tovin::CardManager::CardData* card = getCardData();
    // Stops at the card's cap: level 18 with 5 extra levels and a cap of 20 gives 20. A maxLevel
    // of 0 counts as no cap, and the same card would give 23.
    return card && card->maxLevel > 0 && level > card->maxLevel ? card->maxLevel : level;
}
