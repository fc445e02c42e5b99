#pragma once

#include <string>
#include <vector>

#include "core/KXApi.h"
#include "engine/base/Ref.h"

// The tips behind the store: special tips wait to be shown once each, newest first, then join the normal tips,
// which are drawn at random.
class KXHintDataImpl : public engine::Ref {
public:
    // A new store restarts the tip draws from the generator's fixed seed.
    KXHintDataImpl();

    bool isLoaded() const { return m_loaded; }
    bool hasHint() const { return !m_special.empty() || !m_normal.empty(); }
    void load(const KXApi::ResponseData* response);
    std::string nextHint();

private:
    void appendTips(const engine::Ref* list, std::vector<std::string>& tips) const;

    bool m_loaded = false;
    std::vector<std::string> m_special;
    std::vector<std::string> m_normal;
};

// The process-wide tips store of the home screen's tips balloon.
class KXHintData {
public:
    static constexpr const char* kTipsLoaded = "TipsLoaded";

    static KXHintData* getSingleton();
    // The next getSingleton makes a new, empty store.
    static void purgeSingleton();

    bool hasHint() const { return m_impl->hasHint(); }
    // True until a tips answer has come.
    bool needServerCheck() const { return !m_impl->isLoaded(); }
    // Any answer counts as received; only a 200 replaces the tips, and then "TipsLoaded" is posted.
    void loadDataFromServer(const KXApi::ResponseData* response) { m_impl->load(response); }
    // Empty when there is no tip.
    std::string getHint() { return m_impl->nextHint(); }

    KXHintData(const KXHintData&) = delete;
    KXHintData& operator=(const KXHintData&) = delete;

private:
    KXHintData();
    ~KXHintData();

    KXHintDataImpl* m_impl;
};
