#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace Tovin {
class HeroData;
}  // namespace Tovin
namespace engine {
class LabelTTF;
class ProgressTimer;
class Sprite;
}  // namespace engine

// A caption with its value: a plain value stands in "addLabel"; a two-part value puts its first part in
// "valueLabel", directly left of "addLabel".
class HeroValueNode : public engine::Node, public engine::LayoutMemberAssigner {
public:
    static constexpr int kSeparatorTag = 926;

    static HeroValueNode* create() { return engine::createWithInit<HeroValueNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // A row keeps a single separator however often its caption changes.
    void setTagString(const std::string& text, bool withLine);
    void setFontSize(float size);
    void _showLabel(bool showAdd, bool showValue);
    void setStringValue(const std::string& text);
    void setValue(int value);
    void setValue(float value);
    void setPlusValue(int value, int plus);
    void setSeparatedValue(int value, int limit);

    engine::LabelTTF* getTagLabel() const { return m_tagLabel; }
    engine::LabelTTF* getValueLabel() const { return m_valueLabel; }
    engine::LabelTTF* getAddLabel() const { return m_addLabel; }
    engine::LabelTTF* getSemiColon() const { return m_semiColon; }

private:
    void setAddText(const std::string& text);

    engine::LabelTTF* m_tagLabel = nullptr;
    engine::LabelTTF* m_valueLabel = nullptr;
    engine::LabelTTF* m_addLabel = nullptr;
    engine::LabelTTF* m_semiColon = nullptr;
};

// A value row over three gauges: the base value, the base with its bonus, and the total with an increase.
class HeroValueGageNode : public engine::Node,
                          public engine::LayoutMemberAssigner,
                          public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kAbsent = -1;
    static constexpr float kIncreaseSeconds = 0.3f;

    static HeroValueGageNode* create() { return engine::createWithInit<HeroValueGageNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // kAbsent marks a base or an increase the row does not have; a maximum of 0 or less shows empty gauges.
    void setGageValue(int base, int bonus, int increase, float max);

    HeroValueNode* getValueNode() const { return m_valueNode; }
    // 1 base, 2 base and bonus, 3 the total.
    engine::ProgressTimer* getGauge(int index) const;

private:
    HeroValueNode* m_valueNode = nullptr;
    engine::Sprite* m_gageBase = nullptr;
    engine::ProgressTimer* m_gauge1 = nullptr;
    engine::ProgressTimer* m_gauge2 = nullptr;
    engine::ProgressTimer* m_gauge3 = nullptr;
};

// One text line of differently coloured pieces.
class CustomLabelCreator {
public:
    CustomLabelCreator& pushItem(const std::string& text, const engine::Color3B& colour);
    CustomLabelCreator& pushItem(int number, const engine::Color3B& colour);
    // The pieces side by side from x = 0, each anchored at its bottom left; the node is as wide as the line and
    // has no height.
    engine::Node* createLabel(float fontSize) const;

    const std::vector<std::pair<std::string, engine::Color3B>>& getItems() const { return m_items; }

private:
    std::vector<std::pair<std::string, engine::Color3B>> m_items;
};

// A page of the hero status view. The view sets the advanced form before the data.
class HeroStatusBaseNode : public engine::Node {
public:
    virtual void setData(const Tovin::HeroData* /*hero*/) {}
    virtual void setIsAdvanced(bool advanced, int value) {
        m_isAdvanced = advanced;
        m_advancedValue = value;
    }
    bool isAdvanced() const { return m_isAdvanced; }
    int getAdvancedValue() const { return m_advancedValue; }

protected:
    bool m_isAdvanced = false;
    int m_advancedValue = 0;
};

// The hero's values; advanced, the preview of the grade the hero has reached.
class HeroStatusNode : public HeroStatusBaseNode,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutNodeLoadedListener {
public:
    static HeroStatusNode* create() { return engine::createWithInit<HeroStatusNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void setData(const Tovin::HeroData* hero) override;

    HeroValueNode* getRow(const std::string& name) const;
    HeroValueGageNode* getGauge(const std::string& name) const;

private:
    void setCaptions(bool healer);

    HeroValueNode* m_lvLabel = nullptr;
    HeroValueGageNode* m_hpGage = nullptr;
    HeroValueGageNode* m_atkGage = nullptr;
    HeroValueGageNode* m_moveSpeedGage = nullptr;
    HeroValueNode* m_atkSpeedLabel = nullptr;
    HeroValueNode* m_attackRangeLabel = nullptr;
    HeroValueNode* m_searchRagneLabel = nullptr;
    HeroValueNode* m_atkTypeLabel = nullptr;
    HeroValueNode* m_atkTargetLabel = nullptr;
    HeroValueNode* m_favoriteTargetLabel = nullptr;
    HeroValueNode* m_moveTypeLabel = nullptr;
};

// The hero camp's bonuses; advanced, the preview and the price of the camp's next grade.
class HeroCampStatusNode : public HeroStatusBaseNode,
                           public engine::LayoutMemberAssigner,
                           public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kCostLimit = 99999999;

