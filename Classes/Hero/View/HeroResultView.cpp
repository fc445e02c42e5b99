/*
 * Starts one counting row per pushed hero, waits until all of them have reported, then opens the
 * level-up pages one at a time. Each pushData adds a row to m_queue and to m_pending;
 * resultCallback notes the level reached and, after the last report, schedules resultComplete.
 * From there the chain drives itself, since each status view calls resultComplete again when it
 * finishes.
 */
#include "Hero/View/HeroResultView.h"

#include <algorithm>
#include <climits>

#include "Hero/View/HeroResultNode.h"
#include "Hero/View/HeroStatusView.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "engine/action/ActionInterval.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/EffectManager.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"

namespace {

const engine::Point kEffectPosition(640.0f, 360.0f);

}  // namespace

void HeroResultView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    for (HeroResultNode* row : m_rows) {
        if (row) row->setVisible(false);
    }
    m_pending = 0;
    if (m_menuLabel) m_menuLabel->setString(KXLocalizedString::get("UI_HERO_CONFIRM"));
}

bool HeroResultView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<HeroResultNode> rows[] = {{"node1", &m_rows[0]},
                                                   {"node2", &m_rows[1]},
                                                   {"node3", &m_rows[2]},
                                                   {"node4", &m_rows[3]},
                                                   {"node5", &m_rows[4]}};
    if (memberName == "close") return KX_BIND_LAYOUT_MEMBER(m_close, node);
    if (memberName == "menuLabel") return KX_BIND_LAYOUT_MEMBER(m_menuLabel, node);
    return KX_BIND_LAYOUT_TABLE(rows, memberName, node);
}

engine::SEL_MenuHandler HeroResultView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target == this && name == "confirm") return menu_selector(HeroResultView::confirm);
    return nullptr;
}

void HeroResultView::pushData(const Tovin::HeroData& record, int newXp) {
    if (m_filled >= kRowCount || !record.getData()) return;
    HeroResultNode* row = m_rows[m_filled];
    if (!row) return;
    // A gain the counters cannot hold is cut to what they can.
    const long long gain = static_cast<long long>(newXp) - record.xp;
    // With 2000000000 experience held, room is 147483647, so the row's end value still fits an
    // int. The subtraction above is done in long long because it could overflow as well.
    const long long room = static_cast<long long>(INT_MAX) - std::max(record.xp, 0);
    // The entry starts with the old grade, so a row counts as having gained no level until it
    // reports.
    m_queue.push_back({row, record.grade});
    row->setHeroData(record, this, callfuncN_selector(HeroResultView::resultCallback));
    row->setValueFromTo(record.xp, static_cast<int>(std::clamp(gain, 0LL, room)));
    row->setVisible(true);
    ++m_filled;
    // Raising this after setValueFromTo is fine, because a row calls back from a later update or
    // from finish, not from that call.
    ++m_pending;
}

void HeroResultView::resultCallback(engine::Node* node) {
    auto queued = std::find_if(m_queue.begin(), m_queue.end(), [node](const Queued& q) { return q.row == node; });
    if (queued != m_queue.end()) queued->reachedLevel = queued->row->getLevel();
    if (m_pending <= 0) return;
    if (--m_pending > 0) return;
    m_animating = false;
    // The page is opened from the scheduler and not from here, because this call may come from
    // inside a row's finish, which still has its own effect to play.
    scheduleOnce(schedule_selector(HeroResultView::completeAfterDelay), kCompleteDelay);
}

void HeroResultView::completeAfterDelay(float) {
    resultComplete();
}

void HeroResultView::resultComplete() {
    while (!m_queue.empty()) {
        // The entry is copied and removed before its page opens, so the finish callback continues
        // with the next hero. If three heroes go from 5 to 7, 3 to 3 and 8 to 9, the first call
        // shows level 7, the second skips a hero and shows level 9, and the third finds the queue
        // empty.
        const Queued next = m_queue.front();
        m_queue.erase(m_queue.begin());
        if (next.reachedLevel <= next.row->getRecord().grade) continue;
        auto* status = dynamic_cast<HeroStatusView*>(Tovin::LayoutLoader::createNodeByLayoutName("HeroStatusView"));
        if (!status) continue;
        // The pointer leads to the row's own copy of the record, which still holds the old grade;
        // the new level is passed separately.
        status->setHeroData(&next.row->getRecord());
        status->setViewType(HeroStatusView::kViewLevelUp, next.reachedLevel);
        status->setFinishCallback(this, callfuncN_selector(HeroResultView::resultComplete));
        status->setScale(kGrowFrom);
        status->runAction(engine::ScaleTo::create(kGrowSeconds, 1.0f));
        KXAudioEngine::sharedEngine()->playEffect("LvUp");
        if (getManager()) {
            getManager()->pushUILayerRemainParent(status, true);
        } else {
            addChild(status, getZOrder() + 1);
        }
        if (engine::Node* effect = Tovin::EffectManager::Instance()->createEffect("Lvup", false)) {
            effect->setPosition(kEffectPosition);
            addChild(effect, status->getZOrder() + 1);
        }
        return;
    }
}

// A press during the count only completes it; rows already done ignore finish. Leaving takes a
// further press, and that one has no effect while level-ups are still queued.
void HeroResultView::confirm(engine::Ref*) {
    if (m_animating) {
        for (std::size_t i = 0; i < m_filled; ++i) {
            if (m_rows[i]) m_rows[i]->finish();
        }
        return;
    }
    if (m_queue.empty()) quitLayer();
}
