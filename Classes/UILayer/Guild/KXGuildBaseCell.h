#pragma once

#include <string>

#include "core/KXApiGuild.h"
#include "engine/ui/TableView.h"

namespace engine {
class Dictionary;
class LabelTTF;
class Sprite;
}  // namespace engine

class KXNumberAtlas;

// The rows of the guild lists and rankings, built in code on 1045 x 110: a background, the score with its icon
// and, in rankings, the rank (a medal for the top three) with its change since the previous ranking. Rows are
// made bare by create() and built by one of their init operations.
class KXGuildBaseCell : public engine::TableViewCell {
public:
    enum ScoreType { kScoreTrophy = 0, kScoreEventPoint = 1, kScoreGuildEventPoint = 2 };
    // The change of a player or guild that was not in the previous ranking.
    static constexpr int kNoPreviousRank = 2147483647;
    static constexpr int kSeparatorTag = 10;

    static engine::Size cellSize() { return engine::Size(1045.0f, 110.0f); }

    bool init() override;
    virtual bool initRank();

    void updateCup(int score);
    // A rank below 1 changes nothing.
    void updateRank(int rank, int change);
    void setIsSelf(bool isSelf);
    void setScoreType(int type);

    int getScoreType() const { return m_scoreType; }
    engine::Sprite* getRankChangeIcon() const { return m_rankChangeIcon; }
    engine::LabelTTF* getRankChangeLabel() const { return m_rankChangeLabel; }
    engine::Sprite* getBackground() const { return m_background; }
    engine::Sprite* getScoreIcon() const { return m_scoreIcon; }
    KXNumberAtlas* getScoreNumber() const { return m_scoreNumber; }
    engine::LabelTTF* getRankLabel() const { return m_rankLabel; }
    engine::Sprite* getRankMedal() const { return m_rankMedal; }

protected:
    // Replaces the separator by one of that width at x (left end), keeping the row's middle.
    void setSeparator(float width, float x);

    int m_scoreType = kScoreTrophy;
    engine::Sprite* m_rankChangeIcon = nullptr;
    engine::LabelTTF* m_rankChangeLabel = nullptr;
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_scoreIcon = nullptr;
    KXNumberAtlas* m_scoreNumber = nullptr;
    engine::LabelTTF* m_rankLabel = nullptr;
    engine::Sprite* m_rankMedal = nullptr;
};

// A guild: name, flag, member count and join condition.
class KXGuildCell : public KXGuildBaseCell {
public:
    static constexpr int kActivityIconTag = 926;

    static KXGuildCell* create();

    bool initRankCell();
    bool initCell() { return init() && buildGuildRow(false); }

    using engine::Node::update;
    void update(const KXApiGuild::GuildData& guild, int activity);
    void updateWithRank(const KXApiGuild::GuildData& guild, int rank, int change);

    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::LabelTTF* getMemberCountLabel() const { return m_memberCountLabel; }
    engine::LabelTTF* getConditionLabel() const { return m_conditionLabel; }
    engine::Sprite* getFlag() const { return m_flag; }

private:
    bool buildGuildRow(bool ranking);

    engine::LabelTTF* m_nameLabel = nullptr;
    engine::LabelTTF* m_memberCountLabel = nullptr;
    engine::LabelTTF* m_conditionLabel = nullptr;
    engine::Sprite* m_flag = nullptr;
};

// A ranking row of its own kind, built by initRank().
class KXGuildRankCell : public KXGuildBaseCell {
public:
    static KXGuildRankCell* create();
};

// A player in a ranking: level, name and a second line.
class KXUserCell : public KXGuildBaseCell {
public:
    static constexpr int kFlagTag = 11;

    static KXUserCell* create();

    virtual bool initCell();

    using engine::Node::update;
    void update(const std::string& name, int level, const std::string& secondLine, int score, int rank, int change);
    // A flag id of 0 shows no flag.
    void updateWithFlag(const std::string& name, int level, const std::string& secondLine, int score, int rank,
                        int change, int flagId);

    engine::LabelTTF* getLevelLabel() const { return m_levelLabel; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::LabelTTF* getSecondLineLabel() const { return m_secondLineLabel; }

private:
    engine::LabelTTF* m_levelLabel = nullptr;
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::LabelTTF* m_secondLineLabel = nullptr;
};

// A guild member: the weekly donations and, on demand, the member's decks.
class KXUserCellInGuild : public KXUserCell {
public:
    static KXUserCellInGuild* create();

    bool initCell() override;

    void update(const std::string& name, int level, const std::string& secondLine, int score, int rank, int change,
                int donations);
    // The member dictionary holds the decks under "attackDeck" and "defenceDeck".
    void showMagicCard(bool show, const engine::Dictionary* member);

    engine::LabelTTF* getDonationLabel() const { return m_donationLabel; }
    engine::Node* getDeckNode() const { return m_deckNode; }

private:
    engine::LabelTTF* m_donationLabel = nullptr;
    engine::Node* m_deckNode = nullptr;
};
