#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Hero/HeroData.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

class HeroResultNode;
namespace engine {
class LabelTTF;
class MenuItemImage;
}  // namespace engine

// The heroes' experience after a battle: up to five rows count up together; then every hero that gained a level
// is shown on the status view's level-up page, one after another in row order.
class HeroResultView : public KXUILayer,
                       public engine::LayoutNodeLoadedListener,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutSelectorResolver {
public:
    static constexpr int kTouchPriority = -120;
    static constexpr std::size_t kRowCount = 5;
    static constexpr float kCompleteDelay = 0.1f;
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kGrowFrom = 0.4f;

    static HeroResultView* create() { return engine::createWithInit<HeroResultView>(); }

    HeroResultView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;

    // Fills the next free row with the gain from the record's experience to the new one; ignored when the rows
    // are full or the record has no master record.
    void pushData(const Tovin::HeroData& record, int newXp);
    std::size_t getRowCount() const { return m_filled; }
    void resultCallback(engine::Node* row);
    // Shows the next hero that gained a level; nothing once every one was shown.
    void resultComplete();
    void resultComplete(engine::Node*) { resultComplete(); }
    void confirm(engine::Ref* sender = nullptr);

    bool isAnimating() const { return m_animating; }
    int getPending() const { return m_pending; }
    HeroResultNode* getRow(std::size_t i) const { return i < kRowCount ? m_rows[i] : nullptr; }
    // The rows whose level-ups are still to be shown.
    std::size_t getQueuedCount() const { return m_queue.size(); }

private:
    void completeAfterDelay(float dt);

    HeroResultNode* m_rows[kRowCount] = {};
    engine::MenuItemImage* m_close = nullptr;
    engine::LabelTTF* m_menuLabel = nullptr;
    struct Queued {
        HeroResultNode* row;
        int reachedLevel;
    };
    std::vector<Queued> m_queue;
    std::size_t m_filled = 0;
    bool m_animating = true;
    int m_pending = 0;
};

KX_LAYOUT_LOADER(HeroResultViewLoader, HeroResultView, engine::LayerLoader)
