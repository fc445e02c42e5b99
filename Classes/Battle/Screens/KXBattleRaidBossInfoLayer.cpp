/*
 * Fills a card that announces a raid boss and turns the player's choice into a notification.
 * Layout names are matched to handlers and members first, and updateInfo then writes the boss data
 * into whichever members were bound. It also starts a timer that chooses to fight if the player
 * does not answer.
 */
#include "Battle/Screens/KXBattleRaidBossInfoLayer.h"

#include "Battle/Sim/KXBattleState.h"
#include "Event/EventUtil.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

engine::SEL_MenuHandler KXBattleRaidBossInfoLayer::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    // The layout refers to handlers by these strings, so renaming one here without the layout
    // leaves its button unresolved.
    if (name == "pushFight") return menu_selector(KXBattleRaidBossInfoLayer::pushFight);
    if (name == "pushNotFight") return menu_selector(KXBattleRaidBossInfoLayer::pushNotFight);
    return nullptr;
}

engine::SEL_CallFuncN KXBattleRaidBossInfoLayer::onResolveCallFuncSelector(engine::Ref* target,
                                                                           const std::string& name) {
    // The spelling is part of the lookup and must match the name used in the layout.
    if (target != this || name != "worningSound") return nullptr;
    return callfuncN_selector(KXBattleRaidBossInfoLayer::worningSound);
}

bool KXBattleRaidBossInfoLayer::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> texts[] = {
        {"TitleLabel", &m_headingLabel},     {"NameLabel", &m_nameLabel}, {"levelLabel", &m_levelLabel},
        {"hitPointLabel", &m_hitPointLabel}, {"coinLabel", &m_coinLabel}, {"panLabel", &m_panLabel}};
    if (KX_BIND_LAYOUT_TABLE(texts, name, node)) return true;
    // Bound apart from the table above, whose entries all share the label type.
    if (name == "bossImage") return KX_BIND_LAYOUT_MEMBER(m_bossImage, node);
    return false;
}

int KXBattleRaidBossInfoLayer::topLevel(int bossType) {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    int grade = 1;
    while (master->getBuildingData(bossType, grade + 1) != nullptr) ++grade;
    return grade;
}

void KXBattleRaidBossInfoLayer::updateInfo(const KXBattleState* state) {
    // Scheduled before the data is checked, so the card answers itself even when there is no boss
    // to show.
    scheduleOnce(schedule_selector(KXBattleRaidBossInfoLayer::autoFight), kAutoFightSeconds);
    const KXBattleState::BuildingData* boss = state != nullptr ? state->getRaidBossData() : nullptr;
    if (boss == nullptr || boss->master == nullptr) return;
    const int type = boss->master->TypeId;
    const int level = state->getRaidBossLevel();
    // Shows the current and the highest level, such as 3/10. The members are null when the layout
    // did not bind them, hence the test before each use.
    if (m_levelLabel != nullptr) m_levelLabel->setString(KXStringBuffer<32>("%d/%d", level, topLevel(type)).c_str());
    if (m_hitPointLabel != nullptr) {
        m_hitPointLabel->setString(KXStringBuffer<32>("%d/%d", boss->hitPoint, boss->maxHitPoint).c_str());
    }
    // The card's coin label carries the pan amount and its pan label the coin amount, as the layout has them.
    if (m_coinLabel != nullptr) m_coinLabel->setString(KXStringBuffer<16>("%d", state->getAvailablePan()).c_str());
    if (m_panLabel != nullptr) m_panLabel->setString(KXStringBuffer<16>("%d", state->getAvailableCoin()).c_str());
    if (m_bossImage != nullptr) {
        KXUtil::loadTextureCache(boss->master, false, true);
        engine::Sprite* picture = Tovin::EventUtil::raidBossSprite(type, level);
        // Without a texture the card keeps the picture it has, but the image is still made
        // visible.
        if (picture->getTexture() != nullptr) m_bossImage->setDisplayFrame(picture->displayFrame());
        m_bossImage->setVisible(true);
    }
    const std::string name = KXLocalizedString::getBuildingNameByID(type);
    if (m_nameLabel != nullptr) m_nameLabel->setString(name);
    if (m_headingLabel != nullptr) {
        m_headingLabel->setString(
            KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_RAID_ENCOUNT_TITLE"), name));
    }
}

void KXBattleRaidBossInfoLayer::worningSound(engine::Node*) {
    KXAudioEngine::sharedEngine()->playEffect("WORNING");
}

void KXBattleRaidBossInfoLayer::autoFight(float) {
    // Goes through the button's handler, so a timeout and a tap have the same effect. The handler
    // ignores its sender, which is why null will do.
    pushFight(nullptr);
}

void KXBattleRaidBossInfoLayer::pushFight(engine::Ref*) {
    // Either choice cancels the timer first; otherwise a fight notification could still follow
    // after the player has answered.
    unschedule(schedule_selector(KXBattleRaidBossInfoLayer::autoFight));
    engine::NotificationCenter::getInstance()->postNotification("FightRaidBoss", nullptr);
}

void KXBattleRaidBossInfoLayer::pushNotFight(engine::Ref*) {
    unschedule(schedule_selector(KXBattleRaidBossInfoLayer::autoFight));
    engine::NotificationCenter::getInstance()->postNotification("EscapeRaidBoss", nullptr);
}
