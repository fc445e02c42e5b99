/*
 * Fills a hero panel from one borrowed hero record and swaps the page inside it as the view type
 * changes. The layout loader binds the widgets first, then setHeroData has to come before
 * setViewType, which does nothing without a hero. Button presses are read through m_viewType, so
 * the same two buttons mean different things on each page. A camp upgrade runs from requestUpgrade
 * through a confirmation popup to sendUpgrade, and its answer ends in applyUpgrade. Between popup
 * and answer, m_pendingRequest and m_gemPrice carry the chosen way of paying.
 */
#include "Hero/View/HeroStatusView.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Hero/HeroData.h"
#include "Hero/HeroDataManager.h"
#include "Hero/HeroUtil.h"
#include "Hero/View/HeroStatusNodes.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXCityHero.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "core/KXApiHero.h"
#include "core/KXAudioEngine.h"
#include "core/KXCampObject.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroCampData.h"
#include "core/KXHeroData.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/EffectManager.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

namespace {

constexpr const char* kMessageFrame = "message_base.png";
constexpr float kTitleFontSize = 42.0f;
constexpr float kDescFontSize = 22.0f;
constexpr float kLineFontSize = 28.0f;
constexpr float kLineX = 25.0f;
// A summary line starts this far below its resting place and rises to it while its pieces fade in.
constexpr float kLineRise = 25.0f;
constexpr float kLineSpacing = 45.0f;
constexpr float kLineTop = 30.0f;
constexpr float kLineFirstDelay = 0.2f;
// Added to the delay for each further line, so the lines appear one after another.
constexpr float kLineInterval = 0.3f;
constexpr float kLineSeconds = 0.2f;
constexpr int kEffectZOrderStep = 10;
const engine::Point kEffectPosition(640.0f, 360.0f);
constexpr engine::Color3B kLineRed{255, 0, 0};

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

KXMainGameLayer* home() {
    return KXMainGameLayer::sharedMainGameLayer();
}

KXMessageLayer* message(const std::string& title, const std::string& body) {
    return KXMessageLayer::create(title.c_str(), body.c_str(), kMessageFrame);
}

// Without a home layer the popup is not pushed and the player sees nothing.
void pushOnHome(KXMessageLayer* popup) {
    if (KXMainGameLayer* layer = home()) layer->getUIManager()->pushUILayer(popup, true);
}

// The three (type, amount) pairs of a building record, in the record's order.
std::vector<std::pair<int, int>> costPairs(const KXGameParameter::BuildingData& record) {
    return {{record.BuildingCostType, record.BuildingCost},
            {record.BuildingCostType2, record.BuildingCost2},
            {record.BuildingCostType3, record.BuildingCost3}};
}

// Together with setLabel this lets a layout leave out a widget: an unbound member is null and is
// skipped.
void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void setLabel(engine::LabelTTF* label, const std::string& value) {
    if (label) label->setString(value);
}

}  // namespace

HeroStatusView::~HeroStatusView() {
    // A nonzero sequence means that a request is still unanswered. Its callback target is this
    // view, so the connection is dropped before the object goes.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
}

bool HeroStatusView::init() {
    if (!KXUILayer::init()) return false;
    setTouchPriority(kTouchPriority);
    setTouchMode(engine::TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void HeroStatusView::onEnter() {
    KXUILayer::onEnter();
    // The timer starts even without a figure; its first tick then removes it. A figure therefore
    // has to be set within kFigureSeconds of entering to be turned.
    schedule(schedule_selector(HeroStatusView::updateUnitDirection), kFigureSeconds);
}

bool HeroStatusView::onTouchBegan(engine::Touch*) {
    // Claims each touch; with swallowing set in init, touches on the panel do not reach what lies
    // beneath it.
    return true;
}

void HeroStatusView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    createQuitMenu();
    // setViewType and openCampUpgradeMenu later find this button by kReturnMenuTag to hide or show
    // it.
    createReturnMenu();
}

bool HeroStatusView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    // Names meant for another target are refused, so only this view's own members are bound.
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"baseName", &m_baseName},
                                                       {"nodeTitle", &m_nodeTitle},
                                                       {"desc", &m_desc},
                                                       {"label1", &m_label1},
                                                       {"label2", &m_label2}};
    const KXLayoutMember<engine::Sprite> sprites[] = {{"heroImage", &m_heroImage}, {"heroRarity", &m_heroRarity}};
    const KXLayoutMember<engine::Node> nodes[] = {{"statusNode", &m_statusNode}, {"infoWindow", &m_infoWindow}};
    const KXLayoutMember<engine::MenuItemImage> items[] = {{"item1", &m_item1}, {"item2", &m_item2}};
    if (memberName == "menu") return KX_BIND_LAYOUT_MEMBER(m_menu, node);
    // The tables hold the addresses of the member pointers, grouped by widget type. The search
    // ends at the first table that takes the name, and a name in none of them gives false.
    return KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(sprites, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(nodes, memberName, node) || KX_BIND_LAYOUT_TABLE(items, memberName, node);
}

