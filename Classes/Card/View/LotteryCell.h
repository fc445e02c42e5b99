#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class Node;
}  // namespace engine

class CardView;
class ParamaterNode;

// One card the lottery campaign promotes: its picture with the event bonus, its name, effect and level-1 effect.
class LotteryCell : public engine::TableViewCell, public engine::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutName = "LotteryCell";

    // The reader makes it without running its initialisation.
    static LotteryCell* create() { return kxCreateWithoutInit<LotteryCell>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // Only the card type decides what shows; the campaign's rate, new mark and blink phase are carried for the
    // layout.
    void update(int cardTypeId, bool premium, int rate, bool isNew, float phase);

    CardView* getCardView() const { return m_cardView; }
    engine::LabelTTF* getLotteryLabel() const { return m_lotteryLabel; }
    ParamaterNode* getParamNode1() const { return m_paramNode1; }
    ParamaterNode* getParamNode2() const { return m_paramNode2; }

private:
    engine::LabelTTF* m_lotteryLabel = nullptr;
    CardView* m_cardView = nullptr;
    engine::LabelTTF* m_effectDescLabel = nullptr;
    engine::LabelTTF* m_effectNameLabel = nullptr;
    engine::Node* m_paramTag = nullptr;
    engine::Node* m_eventRate = nullptr;
    engine::Node* m_newLabel = nullptr;
    ParamaterNode* m_paramNode2 = nullptr;
    ParamaterNode* m_paramNode1 = nullptr;
};

KX_LAYOUT_LOADER(LotteryCellLoader, LotteryCell, engine::NodeLoader)
