/*
 * Plays effects by name. A request with zero delay goes straight to play; any other waits in a
 * list that update counts down on each scheduler tick before handing it to play. The definition's
 * type then picks a sprite animation player, scaled and placed by place or aim, or a plain sprite
 * running a frame animation. Sprite players are retained in two live lists until sweep finds them
 * finished or out of the node tree, while frame sprites remove themselves and are never listed.
 * Instance loads the definitions before it schedules update, so every request finds them in place.
 */
#include "shell/EffectManager.h"

#include <cmath>
#include <sstream>

#include "core/KXJson.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"
#include "shell/SpriteBatchLayerManager.h"

namespace Tovin {

namespace {

// 180 / pi, since atan2 answers in radians and the rotation is set in degrees.
constexpr double kDegreesPerRadian = 57.29578;
// Lower bound of the stretch in aim, so an effect toward a very near target does not shrink to
// nothing.
constexpr float kMinimumDirectedScale = 0.5f;
constexpr int kOnScreenZOrder = 10;
const engine::Point kScreenCentre(640, 360);

// Owns the one reference made by new in Instance; purgeInstance gives it back.
EffectManager* s_instance = nullptr;

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// Definitions may write numbers and booleans as JSON values or as texts; the parsed dictionary holds texts.
int readInt(const engine::Dictionary& entry, const char* key) {
    return entry.valueForKey(key)->intValue();
}

float readFloat(const engine::Dictionary& entry, const char* key) {
    return entry.valueForKey(key)->floatValue();
}

// The exact text "true" is tested first; any other text counts as true only when its numeric value
// is not 0, so "1" is true and "0" is false.
bool readBool(const engine::Dictionary& entry, const char* key) {
    const engine::String* text = entry.valueForKey(key);
    if (text->text() == "true") return true;
    return text->doubleValue() != 0.0;
}

EffectManager::EffectData definitionFrom(const engine::Dictionary& entry) {
    EffectManager::EffectData data(readInt(entry, "EffectId"));
    data.name = entry.valueForKey("Name")->text();
    data.type = readInt(entry, "Type");
    data.loop = readBool(entry, "Loop");
    data.source = entry.valueForKey("Source")->text();
    data.setting = entry.valueForKey("Setting")->text();
    data.subEffect = entry.valueForKey("SubEffect")->text();
    data.size = readInt(entry, "Size");
    data.direction = readInt(entry, "Direction");
    // The file gives anchors in percent: 50 becomes 0.5, the middle of the artwork.
    data.anchor = engine::Point(readFloat(entry, "AnchorX") / 100.0f, readFloat(entry, "AnchorY") / 100.0f);
    data.artworkSize =
        engine::Size(static_cast<float>(readInt(entry, "Width")), static_cast<float>(readInt(entry, "Height")));
    data.priority = readInt(entry, "Priority");
    data.speed = readInt(entry, "Speed");
    data.onScreen = readBool(entry, "OnScreen");
    return data;
}

// The size the artwork was drawn for is "Size" / 10; a 0 on either side leaves it unscaled.
double requestScale(int requested, int definitionSize) {
    // Dividing by 10.0 rather than 10 keeps the fraction: a definition size of 25 stands for 2.5,
    // so a request of 5 is drawn at scale 2. The zero test also keeps the division below from
    // dividing by 0.
    if (requested == 0 || definitionSize == 0) return 1.0;
    return requested / (definitionSize / 10.0);
}

// The extra turn that makes up for the way the artwork faces as drawn. The formula in aim already
// suits artwork facing left, hence 0 for the default; artwork facing right needs a further half
// turn.
float baseAngle(int direction) {
    switch (direction) {
        case 2:
            return 90.0f;
        case 8:
            return -90.0f;
        case 6:
            return 180.0f;
        default:
            return 0.0f;
    }
}

// Only takes the node out of the tree. For a recorded player the next sweep then sees that it has
// no parent and drops the manager's reference.
void removeAfter(engine::Node* node, float seconds) {
    node->runAction(engine::Sequence::create({engine::DelayTime::create(seconds), engine::RemoveSelf::create()}));
}

}  // namespace

EffectManager* EffectManager::Instance() {
    if (!s_instance) {
        s_instance = new EffectManager();
        s_instance->loadDefinitions();
        // Scheduled last, so the first sweep cannot run before the definitions and the card table
        // have been read.
        scheduler()->schedule(schedule_selector(EffectManager::update), s_instance, kUpdateInterval, false);
    }
    return s_instance;
}

void EffectManager::purgeInstance() {
    if (!s_instance) return;
    EffectManager* manager = s_instance;
    // Cleared before the release, so nothing reached during teardown can get the dying manager
    // through the static pointer.
    s_instance = nullptr;
    // Must come before the release: the scheduler would otherwise go on calling update on a
    // deleted object.
    scheduler()->unscheduleAllForTarget(manager);
    manager->release();
}

// Each listed player still carries the reference taken in createEffectByFileName, so it has to be
// released by hand; the images and data go with the lists afterwards.
EffectManager::~EffectManager() {
    for (LiveEffects* effects : {&m_firstEffects, &m_secondEffects}) {
        for (LiveEffect& effect : *effects) releaseEffect(effect);
    }
}

void EffectManager::loadDefinitions() {
    std::string text;
    // An unreadable file returns here, before the card table is read as well; text that does not
    // parse only skips the definitions.
    if (!engine::FileUtils::getInstance()->readFile(kDefinitionFile, text)) return;
    if (engine::Dictionary* root = KXJson::parseJsonToDictionary(text)) {
        if (auto* entries = dynamic_cast<engine::Array*>(root->objectForKey("effects"))) {
            for (engine::Ref* item : entries->items()) {
                auto* entry = dynamic_cast<engine::Dictionary*>(item);
                if (!entry) continue;
                EffectData data = definitionFrom(*entry);
                // The key is copied before data is moved, because a pair builds its first member
                // first. emplace leaves an existing entry alone, so of two definitions with the
                // same name the first one wins.
                m_definitions.emplace(data.name, std::move(data));
            }
        }
    }
    loadCardTable();
}

// Columns are split at tabs, despite the file's extension, and only the first two are used: the
// image name and its index. An image listed twice keeps its last index, unlike a repeated
// definition name.
void EffectManager::loadCardTable() {
    std::string text;
    if (!engine::FileUtils::getInstance()->readFile(kCardEffectFile, text)) return;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline cuts at the line feed only; without this a two-column line with Windows line
        // ends would keep a carriage return in its index.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::size_t end = line.find('\t', tab + 1);
        // For "a.png", tab, "7", tab, "x" the tabs are at 5 and 7, so one character is taken and
        // the index is "7". Without a second tab the count is npos, which takes the rest of the
        // line.
        m_cardIndices[line.substr(0, tab)] = line.substr(tab + 1, end == std::string::npos ? end : end - tab - 1);
    }
}