engine::SEL_MenuHandler HeroStatusView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "pushMenu") return menu_selector(HeroStatusView::pushMenu);
    if (name == "openCampUpgradeMenu") return menu_selector(HeroStatusView::openCampUpgradeMenu);
    return nullptr;
}

void HeroStatusView::setHeroData(const Tovin::HeroData* hero) {
    // A null record leaves the earlier hero and its figure in place.
    if (!hero) return;
    m_hero = hero;
    // The id is copied because the upgrade answer may arrive when m_hero no longer points to the
    // current record.
    m_heroId = hero->id;
    if (m_desc) {
        m_desc->setFontSize(kDescFontSize);
        m_desc->setString(KXLocalizedString::getHeroDescByID(hero->typeId));
    }
    // The old figure goes first, or a second call would leave two figures in infoWindow.
    if (m_figure) m_figure->removeFromParentAndCleanup(true);
    m_figure = KXCityHero::create(hero->typeId, 1);
    if (m_figure && m_figure->getIcon()) {
        engine::Sprite* icon = m_figure->getIcon();
        const engine::Size size = icon->getContentSize();
        const float side = std::max(size.width, size.height);
        // Icons are only shrunk, never enlarged: a longest side of 360 gives the scale 180 / 360 =
        // 0.5, while one of 120 keeps its size.
        if (side > kFigureSide) icon->setScale(kFigureSide / side);
    }
    // Without master data the rarity frame and the job title keep what they showed before.
    if (const KXHeroData* master = hero->getData()) {
        if (m_heroRarity) m_heroRarity->setDisplayFrame(Tovin::HeroUtil::heroListRarity(master->RarityId));
        setLabel(m_baseName,
                 KXLocalizedString::replaceWithName(text("UI_HERO_INFO_TITLE_JOB"),
                                                    KXLocalizedString::getHeroJobNameByID(master->HeroCampId)));
    }
    if (m_figure && m_infoWindow) {
        const engine::Size window = m_infoWindow->getContentSize();
        m_figure->setPosition(engine::Point(window.width * 0.6f, window.height * 0.5f));
        m_infoWindow->addChild(m_figure);
        m_figure->beginAnimationWalk();
    } else if (m_figure) {
        // The pointer is kept only while infoWindow holds the figure as its child. With no window
        // it is cleared, so that neither the timer nor a later setHeroData uses a figure without a
        // parent.
        m_figure = nullptr;
    }
}

void HeroStatusView::updateView() {
    if (m_hero && m_heroImage) m_heroImage->setDisplayFrame(Tovin::HeroUtil::heroSpriteFrame(m_hero->typeId));
}

HeroStatusBaseNode* HeroStatusView::getPage() const {
    // setViewType empties statusNode before it adds a page, so the first child is the current
    // page.
    if (!m_statusNode || m_statusNode->getChildren().empty()) return nullptr;
    return dynamic_cast<HeroStatusBaseNode*>(m_statusNode->getChildren().front());
}

