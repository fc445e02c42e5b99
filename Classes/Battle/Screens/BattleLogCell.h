/*
 * Declares a log row that assigns its own members, resolves its own button selectors and hears
 * when its layout is loaded. After that, cellUpdate() fills it, and may do so repeatedly for
 * different rows. The node pointers come from the layout and can stay null, while the ids and
 * opponent flags are copied from the row for the buttons.
 */
#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class Dictionary;
class LabelTTF;
class MenuItem;
class Sprite;
}  // namespace engine

class UsingMagicNode;

// A row of the battle log, read from the layout "BattleLogCell": one attack on the player's camp with revenge
// and replay.
class BattleLogCell : public engine::TableViewCell,
                      public engine::LayoutSelectorResolver,
                      public engine::LayoutNodeLoadedListener,
                      public engine::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutName = "BattleLogCell";
    static constexpr int kUnitsTouchPriority = -130;
    static constexpr float kIconScale = 0.4f;
    // Sizes m_stars and bounds starCount(). Raising it also needs more names in onAssignMember(),
    // whose name list would otherwise end in null entries.
    static constexpr int kMaxStars = 3;

    // The reader makes it without running its initialisation.
    static BattleLogCell* create() { return kxCreateWithoutInit<BattleLogCell>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Call it after the layout is loaded. With showDecks false the magic node is not touched.
    void cellUpdate(const engine::Dictionary* row, bool showDecks);
    void pushRevenge(engine::Ref* sender);
    void pushReplay(engine::Ref* sender);
    // The node parameter fits the question's callback; the default lets pushRevenge() call it
    // directly.
    void beginRevenge(engine::Node* sender = nullptr);

    // Other players' values are clamped to the three stars there are.
    static int starCount(int totalStar);

    const std::string& getUserId() const { return m_userId; }
    const std::string& getReplayId() const { return m_replayId; }
    engine::LabelTTF* getLabel(const std::string& name) const;
    // The index is not checked and must be 0 to 2; the star itself may be null.
    engine::Sprite* getStar(int index) const { return m_stars[index]; }
    engine::Sprite* getResultSprite() const { return m_resultSprite; }
    engine::Sprite* getGuildFlag() const { return m_guildFlag; }
    engine::MenuItem* getRevengeMenu() const { return m_revengeMenu; }
    engine::MenuItem* getReplayMenu() const { return m_replayMenu; }
    engine::Node* getUnitsNode() const { return m_unitsNode; }
    UsingMagicNode* getMagicNode() const { return m_magicNode; }

private:
    void fillUnits(const engine::Dictionary* row);
    void fillElixir(const engine::Dictionary* row);

    engine::LabelTTF* m_nameLabel = nullptr;
    engine::LabelTTF* m_timeLabel = nullptr;
    engine::LabelTTF* m_guildNameLabel = nullptr;
    engine::LabelTTF* m_trophyLabel = nullptr;
    engine::LabelTTF* m_revengeLabel = nullptr;
    engine::LabelTTF* m_replayLabel = nullptr;
    engine::LabelTTF* m_coinLabel = nullptr;
    engine::LabelTTF* m_panLabel = nullptr;
    engine::LabelTTF* m_winTrophyLabel = nullptr;
    engine::LabelTTF* m_winRateLabel = nullptr;
    engine::LabelTTF* m_elixirLabel = nullptr;
    engine::Sprite* m_resultSprite = nullptr;
    engine::Sprite* m_guildFlag = nullptr;
    engine::Sprite* m_stars[kMaxStars] = {};
    engine::Sprite* m_elixirIcon = nullptr;
    engine::Node* m_unitsNode = nullptr;
    engine::Node* m_moveNode = nullptr;
    UsingMagicNode* m_magicNode = nullptr;
    engine::MenuItem* m_revengeMenu = nullptr;
    engine::MenuItem* m_replayMenu = nullptr;

    // The x that m_moveNode has in the layout, to which fillElixir() returns it when elixir is
    // unlocked.
    float m_moveNodeX = 0.0f;
    std::string m_userId;
    std::string m_replayId;
    // The opponent's state as the row gave it; pushRevenge() refuses the attack if either flag is
    // set.
    bool m_opponentLoggedIn = false;
    bool m_opponentShieldActive = false;
};

KX_LAYOUT_LOADER(BattleLogCellLoader, BattleLogCell, engine::NodeLoader)