// The pointer stays good for the manager's life: the map is filled only while loading, and
// std::map does not move its entries.
const EffectManager::EffectData* EffectManager::getEffectData(const std::string& name) const {
    auto found = m_definitions.find(name);
    return found == m_definitions.end() ? nullptr : &found->second;
}

std::vector<std::string> EffectManager::getEffectNames() const {
    std::vector<std::string> names;
    names.reserve(m_definitions.size());
    for (const auto& [name, data] : m_definitions) names.push_back(name);
    return names;
}

engine::Node* EffectManager::createEffect(const std::string& name, bool flag) {
    const EffectData* definition = getEffectData(name);
    if (!definition) return anim::SpriteAnimationPlayer::createEmpty();
    return createEffectByFileName(definition->setting, definition->loop, flag);
}

// The caller has to put the player into the node tree before the next update, since sweep releases
// any listed player without a parent.
anim::SpriteAnimationPlayer* EffectManager::createEffectByFileName(const std::string& file, bool loop, bool flag) {
    LiveEffect effect;
    effect.player = anim::SpriteAnimationPlayer::createFromFile(file, "", &effect.images, &effect.data);
    if (!effect.player || !effect.images) return anim::SpriteAnimationPlayer::createEmpty();
    // A loop count of 0 repeats without end; 1 plays once, after which sweep collects the player.
    effect.player->setLoopCount(loop ? 0 : 1);
    // The live list's own reference: it keeps the pointer usable in sweep even after the player
    // has been removed from its parent.
    effect.player->retain();
    anim::SpriteAnimationPlayer* player = effect.player;
    (flag ? m_firstEffects : m_secondEffects).push_back(std::move(effect));
    return player;
}

engine::Animation* EffectManager::createAnimation(const std::string& name) {
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    const EffectData* definition = getEffectData(name);
    if (!definition) return engine::Animation::create();
    // The cache is asked by effect name, both here and after loading, so the setting file has to
    // define an animation under exactly that name.
    if (engine::Animation* cached = cache->animationByName(name)) return cached;
    // The sheet goes in first because the animation file refers to its sprite frames by name.
    if (!definition->source.empty()) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(definition->source);
    }
    cache->addAnimationsWithFile(definition->setting);
    if (engine::Animation* loaded = cache->animationByName(name)) return loaded;
    return engine::Animation::create();
}