void HeroStatusView::setViewType(int type, int value) {
    if (!m_hero) return;
    // This test stands before m_viewType changes: a hero without a skill gets a popup and the
    // present page, its buttons and its type all stay as they were.
    if (type == kViewSkill && !m_hero->getSkill()) {
        KXMessageLayer* popup = message(text("UI_HERO_POP_NOSKILL_TITLE"), text("UI_HERO_POP_NOSKILL_CONTENT"));
        popup->setOKCallback(nullptr, nullptr);
        if (getManager()) getManager()->pushUILayerRemainParent(popup, true);
        return;
    }
    // The same type again refreshes only the hero image. The page is not rebuilt and the new value
    // is not used.
    if (type == m_viewType) {
        updateView();
        return;
    }
    m_viewType = type;
    engine::Log::info("hero: status view of hero %d on type %d", m_hero->typeId, type);
    // From here the parts that pages share return to their usual state: return button hidden,
    // rarity and both captions shown. The layout steps below and openCampUpgradeMenu then change
    // what differs, so they have to come after this.
    show(getMenuItemByTag(kReturnMenuTag), false);
    show(m_heroRarity, true);
    if (m_statusNode) m_statusNode->removeAllChildren();
    show(m_label1, true);
    show(m_label2, true);
    if (type == kViewLevelUp || type == kViewCampUpgrade) {
        layOutSingleButton(type);
    } else {
        layOutPageButtons(type);
    }
    HeroStatusBaseNode* page = createPage(type, value);
    if (page) {
        // The page received its advanced flag and value in createPage, so they are set before the
        // hero data arrives.
        page->setData(m_hero);
        if (m_statusNode) m_statusNode->addChild(page);
    }
    if (type == kViewLevelUp) showLevelUpLines(value);
    updateView();
}

void HeroStatusView::layOutPageButtons(int type) {
    if (!m_menu || !m_item1 || !m_item2) return;
    const engine::Size size = m_menu->getContentSize();
    // Both buttons are needed when there is a skill page to go to. Without a skill, only the hero
    // and job pages remain and one button is enough to switch between them.
    const bool both = m_hero->getSkill() || type == kViewSkill;
    m_item1->setVisible(both || type == kViewJob);
    m_item2->setVisible(both || type == kViewHero);
    if (both) {
        m_item1->setPosition(engine::Point(size.width * 0.25f, size.height * 0.5f));
        m_item2->setPosition(engine::Point(size.width * 0.75f, size.height * 0.5f));
    } else {
        // Both buttons share the centre because only one is visible: m_item2 on the hero page,
        // leading to the job, and m_item1 on the job page, leading back.
        const engine::Point centre(size.width * 0.5f, size.height * 0.5f);
        m_item1->setPosition(centre);
        m_item2->setPosition(centre);
    }
    // The captions must agree with the targets in pushMenu, where tag 1 goes with the first and
    // tag 2 with the second. On the hero page that is skill and job, on the skill page hero and
    // job, on the job page hero and skill. A change in one place needs the same change in the
    // other.
    const char* captions[2] = {"UI_HERO_INFO_SKILL", "UI_HERO_INFO_JOB"};
    if (type == kViewSkill) captions[0] = "UI_HERO_INFO_HERO";
    if (type == kViewJob) {
        captions[0] = "UI_HERO_INFO_HERO";
        captions[1] = "UI_HERO_INFO_SKILL";
    }
    const std::pair<engine::MenuItemImage*, engine::LabelTTF*> buttons[2] = {{m_item1, m_label1}, {m_item2, m_label2}};
    for (int i = 0; i < 2; ++i) {
        engine::LabelTTF* caption = buttons[i].second;
        if (!caption) continue;
        // The captions are separate labels, so they copy place and visibility from their button,
        // which must be laid out by now.
        caption->setPosition(buttons[i].first->getPosition());
        caption->setVisible(buttons[i].first->isVisible());
        caption->setString(text(captions[i]));
    }
}

