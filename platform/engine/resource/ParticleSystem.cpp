/*
 * Runs the clock of a particle emitter without simulating particles. Loading reads the settings,
 * resets the clock and schedules update, which adds up time, ends the emission at the duration and
 * finishes the system one particle life later. Stopping early moves that end to the moment of the
 * stop plus the life.
 */
#include "engine/resource/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/node/DrawLog.h"
#include "engine/resource/PropertyList.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"

namespace engine {

ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto* system = new ParticleSystem();
    if (system->initWithFile(file)) return static_cast<ParticleSystem*>(system->autorelease());
    delete system;
    return nullptr;
}

ParticleSystem::~ParticleSystem() {
    safeRelease(m_texture);
}

bool ParticleSystem::initWithFile(const std::string& file) {
    Dictionary* definition = PropertyList::dictionaryFromFile(file);
    if (!definition) {
        Log::debug("ParticleSystem: no particle file %s", file.c_str());
        return false;
    }
    return initWithDictionary(*definition);
}

bool ParticleSystem::initWithDictionary(const Dictionary& definition) {
    m_duration = floatFromValue(definition.objectForKey("duration"), kDurationInfinity);
    m_life = floatFromValue(definition.objectForKey("particleLifespan"));
    m_totalParticles = intFromValue(definition.objectForKey("maxParticles"));
    // 100 particles living 2 seconds give 50 per second; a life of zero gives a rate of 0 instead
    // of a division by zero.
    float derivedRate = m_life > 0 ? m_totalParticles / m_life : 0.0f;
    m_emissionRate = floatFromValue(definition.objectForKey("emissionRate"), derivedRate);
    int positionType = intFromValue(definition.objectForKey("positionType"));
    m_positionType =
        positionType >= 0 && positionType <= 2 ? static_cast<PositionType>(positionType) : PositionType::Free;
    std::string textureFile = definition.valueForKey("textureFileName")->text();
    // The texture only shows in the draw record; a missing one does not stop the system.
    if (!textureFile.empty()) assignRetained(m_texture, TextureCache::getInstance()->addImage(textureFile));
    resetSystem();
    scheduleEngineWork(schedule_selector(ParticleSystem::update));
    return true;
}

void ParticleSystem::resetSystem() {
    m_elapsed = 0.0f;
    m_stoppedAt = -1.0f;
    m_active = true;
    m_finished = false;
}

void ParticleSystem::stopSystem() {
    // Keeps the first stop time when called twice, and leaves the end at duration + life when the
    // duration has already run out.
    if (!isActive()) return;
    m_active = false;
    m_stoppedAt = m_elapsed;
}

// A duration of 3 and a life of 2 finish at 5, or at 3 when stopped at 1. A negative result means
// no end is set.
float ParticleSystem::finishTime() const {
    if (m_stoppedAt >= 0) return m_stoppedAt + m_life;
    return m_duration < 0 ? -1.0f : m_duration + m_life;
}

void ParticleSystem::update(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    // m_stoppedAt stays unset here, so the end is counted from the duration itself and not from a
    // frame that overshot it: reaching 1.05 with a duration of 1 still ends at 1 + life.
    if (m_duration >= 0 && m_elapsed >= m_duration) m_active = false;
    float end = finishTime();
    if (end < 0 || m_elapsed < end) return;
    m_finished = true;
    unscheduleEngineWork(schedule_selector(ParticleSystem::update));
    // Must stay last: the removal can release the last reference to this object, after which no
    // member may be touched.
    if (m_autoRemoveOnFinish && getParent()) removeFromParentAndCleanup(true);
}

void ParticleSystem::fillDrawRecord(DrawRecord& record) const {
    Node::fillDrawRecord(record);
    if (m_texture) record.textureId = m_texture->getName();
}

}  // namespace engine
