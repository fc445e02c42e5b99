#pragma once

#include <string>
#include <vector>

#include "Card/View/KXUICardLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class Array;
class LabelTTF;
class MenuItemImage;
class ScrollView;
}  // namespace engine

class KXTableView;

// One lottery tab: the player's gems, lottery points and cards, the prices, and a carousel of the cards the running
// campaigns promote. The premium tab sells one or eleven cards for gems, the normal one a card for lottery points.
class LotteryListView : public KXUICardLayer,
                        public engine::LayoutMemberAssigner,
                        public engine::LayoutNodeLoadedListener,
                        public engine::TableViewDataSource,
                        public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr int kDailyBonusTag = 100;
    static constexpr float kScrollInterval = 4.4f;
    static constexpr float kScrollDuration = 0.4f;
    // With more entries than this, wider than the view, the carousel wraps around.
    static constexpr std::size_t kWrapEntries = 5;
    static constexpr unsigned int kExtraCells = 4;

    struct CampaignInfo {
        int32_t typeId = 0;
        int32_t rate = 0;
        bool isNew = false;
        std::string campaignId;
        int32_t endTime = 0;
        bool premium = false;
    };

    static LotteryListView* create() { return engine::createWithInit<LotteryListView>(); }

    LotteryListView() : KXUICardLayer(kTouchPriority) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    // The premium tab's list; the normal lottery's otherwise.
    void setPremium(bool premium) { m_premium = premium; }
    bool isPremium() const { return m_premium; }

    // The entries of this tab's campaigns whose card is recommended, in the order of the recommendation; nothing
    // without both arrays.
    void setCampaignInfo(engine::Array* campaigns, engine::Array* recommended);
    void reloadView() override;
    // The timed carousel step.
    void scrollLotteryCell(float delta);

    const std::vector<CampaignInfo>& getCampaignEntries() const { return m_entries; }
    const std::string& getCampaignText() const { return m_campaignText; }
    unsigned int getCellCount() const { return m_cellCount; }
    // The entry cell i shows.
    std::size_t entryOfCell(unsigned int cell) const;
    int getScrollPosition() const { return m_scrollPosition; }
    float getPhase() const { return m_phase; }
    KXTableView* getTableView() const { return m_tableView; }
    engine::LabelTTF* getPremiumPriceLabel() const { return m_premiumPrice; }
    engine::LabelTTF* getSequencePriceLabel() const { return m_seqPremiumPrice; }
    engine::Node* getPremiumGem() const { return m_premiumGem; }
    engine::Node* getCampaignWindow() const { return m_campainWindow; }

    engine::Size cellSizeForTable(engine::TableView*) override { return m_cellSize; }
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView*) override { return m_cellCount; }
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView* view) override;

private:
    bool hasExtraCells() const { return m_cellCount > m_entries.size(); }
    void restartScrolling();
    void updatePrices();
    void showDailyBonus();
    void advancePhase(float delta);

    engine::ScrollView* m_scrollView = nullptr;
    KXTableView* m_tableView = nullptr;
    engine::LabelTTF* m_userGemLabel = nullptr;
    engine::LabelTTF* m_userPointLabel = nullptr;
    engine::LabelTTF* m_premiumPrice = nullptr;
    engine::LabelTTF* m_userCardLabel = nullptr;
    engine::LabelTTF* m_seqPremiumPrice = nullptr;
    engine::LabelTTF* m_campaignDesc = nullptr;
    engine::Node* m_campainWindow = nullptr;
    engine::Node* m_gem11 = nullptr;
    engine::Node* m_premiumGem = nullptr;
    engine::Node* m_yellPoint = nullptr;
    engine::MenuItemImage* m_seqMenu = nullptr;
    engine::MenuItemImage* m_lotteryMenu = nullptr;
    std::vector<CampaignInfo> m_entries;
    std::string m_campaignText;
    unsigned int m_cellCount = 0;
    int m_scrollPosition = 0;
    engine::Size m_cellSize;
    float m_phase = 0.0f;
    bool m_premium = false;
};

KX_LAYOUT_LOADER(LotteryListViewLoader, LotteryListView, engine::LayerLoader)