void HeroStatusView::layOutSingleButton(int type) {
    // The level-up summary always offers its confirm button. The upgrade button disappears with
    // its caption once the camp grade has reached the hero's limit, so grade 5 of 5 hides it and 4
    // of 5 shows it.
    const bool shown = type == kViewLevelUp || m_hero->heroCampGrade < m_hero->heroCampGradeLimit;
    if (m_item1 && m_menu) {
        const engine::Size size = m_menu->getContentSize();
        m_item1->setPosition(engine::Point(size.width * 0.5f, size.height * 0.5f));
        m_item1->setVisible(shown);
    }
    show(m_item2, false);
    if (m_label1) {
        // Copied after the button has moved to the centre; earlier, the caption would land on its
        // old place.
        if (m_item1) m_label1->setPosition(m_item1->getPosition());
        m_label1->setString(text(type == kViewLevelUp ? "UI_HERO_CONFIRM" : "UI_HERO_STATUS_BUTTON_JOBLVUP"));
        m_label1->setVisible(shown);
    }
    setLabel(m_label2, std::string());
}

HeroStatusBaseNode* HeroStatusView::createPage(int type, int value) {
    const std::string name = KXLocalizedString::getHeroNameByID(m_hero->typeId);
    const char* layout = "HeroStatusNode";
    const char* pageTitle = "UI_HERO_INFO_HERO";
    std::string title = name;
    bool advanced = false;
    int advancedValue = 0;
    switch (type) {
        case kViewLevelUp:
            advanced = true;
            advancedValue = value;
            title = KXLocalizedString::replaceWithName(text("UI_HERO_INFO_ENHANCED"), name);
            // The description and the walking figure give way to the lines that showLevelUpLines
            // adds. Nothing in setViewType shows them again, and the button on this page closes
            // the view.
            show(m_desc, false);
            show(m_figure, false);
            break;
        case kViewSkill:
            layout = "HeroSkillStatusNode";
            pageTitle = "UI_HERO_INFO_SKILL";
            break;
        case kViewJob:
            layout = "HeroCampStatusNode";
            pageTitle = "UI_HERO_INFO_JOB";
            break;
        case kViewCampUpgrade:
            layout = "HeroCampStatusNode";
            pageTitle = "UI_HERO_INFO_JOB";
            // Shares its layout with the job page; the advanced flag tells the two apart. Below
            // the limit the title names the next grade, so grade 3 of 5 announces 4; at the limit
            // the page is not advanced.
            advanced = m_hero->heroCampGrade < m_hero->heroCampGradeLimit;
            title = advanced
                        ? KXLocalizedString::replaceWithCount(text("UI_HERO_INFO_UPGRADE"), m_hero->heroCampGrade + 1)
                        : std::string();
            break;
        default:
            break;
    }
    setTitleLabel(title.c_str(), engine::Point(0.0f, 0.0f), kTitleFontSize);
    setLabel(m_nodeTitle, text(pageTitle));
    // A layout that fails to give a HeroStatusBaseNode yields null, and setViewType then adds no
    // page.
    auto* page = dynamic_cast<HeroStatusBaseNode*>(Tovin::LayoutLoader::createNodeByLayoutName(layout, this));
    if (page) page->setIsAdvanced(advanced, advancedValue);
    return page;
}

void HeroStatusView::showLevelUpLines(int value) {
    if (!m_infoWindow) return;
    // Builds a temporary record at the reached grade. The gains are measured against what m_hero
    // holds at this moment, so they depend on that record still having the old values.
    const Tovin::HeroData next =
        Tovin::HeroDataManager::createData(m_hero->typeId, value, m_hero->gradeLimit, m_hero->gradeLimit);
    const std::pair<const char*, int> changes[] = {
        {"UI_HERO_STATUS_HP", next.hp - m_hero->hp},
        {m_hero->isHealer() ? "UI_HERO_STATUS_HEAL" : "UI_HERO_STATUS_ATTACK", next.damage() - m_hero->damage()},
        {"UI_HERO_STATUS_MOVE", next.moveSpeed - m_hero->moveSpeed}};
    const float top = m_infoWindow->getContentSize().height;
    // Counts the lines shown, not the entries examined, so an unchanged value leaves neither a gap
    // in the column nor a pause in the timing.
    int i = 0;
    for (const auto& [caption, difference] : changes) {
        if (difference == 0) continue;
        CustomLabelCreator creator;
        creator.pushItem(text(caption), kLineRed)
            .pushItem(text("UI_HERO_RESULT_GA"), engine::Color3B::WHITE)
            .pushItem(difference, kLineRed)
            .pushItem(text("UI_HERO_RESULT_UP"), engine::Color3B::WHITE);
        engine::Node* line = creator.createLabel(kLineFontSize);
        // In a window 300 high, the first line rests at 300 - 45 - 30 = 225 and the second at 180.
        // They start 25 lower, at 200 and 155, after 0.2 and 0.5 seconds.
        const float rest = top - kLineSpacing * static_cast<float>(i + 1) - kLineTop;
        const float delay = kLineFirstDelay + kLineInterval * static_cast<float>(i);
        line->setPosition(engine::Point(kLineX, rest - kLineRise));
        // The fade runs on each piece of the line while the movement runs on the line as a whole.
        // Both use the same delay and duration, so they stay in step.
        for (engine::Node* piece : line->getChildren()) {
            piece->setOpacity(0);
            piece->runAction(
                engine::Sequence::create({engine::DelayTime::create(delay), engine::FadeIn::create(kLineSeconds)}));
        }
        line->runAction(engine::Sequence::create(
            {engine::DelayTime::create(delay), engine::MoveBy::create(kLineSeconds, engine::Point(0.0f, kLineRise))}));
        m_infoWindow->addChild(line);
        ++i;
    }
}

