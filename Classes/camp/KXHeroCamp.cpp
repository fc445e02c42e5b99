/*
 * Ties a camp building to a hero held by HeroDataManager and runs the gem-priced healing and
 * boosting of that hero. The building stores only the hero's id, and its menu, questions and
 * attack range look the hero up when they need it. Both paid actions take the same route: menu
 * tap, gem check, question, request, then a response method that lets takeAnswer judge the reply
 * before it changes hero data, gem balance and view. setHero is the entry for placing, swapping or
 * removing a hero, and it brings tile data, building and view into line.
 */
#include "camp/KXHeroCamp.h"

#include <rapidjson/document.h>

#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroStatusView.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXBuildingStatusRows.h"
#include "camp/KXHeroCampView.h"
#include "camp/KXHomeMenuCalls.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiHero.h"
#include "core/KXAudioEngine.h"
#include "core/KXHeroCampData.h"
#include "core/KXHeroData.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

namespace {

constexpr const char* kPopupFrame = "message_base.png";
constexpr int kHealed = 1;

// Can be null, so callers here test the result before using it.
KXMainGameLayer* home() {
    return KXMainGameLayer::sharedMainGameLayer();
}

// A yes-or-no question on the home screen's panel stack.
void ask(const std::string& title, const std::string& text, engine::Ref* target, engine::SEL_CallFuncN onOk) {
    KXMainGameLayer* layer = home();
    if (!layer) return;
    KXMessageLayer* popup = KXMessageLayer::create(title.c_str(), text.c_str(), kPopupFrame);
    // Cancel gets no callback: turning the question down sends nothing and changes nothing on the
    // building.
    popup->setOKCancelCallback(target, onOk, nullptr);
    layer->getUIManager()->pushUILayer(popup, true);
}

}  // namespace

void KXHeroCamp::setHeroData(const Tovin::HeroData* hero) {
    m_heroId = hero ? hero->id : std::string();
}

void KXHeroCamp::setHero(const Tovin::HeroData* hero, const std::string& buildingId) {
    // Kept before setHeroData overwrites the id, because the hero that leaves has to be reported
    // further down.
    const std::string previous = m_heroId;
    setHeroData(hero);
    if (hero) {
        // A hero without a camp record leaves the building's type as it was, but its grade and the
        // building id are still taken over.
        if (const KXHeroCampData* camp = hero->getCampData()) {
            m_tileData.type = camp->TypeId;
            m_type = camp->TypeId;
        }
        m_tileData.grade = hero->heroCampGrade;
        setGrade(hero->heroCampGrade);
        if (m_tileView) m_tileView->setGrade(hero->heroCampGrade);
        m_tileData.id = buildingId;
    }
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    // Both reports run after m_heroId has changed. Going from A to B reports B, then A; placing A
    // again reports it once; removing A reports only A.
    if (hero) heroes->updateHeroIsOnMap(hero->id);
    if (!previous.empty() && previous != m_heroId) heroes->updateHeroIsOnMap(previous);
    // Comes last because a hero camp view asks this building for its hero and then creates, swaps
    // or drops the figure.
    if (m_tileView) m_tileView->setProperSprite();
}

Tovin::HeroData* KXHeroCamp::getHero() const {
    // Null for an empty camp; callers have to test the result.
    return m_heroId.empty() ? nullptr : Tovin::HeroDataManager::Instance()->getHeroByUniqueId(m_heroId);
}

KXHeroCampView* KXHeroCamp::heroView() const {
    // Gives null both when there is no view yet and when the view is of another class, so one test
    // covers both.
    return dynamic_cast<KXHeroCampView*>(m_tileView);
}

int KXHeroCamp::getMenuFlag() {
    int flags = kMenuInfo | kMenuOwnSecond;
    const Tovin::HeroData* hero = getHero();
    // An empty camp offers only information and the choice of a hero.
    if (!hero) return flags;
    if (hero->canCampUpgrade()) flags |= kMenuUpgrade;
    if (!hero->isRecovered()) flags |= kMenuOwnFirst;
    // Offered even while a boost is running; menuEventHandler then ignores the tap.
    if (!hero->isLvMax()) flags |= kMenuHeroBoost;
    return flags;
}

