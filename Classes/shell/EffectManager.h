#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "anim/SpriteAnimationPlayer.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Animation;
class Node;
}  // namespace engine

namespace Tovin {

// Plays the visual effects of every screen by name: sprite animations and frame animations defined in
// "effects.json", placed at a point or stretched from a point toward a target, started at once or after a delay.
// Live sprite animations are kept here until a sweep every 0.1 s finds them done, so screens never have to
// remember to let an effect go.
class EffectManager : public engine::Ref {
public:
    static constexpr float kUpdateInterval = 0.1f;
    static constexpr const char* kDefinitionFile = "effects.json";
    static constexpr const char* kCardEffectFile = "m_effect.csv";

    enum EffectType {
        kTypeSpriteAnimation = 1,
        kTypeFrameAnimation = 2,
    };

    struct EffectData {
        explicit EffectData(int32_t effectId) : id(effectId) {}

        int32_t id;
        // Ten times the requested size at which the artwork is drawn unscaled; 0 never scales.
        int32_t size = 0;
        engine::Point anchor;
        engine::Size artworkSize;
        // Numeric-keypad notation: 2 down, 8 up, 6 right, anything else left.
        int32_t direction = 0;
        bool loop = false;
        int32_t type = 0;
        std::string name;
        std::string setting;
        std::string source;
        std::string subEffect;
        int32_t priority = 1;
        int32_t speed = 1;
        bool onScreen = false;
    };

    struct DelayData {
        std::string name;
        float delay = 0.0f;
        int32_t size = 0;
        engine::Point start;
        // Exactly (0, 0): an undirected request.
        engine::Point target;
        // Above 0: the effect goes that long after it starts.
        float removalTime = 0.0f;
        // Flies from the start to the target instead of spanning the distance.
        bool travel = false;
    };

    // The first call reads the definitions and the card table and starts the sweep.
    static EffectManager* Instance();
    // Ends the singleton with every effect it holds (tests; the game keeps it for the life of the process).
    static void purgeInstance();

    const EffectData* getEffectData(const std::string& name) const;
    // Every defined name in name order (the developer menu offers them).
    std::vector<std::string> getEffectNames() const;

    // A player of the definition's animation file, recorded in the first live list when flag is true, else in
    // the second; an empty player, recorded nowhere, for a name without a definition. The caller places it.
    engine::Node* createEffect(const std::string& name, bool flag);
    // An empty, unrecorded player when the file gives no animation.
    anim::SpriteAnimationPlayer* createEffectByFileName(const std::string& file, bool loop, bool flag);
    // The cached frame animation of the definition, its sheet and animation file loaded on first use; an empty
    // animation when there is none.
    engine::Animation* createAnimation(const std::string& name);
    // False for endless players; true for anything that is not a player, which plays nothing to wait for.
    static bool isEffectLoopEnd(engine::Node* node);

    // "" for an image missing from the card table.
    std::string cardImageToIndex(const std::string& image) const;
    std::string magicEffectByImg(const std::string& image) const;

    // A delay of exactly 0 plays at once; any other (even negative) waits for the next sweep.
    void effectWithDirection(const std::string& name, const engine::Point& start, const engine::Point& target, int size,
                             float delay, float removalTime, bool travel);
    void effectWithPosition(const std::string& name, const engine::Point& position, int size, float delay,
                            float removalTime);

    // The sweep: finished live effects go, then the delayed requests count down.
    void update(float dt);

    std::size_t liveEffectCount() const { return m_firstEffects.size() + m_secondEffects.size(); }
    std::size_t delayedRequestCount() const { return m_delayed.size(); }

private:
    struct LiveEffect {
        anim::SpriteAnimationPlayer* player = nullptr;
        std::unique_ptr<anim::ImageList> images;
        std::unique_ptr<anim::AnimationData> data;
    };
    using LiveEffects = std::list<LiveEffect>;

    EffectManager() = default;
    ~EffectManager() override;

    void loadDefinitions();
    void loadCardTable();
    void play(const DelayData& request);
    void playSpriteAnimation(const EffectData& definition, const DelayData& request);
    void show(anim::SpriteAnimationPlayer* player, const EffectData& definition, const DelayData& request);
    // Undirected: scaled to the requested size, placed by its anchor. Directed: turned toward the target and
    // scaled to the distance. Both give the position to show the effect at.
    static engine::Point place(engine::Node* player, const EffectData& definition, const DelayData& request);
    static engine::Point aim(engine::Node* player, const EffectData& definition, const DelayData& request);
    void startSubEffect(const EffectData& definition, const DelayData& request);
    void playFrameAnimation(const EffectData& definition, const DelayData& request);
    static void sweep(LiveEffects& effects);
    static void releaseEffect(LiveEffect& effect);

    std::map<std::string, EffectData> m_definitions;
    LiveEffects m_firstEffects;
    LiveEffects m_secondEffects;
    std::list<DelayData> m_delayed;
    std::map<std::string, std::string> m_cardIndices;
    // Names whose sub-effects are being started, so a chain that comes back to one of them ends there.
    std::set<std::string> m_startingChain;
};

}  // namespace Tovin