void HeroStatusView::pushMenu(engine::Ref* item) {
    auto* node = dynamic_cast<engine::Node*>(item);
    if (!node) return;
    const int tag = node->getTag();
    // The switch reads the type once, so the change made by setViewType inside a case cannot
    // trigger a second one. The last two pages ignore the tag, as they have a single button.
    switch (m_viewType) {
        case kViewHero:
            if (tag == 1) setViewType(kViewSkill, 0);
            if (tag == 2) setViewType(kViewJob, 0);
            break;
        case kViewSkill:
            if (tag == 1) setViewType(kViewHero, 0);
            if (tag == 2) setViewType(kViewJob, 0);
            break;
        case kViewJob:
            if (tag == 1) setViewType(kViewHero, 0);
            if (tag == 2) setViewType(kViewSkill, 0);
            break;
        case kViewLevelUp:
            quitLayer();
            break;
        case kViewCampUpgrade:
            requestUpgrade();
            break;
        default:
            break;
    }
}

void HeroStatusView::openCampUpgradeMenu(engine::Ref*) {
    setViewType(kViewCampUpgrade, 0);
    // Has to follow setViewType, which hides the return button and shows the rarity on each change
    // of page.
    show(getMenuItemByTag(kReturnMenuTag), true);
    show(m_heroRarity, false);
}

void HeroStatusView::returnLayer() {
    // Going back has a meaning only on the upgrade page, which was opened from the job page;
    // elsewhere the call does nothing.
    if (m_viewType == kViewCampUpgrade) setViewType(kViewJob, 0);
}

void HeroStatusView::cancelMenu(engine::Node*) {}

