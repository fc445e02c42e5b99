/*
 * Fills the market's list with three shields and sells them for gems. A tap stores the chosen
 * index, refuses a shield still cooling down and otherwise opens a confirmation. The
 * confirmation's callback sends the purchase for the stored index, and the response brings the new
 * gem amount and the shield's end. The index must therefore last until the response has been
 * handled. After a purchase the panels are cleared, which ends this object's use.
 */
#include "camp/KXUIShieldLayer.h"

#include <rapidjson/document.h>

#include "camp/KXMainGameLayer.h"
#include "core/KXApiShop.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXCustomCell.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

std::string shieldName(int id) {
    // The id completes the text key: 2 gives UI_SHIELD_LABEL_SHIELD2.
    return text(KXStringBuffer<48>("UI_SHIELD_LABEL_SHIELD%d", id).c_str());
}

}  // namespace

KXUIShieldLayer* KXUIShieldLayer::create() {
    auto* shop = new KXUIShieldLayer();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

KXUIShieldLayer::~KXUIShieldLayer() {
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
}

void KXUIShieldLayer::setupDataSource() {
    const KXGameParameter* p = KXGameParameter::sharedParameter();
    // Ids run from 1 to 3 in list order, so an entry's id is its index plus 1; tableCellAtIndex
    // names the cells by that sum, while the purchase and the cooldown use the id itself.
    m_items = {
        {1, p->getPayShieldGemCost1(), p->getPayShieldDay1(), p->getNotShieldDay1(), "shop_shield1.png"},
        {2, p->getPayShieldGemCost2(), p->getPayShieldDay2(), p->getNotShieldDay2(), "shop_shield2.png"},
        {3, p->getPayShieldGemCost3(), p->getPayShieldDay3(), p->getNotShieldDay3(), "shop_shield3.png"},
    };
    m_cellCount = static_cast<int>(m_items.size());
}

engine::TableViewCell* KXUIShieldLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<KXCustomCell*>(table->dequeueCell());
    if (!cell) cell = KXCustomCell::create();
    if (idx >= m_items.size()) return cell;
    const ShieldItem& item = m_items[idx];
    cell->update(shieldName(static_cast<int>(idx) + 1).c_str(), item.gemPrice, KXResourceData::kGem);

    // A dequeued cell may still carry another entry's picture and label, so each is removed by tag
    // before the new one is added.
    cell->removeChildByTag(kPictureTag, true);
    engine::Sprite* picture = KXUtil::sprite(item.image);
    // With cells of 380 by 440 this is (174, 240): 16 left of the centre and 20 above it.
    picture->setPosition(Point(kCellWidth / 2 - 16, kCellHeight / 2 + 20));
    cell->addChild(picture, 1, kPictureTag);

    cell->removeChildByTag(kCoolDownTag, true);
    engine::LabelTTF* coolDown = KXUtil::createLabel(
        KXStringBuffer<96>("%s %d", text("UI_SHIELD_LABEL_COOLDOWN").c_str(), item.coolDownDays).c_str(), 24);
    coolDown->setColor(engine::Color3B::BLACK);
    coolDown->setPosition(Point(46.0f, 134.0f));
    cell->addChild(coolDown, 1, kCoolDownTag);
    return cell;
}

void KXUIShieldLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    KXMainGameLayer* main = home();
    const unsigned int index = cell->getIdx();
    if (!main || index >= m_items.size()) return;
    // buyShield receives only the sender of the popup's button, so the choice reaches it through
    // this member.
    m_selectedIndex = static_cast<int>(index);
    const ShieldItem& item = m_items[index];
    KXUserStatus* status = KXUserStatus::sharedStatus();
    if (status->isShieldCoolTime(item.id)) {
        main->alertMessage(text("UI_SHIELD_LABEL_COOLDOWN_REMAINING") +
                           KXTimeStamp::formatTimeWithAbsoluteTime(status->getRemainCoolTime(item.id), 2));
        return;
    }
    main->openGemItemPopup(shieldName(item.id), item.gemPrice, this, menu_selector(KXUIShieldLayer::buyShield));
}

void KXUIShieldLayer::buyShield(engine::Ref*) {
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_items.size())) return;
    if (KXMainGameLayer* main = home()) main->startConnect();
    KXApiShop::buyShield(static_cast<KXApiShop::ShieldType>(m_items[m_selectedIndex].id), this,
                         static_cast<KXApi::SEL_ApiResponse>(&KXUIShieldLayer::onBuyShield));
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUIShieldLayer::onBuyShield(KXNetwork*, KXApi::ResponseData* response) {
    m_requestSequence = 0;
    KXMainGameLayer* main = home();
    if (main) main->stopConnect();
    // On a failed answer the panels stay open and the player's gems and shield times are left as
    // they were.
    if (!main || !response || !KXApi::isValidSyncResponse(response)) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    if (body.HasParseError() || !body.IsObject()) return;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Each field is taken only if present with the expected type; the gem amount replaces the old
    // one, so no price is subtracted here.
    if (body.HasMember("gem") && body["gem"].IsInt()) status->setGem(body["gem"].GetInt());
    if (body.HasMember("shield") && body["shield"].IsUint()) {
        status->setShieldFinishTime(static_cast<int>(body["shield"].GetUint()));
    }
    if (m_selectedIndex >= 0 && m_selectedIndex < static_cast<int>(m_items.size())) {
        const ShieldItem& item = m_items[m_selectedIndex];
        KXTimeStamp coolDownEnd;
        // The cooldown is counted from the present moment, not read from the response: 5 days put
        // its end 5 days from now.
        coolDownEnd.add(item.coolDownDays, 0, 0, 0, 0, 0);
        status->setShieldCoolTime(coolDownEnd.absoluteTime(), item.id);
    }
    m_selectedIndex = -1;
    // Clearing the panels releases this shop: only the home layer is used after.
    main->getUIManager()->clearUI(true);
    main->showMessage(text("UI_SHIELD_LABEL_BUY"));
}