void KXHeroCamp::menuEventHandler(int menuType) {
    Tovin::HeroData* hero = getHero();
    switch (menuType) {
        case kMenuOwnFirst:
            if (hero) askToHeal(*hero);
            break;
        case kMenuOwnSecond:
            KXHomeMenuCalls::sendPushMenu(kHeroListMenu);
            // The list menu is pushed first and then told which hero would be replaced; for an
            // empty camp that is null.
            if (KXMainGameLayer* layer = home()) layer->getHeroController().setReplaceTargetData(hero);
            break;
        case kMenuHeroBoost:
            if (hero && !hero->isBoost()) askToBoost(*hero);
            break;
        case kMenuInfo:
        case kMenuUpgrade:
            // Without a hero there is no status page to open, so both items fall back to the base
            // class.
            if (hero) {
                openStatusView(*hero,
                               menuType == kMenuInfo ? HeroStatusView::kViewHero : HeroStatusView::kViewCampUpgrade);
                break;
            }
            KXStaticObject::menuEventHandler(menuType);
            break;
        default:
            KXStaticObject::menuEventHandler(menuType);
            break;
    }
}

void KXHeroCamp::openStatusView(const Tovin::HeroData& hero, int viewType) {
    KXMainGameLayer* layer = home();
    // The cast gives null when the layout yields no node or one of another class, and then nothing
    // is opened.
    auto* view = dynamic_cast<HeroStatusView*>(Tovin::LayoutLoader::createNodeByLayoutName("HeroStatusView"));
    if (!layer || !view) return;
    view->setHeroData(&hero);
    view->setViewType(viewType, 0);
    layer->getUIManager()->pushUILayer(view, true);
}

