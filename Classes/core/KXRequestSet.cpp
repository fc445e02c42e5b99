/*
 * Keeps a screen's open request numbers, each at most once, so that they can be withdrawn from the
 * network together.
 */
#include "core/KXRequestSet.h"

#include <algorithm>

#include "core/KXNetwork.h"

void KXRequestSet::addLastSent() {
    // Another send before this call would record that request's number instead.
    add(KXNetwork::sharedNetrork()->getCurrentSequence());
}

void KXRequestSet::add(int sequence) {
    if (!contains(sequence)) m_sequences.push_back(sequence);
}

void KXRequestSet::forget(int sequence) {
    const auto sent = std::find(m_sequences.begin(), m_sequences.end(), sequence);
    if (sent != m_sequences.end()) m_sequences.erase(sent);
}

bool KXRequestSet::contains(int sequence) const {
    return std::find(m_sequences.begin(), m_sequences.end(), sequence) != m_sequences.end();
}

void KXRequestSet::discardAll() {
    if (m_sequences.empty()) return;
    // A set emptied after the network was purged has nothing left to discard.
    if (KXNetwork* network = KXNetwork::existingNetwork()) {
        // A discard must not add to or forget from this set, as that would invalidate the running
        // loop.
        for (const int sequence : m_sequences) network->discardConnection(sequence);
    }
    m_sequences.clear();
}
