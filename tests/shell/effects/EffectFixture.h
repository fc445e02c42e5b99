#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../util/UtilFixture.h"
#include "anim/SpriteAnimationPlayer.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "shell/EffectManager.h"
#include "shell/SpriteBatchLayerManager.h"

namespace effecttest {

// One entry of "effects.json" playing at step 1 unless the extra keys give a "Speed" (a missing one reads 0,
// which holds the animation still).
inline std::string definition(const std::string& name, int type, const std::string& setting,
                              const std::string& extra = "") {
    const std::string speed = extra.find("\"Speed\"") == std::string::npos ? ", \"Speed\": 1" : "";
    return "{\"Name\": \"" + name + "\", \"Type\": " + std::to_string(type) + ", \"Setting\": \"" + setting + "\"" +
           speed + (extra.empty() ? "" : ", " + extra) + "}";
}

// A running scene holding a map stand-in that is the effect layer, and fresh managers that read the files each
// test writes before its first use of them.
class EffectTest : public utiltest::UtilTest {
public:
    EffectTest() {
        purgeManagers();
        m_scene = runScene();
        m_map = engine::Layer::create();
        m_map->setContentSize(engine::Size(2000, 1500));
        m_scene->addChild(m_map);
    }
    ~EffectTest() override { purgeManagers(); }

    static void purgeManagers() {
        Tovin::EffectManager::purgeInstance();
        Tovin::SpriteBatchLayerManager::purgeInstance();
    }

    void writeAnimation(const std::string& file, int frames = 10, float fps = 10.0f) const {
        m_env.write(file, "{\"frames\": " + std::to_string(frames) + ", \"fps\": " + std::to_string(fps) +
                              ", \"images\": [\"a.png\"]}");
    }

    void writeDefinitions(const std::vector<std::string>& definitions) const {
        std::string body = "{\"effects\": [";
        for (std::size_t i = 0; i < definitions.size(); ++i) body += (i ? ", " : "") + definitions[i];
        m_env.write(Tovin::EffectManager::kDefinitionFile, body + "]}");
    }

    Tovin::EffectManager* manager() const { return Tovin::EffectManager::Instance(); }
    void useMapAsEffectLayer() const { Tovin::SpriteBatchLayerManager::Instance()->setupBatchLayer(m_map); }

    // The players the effect layer shows, in child order.
    std::vector<anim::SpriteAnimationPlayer*> playersOn(engine::Node* parent) const {
        std::vector<anim::SpriteAnimationPlayer*> players;
        for (engine::Node* child : parent->getChildren()) {
            if (auto* player = dynamic_cast<anim::SpriteAnimationPlayer*>(child)) players.push_back(player);
        }
        return players;
    }
    anim::SpriteAnimationPlayer* onlyPlayerOn(engine::Node* parent) const {
        std::vector<anim::SpriteAnimationPlayer*> players = playersOn(parent);
        return players.size() == 1 ? players.front() : nullptr;
    }

    // One sweep of the effect manager per call.
    static void sweep(int times = 1) {
        for (int i = 0; i < times; ++i) engine::Director::getInstance()->step(Tovin::EffectManager::kUpdateInterval);
    }

    static int livePlayers() { return engine::Ref::liveObjectCount("anim::SpriteAnimationPlayer"); }

    engine::Scene* m_scene = nullptr;
    engine::Layer* m_map = nullptr;
};

}  // namespace effecttest
