#pragma once

#include <vector>

#include "Battle/Sim/KXBattleState.h"
#include "engine/ui/TableView.h"

class KXBattleUnitCell;
namespace engine {
class LabelBMFont;
class ProgressTimer;
class Sprite;
}  // namespace engine

// One entry of the battle palette: what the attacker can still drop of one army kind, the guild units, a hero or
// a magic card. The entry keeps the last cell the table made for it, so a change shows at once.
struct KXBattleUnitCellData {
    enum Kind : int { kUnit = 0, kClan = 1, kHero = 2, kCard = 3 };

    int kind = kUnit;
    int type = 0;
    int count = 0;
    int index = 0;
    bool enabled = true;
    KXBattleUnitCell* cell = nullptr;  // retained

    // Army kinds, the guild entry (only with guild units), heroes, then the attack deck.
    static void loadDataSourceByBattleState(KXBattleState& record, std::vector<KXBattleUnitCellData>& palette);
    static void updateCell(KXBattleState* record, std::vector<KXBattleUnitCellData>& palette, int kind, int type);
    // Drops the cells the entries keep.
    static void releaseCells(std::vector<KXBattleUnitCellData>& palette);
    void updateData(KXBattleState* record);
};

// The table cell that draws one palette entry; a hero cell follows the hero's skill gauge every frame.
class KXBattleUnitCell : public engine::TableViewCell {
public:
    static constexpr float kWidth = 113.0f;
    static constexpr float kHeight = 135.0f;
    static constexpr int kSelectTag = 19044;
    static constexpr int kStatusIconTag = 471398;
    static constexpr int kFrameTag = 100;
    static constexpr int kBackTag = 101;
    static constexpr int kBlinkActionTag = 51009410;

    static KXBattleUnitCell* create(KXBattleState* record, KXBattleUnitCellData& entry);
    ~KXBattleUnitCell() override;

    void onEnter() override;
    void onExit() override;

    void selectCell(bool selected);
    void setCountLabel(int count);
    void setDisabled();
    void setupStatusIcon(const KXBattleState::UnitData& unit);
    void saveReference(KXBattleUnitCellData& entry);
    void updateIcon(KXBattleUnitCellData& entry, KXBattleState* record);
    void updateGauge(float dt);

    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getBase() const { return m_base; }
    engine::LabelBMFont* getCountLabel() const { return m_countLabel; }
    engine::ProgressTimer* getGauge() const { return m_gauge; }
    engine::Sprite* getReadySprite() const { return m_ready; }

private:
    KXBattleUnitCell(KXBattleState* record, KXBattleUnitCellData& entry);
    bool build();
    void setupBase();
    void setupUnit();
    void setupClan();
    void setupHero();
    void setupCard();
    void placeIcon(const char* image);
    void onUnitStatusChanged(engine::Ref* typeId);

    KXBattleUnitCellData* m_entry;
    KXBattleState* m_record;
    engine::Sprite* m_base = nullptr;
    engine::Sprite* m_countBack = nullptr;
    engine::Sprite* m_icon = nullptr;
    engine::LabelBMFont* m_countLabel = nullptr;
    engine::ProgressTimer* m_gauge = nullptr;
    engine::Sprite* m_ready = nullptr;
};