void KXHeroCamp::askToHeal(const Tovin::HeroData& hero) {
    // The price follows from the recovery time left when the question opens. The request sent
    // later carries only the hero's id, and the new balance is read from the server's answer.
    int gems = KXUtil::calcGemForHeroRecoveryTime(static_cast<int>(hero.remainingRecoveryTime()));
    // Checked before the question, so a player who is short of gems gets the gem popup and is
    // never asked to confirm.
    if (!KXUserStatus::sharedStatus()->isAbleConsumeResource(KXResourceData::kGem, gems)) {
        if (KXMainGameLayer* layer = home()) layer->openNeedGemPopup();
        return;
    }
    const std::string name = hero.getData() ? hero.getData()->Name : std::string();
    const std::string text = KXLocalizedString::replaceWithName(
        KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_HERO_POP_RECOVERY_CONTENT"), gems), name);
    ask(KXLocalizedString::get("UI_HERO_POP_RECOVERY_TITLE"), text, this, callfuncN_selector(KXHeroCamp::recoveryHero));
}

void KXHeroCamp::askToBoost(const Tovin::HeroData& hero) {
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    int gems = heroes->getHeroExpBoostGem();
    if (!KXUserStatus::sharedStatus()->isAbleConsumeResource(KXResourceData::kGem, gems)) {
        if (KXMainGameLayer* layer = home()) layer->openNeedGemPopup();
        return;
    }
    std::string text = KXLocalizedString::get("UI_HERO_POP_BOOST_CONTENT");
    // The boost time is divided by 60 for display: 3600 appears as 60.
    text = KXLocalizedString::replaceWithNumber(text, heroes->getHeroExpBoostTime() / 60);
    text = KXLocalizedString::replaceWithNumber(text, static_cast<double>(heroes->getHeroExpBoostRate()), 1);
    text = KXLocalizedString::replaceWithName(text, hero.getData() ? hero.getData()->Name : std::string());
    text = KXLocalizedString::replaceWithCount(text, gems);
    ask(KXLocalizedString::get("UI_HERO_POP_BOOST_TITLE"), text, this, callfuncN_selector(KXHeroCamp::expBoost));
}

// Runs when the healing question is confirmed; the sender is there only to fit the callback's
// signature. The indicator started here is stopped in takeAnswer.
void KXHeroCamp::recoveryHero(engine::Node* /*sender*/) {
    KXApiHero::heal(m_heroId, this, static_cast<KXApi::SEL_ApiResponse>(&KXHeroCamp::receiveSResponseForRecovery));
    if (KXMainGameLayer* layer = home()) {
        if (KXBaseCampMap* camp = layer->getBaseCampMap()) camp->setDefaultMode();
        layer->startConnect();
    }
}

// Works like recoveryHero but leaves the camp map's mode alone until the answer arrives.
void KXHeroCamp::expBoost(engine::Node* /*sender*/) {
    KXApiHero::boost(m_heroId, this, static_cast<KXApi::SEL_ApiResponse>(&KXHeroCamp::receiveSResponseForExpBoost));
    if (KXMainGameLayer* layer = home()) layer->startConnect();
}

// The screen is released before the reply is judged, so a refusal or a null response does not
// leave the indicator running. The gem balance is not read here; each response method does that
// after a true result.
bool KXHeroCamp::takeAnswer(KXApi::ResponseData* response) {
    if (KXMainGameLayer* layer = home()) {
        layer->stopConnect();
        if (KXBaseCampMap* camp = layer->getBaseCampMap()) camp->setDefaultMode();
    }
    return response && KXApi::isValidSyncResponse(response);
}

void KXHeroCamp::receiveSResponseForRecovery(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    if (!takeAnswer(response)) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    // Done whether or not the body can be parsed, as a valid reply is enough to count the hero as
    // healed. It must come before updateHp, which reads the hero's hitpoints again.
    Tovin::HeroDataManager::Instance()->updateHeroExtraData(m_heroId, 0, kHealed, 0);
    // The balance is replaced by the server's figure rather than reduced by the price; an
    // unreadable body leaves it unchanged.
    if (body.IsObject()) KXUserStatus::sharedStatus()->setGem(KXJson::intFromJson("gem", body));
    if (KXHeroCampView* view = heroView()) {
        view->updateHp();
        view->healAction();
    }
}

void KXHeroCamp::receiveSResponseForExpBoost(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    if (!takeAnswer(response)) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    // Stricter than healing: the boost time exists only in the body, so without a JSON object
    // nothing is updated.
    if (!body.IsObject()) return;
    Tovin::HeroDataManager::Instance()->updateHeroExtraData(m_heroId, 0, 0, KXJson::intFromJson("boostTime", body));
    KXUserStatus::sharedStatus()->setGem(KXJson::intFromJson("gem", body));
    if (KXHeroCampView* view = heroView()) view->boostAction();
}

// The grade lives in the building, the tile data and the view, and all three must move together.
// With no view the first two are still raised.
void KXHeroCamp::upGrade() {
    const int grade = getGrade() + 1;
    setGrade(grade);
    m_tileData.grade = grade;
    KXAudioEngine::sharedEngine()->playEffect("Build_Finish");
    if (!m_tileView) return;
    // The view needs the new grade before setProperSprite chooses the picture.
    m_tileView->setGrade(grade);
    m_tileView->endUpgrade();
    m_tileView->setProperSprite();
}

KXBuildingStatus KXHeroCamp::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    KXBuildingStatusRows::addHitpointRow(status, *this, forNextGrade);
    return status;
}

void KXHeroCamp::setupTileView() {
    m_tileView = KXHeroCampView::createWithModel(this);
    if (m_tileView) addChild(m_tileView);
}

int KXHeroCamp::getEffectiveAttackRange() {
    // An empty camp, or a hero without its data record, has range 0; a ScoutRange of 5 gives 480.
    const Tovin::HeroData* hero = getHero();
    return hero && hero->getData() ? hero->getData()->ScoutRange * 96 : 0;
}