void HeroStatusView::requestUpgrade() {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    if (!m_hero || !status->isHeroSet(m_heroId) || !m_hero->getCampData()) return;
    const KXHeroCampData* camp = m_hero->getCampData();
    const KXGameParameter::BuildingData* cost =
        KXGameParameter::sharedParameter()->getBuildingData(camp->TypeId, camp->Grade + 1);
    if (!cost) return;
    const std::vector<std::pair<int, int>> pairs = costPairs(*cost);

    // Storage is checked before stock: a price above capacity ends the request here, and gems are
    // not offered for it.
    std::vector<int> overStorage;
    for (const auto& [type, amount] : pairs) {
        if (status->isOverResourceCapacity(type, amount)) overStorage.push_back(type);
    }
    if (!overStorage.empty()) {
        const char* keys[3] = {"UI_PURCHASEITEM_CONTENT_UPGRADESTORAGE",
                               "UI_PURCHASEITEM_CONTENT_UPGRADESTORAGE_DOUBLE",
                               "UI_PURCHASEITEM_CONTENT_UPGRADESTORAGE_TRIPLE"};
        // The text is chosen by the number of full storages, one to three. costPairs returns three
        // pairs, so the index cannot pass the end; a fourth pair would need a fourth key.
        std::string body = text(keys[overStorage.size() - 1]);
        for (int type : overStorage) {
            // The body is fed back on each pass, so that one name after another is filled in.
            body = KXLocalizedString::replaceWithName(body, KXLocalizedString::storageNameByResourceType(type));
        }
        KXMessageLayer* popup = message(std::string(), body);
        popup->setOKCallback(nullptr, nullptr);
        pushOnHome(popup);
        return;
    }

    int gems = 0;
    std::string missingList;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const int type = pairs[i].first;
        int missing = pairs[i].second;
        // Type 0 marks an unused slot, but only after the first pair, which is checked whatever
        // its type.
        if (i > 0 && type == 0) continue;
        if (status->isAbleConsumeResource(type, missing)) continue;
        gems += KXUtil::calcGemForResources(missing, type);
        missingList += KXLocalizedString::replaceWithResource(
                           KXLocalizedString::replaceWithCount("<count><resource>", missing), type) +
                       "\n";
    }
    if (gems > 0) {
        KXMessageLayer* popup =
            message(text("UI_HERO_POP_UPGRADE_TITLE_NO_RESOURCE"),
                    KXLocalizedString::replaceWithName(text("UI_HERO_POP_UPGRADE_CONTENT_NO_RESOURCE"), missingList));
        engine::Ref* payTarget = home();
        // By default the gem button leads to the home layer's popup for missing gems. Only if the
        // player's gems cover the price does it lead to upgradeUsingGem: with 50 gems, a price of
        // 30 is paid here and one of 80 is not.
        engine::SEL_CallFuncN pay = callfuncN_selector(KXMainGameLayer::openNeedGemPopup);
        if (status->getGem() >= gems) {
            payTarget = this;
            pay = callfuncN_selector(HeroStatusView::upgradeUsingGem);
            // Kept for applyUpgrade, which takes it off after the answer. Cancelling leaves it
            // set, but it is spent only for a gem request, and that route sets it anew.
            m_gemPrice = gems;
        }
        popup->setGemMenu(KXUtil::createGemMenu(gems, nullptr, nullptr), payTarget, pay, nullptr,
                          text("UI_ANSWER_BUTTON_CANCEL").c_str(), this,
                          callfuncN_selector(HeroStatusView::cancelMenu));
        pushOnHome(popup);
        return;
    }
    KXMessageLayer* popup =
        message(text("UI_HERO_POP_UPGRADE_TITLE"),
                KXLocalizedString::replaceWithCount(text("UI_HERO_POP_UPGRADE_CONTENT"), cost->Grade));
    popup->setOKCancelCallback(this, callfuncN_selector(HeroStatusView::upgrade), nullptr);
    pushOnHome(popup);
}

void HeroStatusView::upgrade(engine::Node*) {
    sendUpgrade(kUpgradeRequest);
}

void HeroStatusView::upgradeUsingGem(engine::Node*) {
    sendUpgrade(kGemUpgradeRequest);
}