bool EffectManager::isEffectLoopEnd(engine::Node* node) {
    auto* player = dynamic_cast<anim::SpriteAnimationPlayer*>(node);
    return !player || player->isLoopFinished();
}

std::string EffectManager::cardImageToIndex(const std::string& image) const {
    auto found = m_cardIndices.find(image);
    return found == m_cardIndices.end() ? std::string() : found->second;
}

std::string EffectManager::magicEffectByImg(const std::string& image) const {
    // An index of "7" gives "Magic_7"; an image missing from the table gives the bare "Magic_".
    return "Magic_" + cardImageToIndex(image);
}

void EffectManager::effectWithDirection(const std::string& name, const engine::Point& start,
                                        const engine::Point& target, int size, float delay, float removalTime,
                                        bool travel) {
    DelayData request;
    request.name = name;
    request.delay = delay;
    request.size = size;
    request.start = start;
    request.target = target;
    request.removalTime = removalTime;
    request.travel = travel;
    if (delay == 0.0f) {
        play(request);
    } else {
        m_delayed.push_back(std::move(request));
    }
}

void EffectManager::effectWithPosition(const std::string& name, const engine::Point& position, int size, float delay,
                                       float removalTime) {
    // The (0, 0) target marks the request as undirected, so show uses place instead of aim.
    effectWithDirection(name, position, engine::Point(0, 0), size, delay, removalTime, false);
}

// An unknown name or a type other than the two below plays nothing and reports nothing.
void EffectManager::play(const DelayData& request) {
    const EffectData* definition = getEffectData(request.name);
    if (!definition) return;
    if (definition->type == kTypeSpriteAnimation) {
        playSpriteAnimation(*definition, request);
    } else if (definition->type == kTypeFrameAnimation) {
        playFrameAnimation(*definition, request);
    }
}

void EffectManager::playSpriteAnimation(const EffectData& definition, const DelayData& request) {
    // A removal time forces looping: a half-second animation asked to stay for 2 seconds would
    // otherwise finish early and be swept. The final true files the player in the first live list.
    anim::SpriteAnimationPlayer* player =
        createEffectByFileName(definition.setting, definition.loop || request.removalTime > 0.0f, true);
    // An unreadable file gives an empty player that nobody sweeps: it is not left on the map.
    if (!player->isEmpty()) show(player, definition, request);
    // Runs even when the main file gave no animation, so the rest of the chain still plays.
    startSubEffect(definition, request);
}

void EffectManager::show(anim::SpriteAnimationPlayer* player, const EffectData& definition, const DelayData& request) {
    const bool directed = request.target != engine::Point(0, 0);
    const engine::Point position = directed ? aim(player, definition, request) : place(player, definition, request);
    player->setZOrder(definition.priority);
    player->setPlaybackStep(static_cast<float>(definition.speed));
    // Replaces the scale set by place or aim and leaves their position unused; a rotation set by
    // aim stays.
    if (definition.onScreen) {
        player->setScale(1.0f);
        player->setPosition(kScreenCentre);
        // With no running scene the player gets no parent, and the next sweep releases it.
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
            scene->addChild(player, kOnScreenZOrder);
        }
    } else {
        // An undirected request has nowhere to fly to: its target is only the marker (0, 0).
        SpriteBatchLayerManager::Instance()->addEffectNode(player, position, request.travel && directed,
                                                           request.target);
    }
    // A node outside the tree would be kept alive by its pending action; it is swept instead.
    if (request.removalTime > 0.0f && player->getParent()) removeAfter(player, request.removalTime);
}

// Shifts the centre so that the anchor point of the scaled artwork lands on the start. With width
// 100, anchor 0, scale 2 and start x 300, the centre goes to 300 + 0.5 * 100 * 2 = 400, which puts
// the left edge at 300. An anchor of 0.5 means no shift.
engine::Point EffectManager::place(engine::Node* player, const EffectData& definition, const DelayData& request) {
    const double scale = requestScale(request.size, definition.size);
    player->setScale(static_cast<float>(scale));
    const double width = definition.artworkSize.width;
    const double height = definition.artworkSize.height;
    return engine::Point(static_cast<float>(request.start.x - (definition.anchor.x - 0.5) * width * scale),
                         static_cast<float>(request.start.y - (definition.anchor.y - 0.5) * height * scale));
}

