/*
 * Draws one box through its stages: the layout binds the sprites and labels, setSelected switches
 * the closed picture and its check mark, and openTreasure fills in the content and starts the
 * reveal. Boxes the player opened burst and fade, the others turn grey and shrink back into place.
 * Both reveals cross from the box sprite to the treasure node by giving their actions the same
 * duration. Bound members may be null, so each use checks them first.
 */
#include "LoginBonus/LoginBonusTreasure.h"

#include <cstdio>

#include "core/KXGameParameter.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/Sprite.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/ui/Label.h"
#include "shell/EffectManager.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr float kOpenSeconds = 0.1f;
constexpr float kBurstScale = 1.2f;
constexpr float kGrayScale = 1.1f;

void showFrame(engine::Sprite* sprite, const char* image) {
    if (!sprite) return;
    // The picture sprite is only a carrier for its frame; if either is missing, the target keeps
    // the image it has.
    if (engine::Sprite* picture = KXUtil::sprite(image)) {
        if (engine::SpriteFrame* frame = picture->displayFrame()) sprite->setDisplayFrame(frame);
    }
}

}  // namespace

engine::GLProgram* LoginBonusTreasure::grayProgram() {
    return engine::ShaderCache::getInstance()->programForKey(engine::ShaderCache::kPositionTextureColorGray);
}

bool LoginBonusTreasure::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    // Members are bound only when this node is the target of the assignment; false leaves the name
    // to others.
    if (target != this) return false;
    const KXLayoutMember<engine::Sprite> sprites[] = {
        {"sprite", &m_sprite}, {"treasureSprite", &m_treasureSprite}, {"treasureBaseSprite", &m_treasureBaseSprite}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"label", &m_label}, {"labelS", &m_labelS}};
    const KXLayoutMember<engine::Node> nodes[] = {{"treasure", &m_treasure}};
    return KX_BIND_LAYOUT_TABLE(sprites, name, node) || KX_BIND_LAYOUT_TABLE(labels, name, node) ||
           KX_BIND_LAYOUT_TABLE(nodes, name, node);
}

void LoginBonusTreasure::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // The content stays hidden until one of the open effects runs Show on it.
    if (m_treasure) m_treasure->setVisible(false);
    if (m_label) m_label->enableShadow(engine::Size(-2.0f, -2.0f), 1.0f, 0.0f);
}

void LoginBonusTreasure::setSelected(bool selected) {
    m_selected = selected;
    if (!m_sprite) return;
    // Actions, children, opacity and scale are reset first, so repeated calls never stack check
    // marks or keep a half-finished animation.
    m_sprite->stopAllActions();
    m_sprite->removeAllChildren();
    m_sprite->setOpacity(255);
    m_sprite->setScale(1.0f);
    if (selected) {
        engine::Sprite* check = KXUtil::sprite("login_bonus_check.png");
        const engine::Size size = m_sprite->getContentSize();
        check->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
        m_sprite->addChild(check);
    }
    showFrame(m_sprite, selected ? "login_bonus_treasure_select.png" : "login_bonus_treasure.png");
}

void LoginBonusTreasure::openTreasure(const KXGiftInfo& gift, bool lucky, float delay) {
    m_gift = gift;
    // Set at once, even when the effect itself is still waiting for its delay.
    m_opened = lucky;
    if (m_treasureSprite) {
        if (gift.getItemType() == KXGiftInfo::kBuilding) {
            auto* building = dynamic_cast<engine::Sprite*>(gift.getGiftImageNode());
            const auto* record = KXGameParameter::sharedParameter()->getBuildingData(gift.getExtraTypeId(), 1);
            if (building && building->displayFrame()) m_treasureSprite->setDisplayFrame(building->displayFrame());
            // Wider buildings are scaled down by their width: a width of 4 gives a scale of 0.25.
            if (record && record->Width > 0) m_treasureSprite->setScale(1.0f / static_cast<float>(record->Width));
        } else if (engine::Sprite* picture = gift.getGiftImage()) {
            if (engine::SpriteFrame* frame = picture->displayFrame()) m_treasureSprite->setDisplayFrame(frame);
        }
    }
    char amount[32];
    std::snprintf(amount, sizeof amount, "+%d", gift.getAmount());
    if (m_label) m_label->setString(amount);
    if (m_labelS) m_labelS->setString(amount);
    if (m_sprite) m_sprite->stopAllActions();
    if (!lucky) {
        // Boxes that were not opened go through the scheduler even with a delay of 0, unlike lucky
        // ones, which then burst within this call.
        scheduleOnce(schedule_selector(LoginBonusTreasure::_openEffect), delay);
    } else if (delay > 0.0f) {
        scheduleOnce(schedule_selector(LoginBonusTreasure::_openLuckyEffect), delay);
    } else {
        _openLuckyEffect();
    }
}

void LoginBonusTreasure::_openLuckyEffect() {
    if (m_sprite) {
        // The choice mark goes with the box it marked.
        m_sprite->removeAllChildren();
        m_sprite->setColor(engine::Color3B::WHITE);
        // Growth and fade run together for 0.1 seconds; the content below waits the same time, so
        // it appears just as the box has vanished.
        m_sprite->runAction(engine::Spawn::create(
            {engine::ScaleTo::create(kOpenSeconds, kBurstScale), engine::FadeOut::create(kOpenSeconds)}));
    }
    if (m_treasure) {
        m_treasure->runAction(
            engine::Sequence::create({engine::DelayTime::create(kOpenSeconds), engine::Show::create()}));
    }
    if (m_treasureBaseSprite) {
        engine::Node* shine = Tovin::EffectManager::Instance()->createEffect("Treasure_shine", true);
        const engine::Size size = m_treasureBaseSprite->getContentSize();
        shine->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
        m_treasureBaseSprite->addChild(shine, kShineZOrder);
    }
}

void LoginBonusTreasure::_openEffect(float) {
    m_gray = true;
    // m_gray is already set at this point, so it records the state even if no program is found.
    if (engine::GLProgram* gray = grayProgram()) {
        if (m_treasureBaseSprite) m_treasureBaseSprite->setShaderProgram(gray);
        if (m_treasureSprite) m_treasureSprite->setShaderProgram(gray);
    }
    if (m_sprite) {
        m_sprite->runAction(
            engine::Sequence::create({engine::ScaleTo::create(kOpenSeconds, kGrayScale), engine::Hide::create()}));
    }
    if (m_treasure) {
        // The content starts at 1.1, the size the box reaches as it hides after 0.1 seconds, so
        // the swap shows no jump. It then shrinks to 1.0 by 0.2 seconds.
        m_treasure->setScale(kGrayScale);
        m_treasure->runAction(engine::Sequence::create({engine::DelayTime::create(kOpenSeconds), engine::Show::create(),
                                                        engine::ScaleTo::create(kOpenSeconds, 1.0f)}));
    }
}