    static HeroCampStatusNode* create() { return engine::createWithInit<HeroCampStatusNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void setData(const Tovin::HeroData* hero) override;

    HeroValueNode* getLvLabel() const { return m_lvLabel; }
    HeroValueNode* getHealSpeedLabel() const { return m_healSpeedLabel; }
    HeroValueGageNode* getGauge(const std::string& name) const;
    engine::Node* getNormalNode() const { return m_normalNode; }
    engine::Node* getUpgradeNode() const { return m_upgradeNode; }
    engine::Sprite* getUpgradeBack() const { return m_upgradeBack; }
    // The row of cost i (0 to 2): the parent of its resource icon.
    engine::Node* getCostRow(int i) const;
    engine::LabelTTF* getCost(int i) const { return m_costs[i]; }

private:
    void setCaptions(bool healer);
    void showCostRows(bool shown, const float (&heights)[3]);

    HeroValueNode* m_lvLabel = nullptr;
    HeroValueGageNode* m_hpBonusLabel = nullptr;
    HeroValueGageNode* m_atkBonusLabel = nullptr;
    HeroValueGageNode* m_moveSpeedLabel = nullptr;
    HeroValueNode* m_healSpeedLabel = nullptr;
    engine::Node* m_normalNode = nullptr;
    engine::Sprite* m_sprites[3] = {nullptr, nullptr, nullptr};
    engine::LabelTTF* m_costs[3] = {nullptr, nullptr, nullptr};
    engine::Node* m_upgradeNode = nullptr;
    engine::Sprite* m_upgradeBack = nullptr;
};

// The hero's skill.
class HeroSkillStatusNode : public HeroStatusBaseNode,
                            public engine::LayoutMemberAssigner,
                            public engine::LayoutNodeLoadedListener {
public:
    static HeroSkillStatusNode* create() { return engine::createWithInit<HeroSkillStatusNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void setData(const Tovin::HeroData* hero) override;

    HeroValueNode* getRow(const std::string& name) const;
    engine::LabelTTF* getSkillInfo() const { return m_skillInfo; }

    // The skill's effect at the level: the base value, grown towards the maximum for skills that grow.
    static int effectValue(const Tovin::HeroData& hero);

private:
    HeroValueNode* m_nameLabel = nullptr;
    HeroValueNode* m_lvLabel = nullptr;
    HeroValueNode* m_typeLabel = nullptr;
    HeroValueNode* m_atkValueLabel = nullptr;
    HeroValueNode* m_delayLabel = nullptr;
    HeroValueNode* m_atkRangeLabel = nullptr;
    engine::LabelTTF* m_skillInfo = nullptr;
};

KX_LAYOUT_LOADER(HeroValueNodeLoader, HeroValueNode, engine::NodeLoader)
KX_LAYOUT_LOADER(HeroValueGageNodeLoader, HeroValueGageNode, engine::NodeLoader)
KX_LAYOUT_LOADER(HeroStatusNodeLoader, HeroStatusNode, engine::NodeLoader)
KX_LAYOUT_LOADER(HeroCampStatusNodeLoader, HeroCampStatusNode, engine::NodeLoader)
KX_LAYOUT_LOADER(HeroSkillStatusNodeLoader, HeroSkillStatusNode, engine::NodeLoader)
