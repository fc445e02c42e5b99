#pragma once

#include <string>

#include "engine/node/Node.h"

namespace engine {

class Dictionary;
class Texture2D;

// A particle emitter read from a property list ("duration", "particleLifespan", "maxParticles",
// "positionType", "textureFileName", optional "emissionRate", else maxParticles / particleLifespan).
// Headless: no particle is simulated. Running in the scene, the system stops emitting after its duration and
// has finished once duration + life have passed (a duration of -1 emits for ever); a finished system with
// auto-remove on removes itself from its parent. It draws as one record.
class ParticleSystem : public Node {
public:
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    static constexpr float kDurationInfinity = -1.0f;

    // Null when the file is missing or malformed.
    static ParticleSystem* create(const std::string& file);
    ~ParticleSystem() override;
    bool initWithFile(const std::string& file);
    bool initWithDictionary(const Dictionary& definition);

    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    float getLife() const { return m_life; }
    void setLife(float seconds) { m_life = seconds; }
    float getEmissionRate() const { return m_emissionRate; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    int getTotalParticles() const { return m_totalParticles; }
    void setTotalParticles(int count) { m_totalParticles = count; }
    PositionType getPositionType() const { return m_positionType; }
    void setPositionType(PositionType type) { m_positionType = type; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    Texture2D* getTexture() const { return m_texture; }

    // Emitting.
    bool isActive() const { return m_active && !m_finished; }
    bool isFinished() const { return m_finished; }
    // Seconds the system has run in the scene since its start or reset.
    float getElapsed() const { return m_elapsed; }
    // Stops emitting; what was emitted lives out its life.
    void stopSystem();
    void resetSystem();

    void update(float dt) override;

protected:
    void fillDrawRecord(DrawRecord& record) const override;

private:
    float finishTime() const;

    float m_duration = kDurationInfinity;
    float m_life = 0.0f;
    float m_emissionRate = 0.0f;
    int m_totalParticles = 0;
    PositionType m_positionType = PositionType::Free;
    bool m_autoRemoveOnFinish = false;
    Texture2D* m_texture = nullptr;

    float m_elapsed = 0.0f;
    float m_stoppedAt = -1.0f;
    bool m_active = true;
    bool m_finished = false;
};

}  // namespace engine