void HeroStatusView::sendUpgrade(int request) {
    // The camp is looked up by hero id at the moment of sending, since the hero may have left it
    // while the popup was open.
    const KXCampHeroCamp* camp = KXUserStatus::sharedStatus()->getHeroCampByHero(m_heroId);
    if (!camp || m_heroId.empty()) return;
    if (KXMainGameLayer* layer = home()) layer->startConnect();
    // The answer handler is the same for both requests, so this is how applyUpgrade knows whether
    // gems were used.
    m_pendingRequest = request;
    const auto answer = static_cast<KXApi::SEL_ApiResponse>(&HeroStatusView::receiveSResponseForUpgrade);
    if (request == kGemUpgradeRequest) {
        KXApiHero::upgradeHeroCampUsingGem(camp->getTileID(), this, answer);
    } else {
        KXApiHero::upgradeHeroCamp(camp->getTileID(), this, answer);
    }
    // Read straight after the send, so that the number belongs to this request; the destructor
    // uses it to drop the right connection.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

KXStaticObject* HeroStatusView::findCamp() const {
    const KXCampHeroCamp* role = KXUserStatus::sharedStatus()->getHeroCampByHero(m_heroId);
    KXMainGameLayer* layer = home();
    KXBaseCampMap* map = layer ? layer->getBaseCampMap() : nullptr;
    if (!role || !map || m_heroId.empty()) return nullptr;
    for (const auto& [index, building] : map->getBuildings()) {
        // The tile id links the user's camp record to the building on the map, and the cast makes
        // sure that the building is a hero camp.
        if (building->getTileID() == role->getTileID() && dynamic_cast<KXCampHeroCamp*>(building)) return building;
    }
    return nullptr;
}

void HeroStatusView::receiveSResponseForUpgrade(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared first, because an answered request must no longer be discarded by the destructor.
    m_requestSequence = 0;
    if (KXMainGameLayer* layer = home()) layer->stopConnect();
    // The waiting state has ended by now, so a failed answer also frees the home layer, while
    // hero, camp and resources stay unchanged.
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    applyUpgrade(response->body);
}

void HeroStatusView::applyUpgrade(const std::string& answer) {
    rapidjson::Document body;
    body.Parse(answer.c_str());
    if (!body.IsObject()) {
        enableLayer();
        return;
    }
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    // Found again by id; m_hero is not used in this method, as its record may be gone.
    Tovin::HeroData* hero = heroes->getHeroByUniqueId(m_heroId);
    KXStaticObject* camp = hero ? findCamp() : nullptr;
    KXMainGameLayer* layer = home();
    if (!hero || !camp || !layer) {
        quitLayer();
        return;
    }
    heroes->updateHero(m_heroId, 0, 0, hero->heroCampGrade + 1);
    heroes->updateHeroExtraData(m_heroId, 0, KXJson::intFromJson("healingCompleteTime", body), 0);
    camp->upGrade();

    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Looked up after updateHero, because heroCampGrade has to be the reached grade here: the
    // price that requestUpgrade quoted belongs to that record, not to the grade before.
    const KXGameParameter::BuildingData* paid = hero->getData() ? KXGameParameter::sharedParameter()->getBuildingData(
                                                                      hero->getData()->HeroCampId, hero->heroCampGrade)
                                                                : nullptr;
    if (paid) {
        for (const auto& [type, amount] : costPairs(*paid)) {
            // The first empty pair ends the payment, so used pairs must come before unused ones in
            // the record.
            if (type == 0 || amount == 0) break;
            status->consumeResource(type, amount);
        }
    }
    // On the gem route this comes on top of the resources consumed above.
    if (m_pendingRequest == kGemUpgradeRequest) {
        status->consumeResource(KXResourceData::kGem, m_gemPrice);
        m_gemPrice = 0;
    }
    m_pendingRequest = 0;

    // Clearing the panels releases this view; it must outlive the rest of the answer.
    retain();
    KXBaseCampMap* map = layer->getBaseCampMap();
    if (map) map->setDefaultMode();
    layer->getUIManager()->clearUI(true);
    // Searched for again instead of reusing the earlier pointer, as the map mode and the panels
    // have changed since. If the camp is still there, it is selected by its tile and its upgrade
    // menu is opened.
    if (KXStaticObject* stillThere = findCamp()) {
        if (map) map->setMovingMode(stillThere->getTileX(), stillThere->getTileY(), false);
        stillThere->menuEventHandler(KXStaticObject::kMenuUpgrade);
    }
    KXAudioEngine::sharedEngine()->playEffect("LvUp");
    if (engine::Node* effect = Tovin::EffectManager::Instance()->createEffect("Lvup", false)) {
        effect->setPosition(kEffectPosition);
        // The size is read after clearUI and the menu event, so it counts the panels open now:
        // with one panel the effect gets 1 * 10 + 1 = 11.
        layer->addChild(effect, static_cast<int>(layer->getUIManager()->size()) * kEffectZOrderStep + 1);
    }
    // This may destroy the view, so no member may be touched after it.
    release();
}

void HeroStatusView::updateUnitDirection(float) {
    if (!m_figure) {
        // Once stopped, the timer starts again only in onEnter, not when a new figure is set.
        unschedule(schedule_selector(HeroStatusView::updateUnitDirection));
        return;
    }
    m_figure->incrementDirection();
    m_figure->beginAnimationWalk();
}
