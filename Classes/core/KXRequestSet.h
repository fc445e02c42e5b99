#pragma once

#include <vector>

// The requests one screen has queued and not yet seen answered, by sequence number. The network queue does not
// retain answer targets, so a screen that goes away discards what is still on its way.
class KXRequestSet {
public:
    KXRequestSet() = default;
    KXRequestSet(const KXRequestSet&) = delete;
    KXRequestSet& operator=(const KXRequestSet&) = delete;

    // The request queued last (read right after the send).
    void addLastSent();
    void add(int sequence);
    void forget(int sequence);
    bool isPending() const { return !m_sequences.empty(); }
    bool contains(int sequence) const;
    // Their answers never reach a target.
    void discardAll();

private:
    std::vector<int> m_sequences;
};
