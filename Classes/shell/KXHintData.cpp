/*
 * Fills two tip lists from a server answer and hands tips out one at a time. Each accepted answer
 * replaces both lists and posts a notification; each later request either moves one special tip to
 * the normal list or draws a normal one. The draws share one generator, which every new store
 * reseeds, so purging the singleton also restarts the sequence.
 */
#include "shell/KXHintData.h"

#include <cstdint>
#include <limits>
#include <random>

#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"

namespace {

constexpr int kStatusOk = 200;

// Its own generator with a fixed seed, so that a fresh process shows the same tips in the same order.
std::mt19937& tipRandom() {
    static std::mt19937 generator;
    return generator;
}

// Uniform in [0, n) for n > 0: draws above the largest multiple of n that fits are thrown away.
std::size_t uniformIndex(std::size_t n) {
    // For n = 10 the bucket is 429496729 and the limit 4294967290; the six draws from there up are
    // repeated, and draw / bucket gives 0 to 9 equally often.
    const uint32_t bucket = std::numeric_limits<uint32_t>::max() / static_cast<uint32_t>(n);
    const uint32_t limit = bucket * static_cast<uint32_t>(n);
    uint32_t draw;
    do {
        draw = static_cast<uint32_t>(tipRandom()());
    } while (draw >= limit);
    return draw / bucket;
}

KXHintData*& singleton() {
    static KXHintData* s_store = nullptr;
    return s_store;
}

}  // namespace

KXHintDataImpl::KXHintDataImpl() {
    tipRandom().seed(std::mt19937::default_seed);
}

void KXHintDataImpl::load(const KXApi::ResponseData* response) {
    m_loaded = true;
    if (!response || response->status != kStatusOk) return;
    // The old tips go before the body is parsed, so a 200 whose body gives no dictionary leaves
    // the store empty and still posts.
    m_special.clear();
    m_normal.clear();
    if (const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body)) {
        appendTips(answer->objectForKey("special"), m_special);
        appendTips(answer->objectForKey("normal"), m_normal);
    }
    engine::NotificationCenter::getInstance()->postNotification(KXHintData::kTipsLoaded);
}

void KXHintDataImpl::appendTips(const engine::Ref* list, std::vector<std::string>& tips) const {
    const auto* array = dynamic_cast<const engine::Array*>(list);
    if (!array) return;
    for (std::size_t i = 0; i < array->count(); ++i) {
        if (const auto* text = dynamic_cast<const engine::String*>(array->objectAtIndex(i))) {
            tips.push_back(KXLocalizedString::replaceTextTag(text->text()));
        }
    }
}

std::string KXHintDataImpl::nextHint() {
    if (!m_special.empty()) {
        // With specials A, B the calls give B, then A, then random normal tips. The move must
        // precede pop_back, which destroys the element.
        m_normal.push_back(std::move(m_special.back()));
        m_special.pop_back();
        return m_normal.back();
    }
    if (m_normal.empty()) return std::string();
    return m_normal[uniformIndex(m_normal.size())];
}

KXHintData::KXHintData() : m_impl(new KXHintDataImpl()) {}

KXHintData::~KXHintData() {
    m_impl->release();
}

KXHintData* KXHintData::getSingleton() {
    if (!singleton()) singleton() = new KXHintData();
    return singleton();
}

void KXHintData::purgeSingleton() {
    delete singleton();
    singleton() = nullptr;
}
