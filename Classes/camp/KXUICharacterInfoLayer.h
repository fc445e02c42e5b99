#pragma once

#include "camp/KXBuildingStatus.h"
#include "core/KXApi.h"
#include "core/KXGameParameter.h"
#include "shell/KXUILayer.h"

class KXLab;
class KXNetwork;

// One unit type at the player's researched grade: picture, description, a table of its properties and three
// bars measured against its highest grade.
class KXUICharacterInfoLayer : public KXUILayer {
public:
    static constexpr int kPriority = -120;
    static constexpr int kDescriptionTag = 10;
    static constexpr int kHideUnitType = 13;
    static constexpr int kBuffUnitType = 11;

    static KXUICharacterInfoLayer* create(int type);

    const KXGameParameter::CharacterData* getCharacterData(int grade) const;
    const KXGameParameter::CharacterData* getCharacterDataMAX() const;
    void removeDescription();

    virtual void buildInterFace();
    virtual KXBuildingStatus prepareStatusBarData(bool next);
    virtual void createStatusBar();

    void enableLayer() override { KXUILayer::enableLayer(); }
    void disableLayer() override { KXUILayer::disableLayer(); }
    void quitLayer() override;
    void returnLayer() override;

    int getType() const { return m_type; }
    // The researched grade, 1 for a unit never researched.
    int getShownGrade() const;
    engine::Node* getPropertyTable() const { return m_table; }

protected:
    explicit KXUICharacterInfoLayer(int type) : KXUILayer(kPriority, kDefaultMenuZOrder), m_type(type) {}
    bool init() override;
    void addBars(bool next);

    int m_type;
    engine::Node* m_table = nullptr;
};

// The research of a unit's next grade at the laboratory: its cost, its time and the button that starts it.
class KXUICharaGradeUpLayer : public KXUICharacterInfoLayer {
public:
    static constexpr int kResearchButtonTag = 1;

    static KXUICharaGradeUpLayer* create(int type, KXLab* lab);
    ~KXUICharaGradeUpLayer() override;

    void buildInterFace() override;
    void createStatusBar() override;
    void pushUpGrade(engine::Ref* sender);
    void startResearch();
    void buyResourceUsingGemAndResearch(engine::Ref* sender);
    void receiveSResponseForResearchUsingGem(KXNetwork* client, KXApi::ResponseData* response);

private:
    KXUICharaGradeUpLayer(int type, KXLab* lab);

    KXLab* m_lab;  // retained
    int m_requestSequence = 0;
};