engine::Point EffectManager::aim(engine::Node* player, const EffectData& definition, const DelayData& request) {
    // For a target straight to the right atan2 gives 0: artwork facing left is turned by 180,
    // artwork facing right by 180 + 180, a full circle that leaves it as drawn.
    const engine::Point v = request.target - request.start;
    player->setRotation(
        static_cast<float>(180.0 - std::atan2(v.y, v.x) * kDegreesPerRadian + baseAngle(definition.direction)));
    const engine::Size& artwork = definition.artworkSize;
    float scale = 1.0f;
    // The scale comes from the distance, not from the requested size: 400 over artwork 200 wide
    // gives 2, while 60 gives 0.3 and is raised to 0.5. A definition size of 0 keeps the scale at
    // 1.
    if (artwork.width != 0.0f && definition.size != 0) {
        const float quotient = v.length() / artwork.width;
        scale = quotient > kMinimumDirectedScale ? quotient : kMinimumDirectedScale;
    }
    player->setScaleX(scale);
    player->setScaleY(scale);
    engine::Point position = request.start;
    // A spanning effect is centred half its scaled length along the way: from x 100 to x 500 with
    // artwork 200 wide, the scale is 2 and the centre x 300, midway. A travelling one stays at the
    // start, as the layer manager is given its target. The length test keeps a zero vector from
    // being normalized.
    if (!request.travel && v.length() > 0.0f) {
        const engine::Point unit = v.normalize();
        position.x += unit.x * artwork.width * 0.5f * scale;
        position.y += unit.y * artwork.height * 0.5f * scale;
    }
    return position;
}

void EffectManager::startSubEffect(const EffectData& definition, const DelayData& request) {
    if (definition.subEffect.empty()) return;
    // The sub-effect has delay 0 and so plays inside this call, which lets the set describe the
    // whole chain. If A names B and B names A, A and B are both in the set when B looks at A, so A
    // is not started again. The call that added a name removes it, leaving the effect free to play
    // later.
    const bool entered = m_startingChain.insert(definition.name).second;
    if (!m_startingChain.count(definition.subEffect)) {
        effectWithPosition(definition.subEffect, request.start, request.size, 0.0f, 0.0f);
    }
    if (entered) m_startingChain.erase(definition.name);
}

void EffectManager::playFrameAnimation(const EffectData& definition, const DelayData& request) {
    engine::Animation* animation = createAnimation(definition.name);
    // Covers both an unknown animation and one without frames; front() on the next line needs at
    // least one.
    if (animation->getFrames().empty()) return;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(animation->getFrames().front()->getSpriteFrame());
    if (!sprite) return;
    if (request.size != 0 && definition.size != 0) {
        sprite->setScale(static_cast<float>(requestScale(request.size, definition.size)));
    }
    sprite->setAnchorPoint(definition.anchor);
    sprite->setZOrder(definition.priority);
    SpriteBatchLayerManager::Instance()->addEffectNode(sprite, request.start, false, engine::Point(0, 0));
    // Without a parent the sprite is left to go; running the action would keep it alive outside
    // the tree.
    if (!sprite->getParent()) return;
    sprite->runAction(engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
}

void EffectManager::update(float dt) {
    sweep(m_firstEffects);
    sweep(m_secondEffects);
    for (auto request = m_delayed.begin(); request != m_delayed.end();) {
        // Delays are counted in whole updates: with steps of 0.1 a delay of 0.25 goes to 0.15,
        // 0.05 and -0.05, so it starts on the third.
        request->delay -= dt;
        if (request->delay > 0.0f) {
            ++request;
            continue;
        }
        // Taken out of the list before playing, so play works on its own copy and may queue new
        // requests without disturbing this loop.
        const DelayData due = std::move(*request);
        request = m_delayed.erase(request);
        play(due);
    }
}

void EffectManager::sweep(LiveEffects& effects) {
    for (auto effect = effects.begin(); effect != effects.end();) {
        // A player out of the tree never plays again, looping or not: its screen went or its removal time ran out.
        if (effect->player->isLoopFinished() || !effect->player->getParent()) {
            // The player is let go before erase destroys the images and data that were loaded with
            // it.
            releaseEffect(*effect);
            effect = effects.erase(effect);
        } else {
            ++effect;
        }
    }
}

// Stopping the actions first cancels a pending timed removal, which would otherwise hold on to the
// node; the manager's own reference goes last, so the pointer is valid throughout.
void EffectManager::releaseEffect(LiveEffect& effect) {
    effect.player->stopAllActions();
    effect.player->removeFromParent();
    effect.player->release();
    effect.player = nullptr;
}

}  // namespace Tovin
