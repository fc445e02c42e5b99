#pragma once

#include <string>

#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "engine/ui/TableView.h"

namespace engine {
class LabelTTF;
class MenuItem;
class Sprite;
}  // namespace engine

// A row of the guild board: the author's header (name, level, role, age) over contents made anew for each entry:
// the chat line, a unit request's gauge with its Donate button, a member notice, or a raid help call with its boss
// and its help or attack button.
class KXGuildForumCell : public engine::TableViewCell {
public:
    static constexpr float kWidth = 758.0f;
    static constexpr float kHeight = KXUIGuildForumLayer::kRowHeight;
    static constexpr int kContentsTag = 20;
    static constexpr int kButtonMenuTag = 21;

    static KXGuildForumCell* create() { return engine::createWithInit<KXGuildForumCell>(); }

    bool init() override;
    // The entry of the given row; the buttons call the forum, tagged with the row.
    void update(const KXUIGuildForumLayer::ChatItem& item, unsigned int row, KXUIGuildForumLayer* forum);

    engine::LabelTTF* getAuthorLabel() const { return m_authorLabel; }
    engine::LabelTTF* getLevelLabel() const { return m_levelLabel; }
    engine::LabelTTF* getAgeLabel() const { return m_ageLabel; }
    engine::Sprite* getBubble() const { return m_bubble; }
    engine::Node* getContents() const { return m_contents; }
    // The row's Donate, help or attack button; null when the row has none.
    engine::MenuItem* getButton() const { return m_button; }
    // The thanks of a request the player gives nothing more to, or a member notice; else null.
    engine::LabelTTF* getNoticeLabel() const { return m_noticeLabel; }

private:
    void addChatLine(const KXUIGuildForumLayer::ChatItem& item);
    void addUnitRequest(const KXUIGuildForumLayer::ChatItem& item, bool own, KXUIGuildForumLayer* forum);
    void addRaidCall(const KXUIGuildForumLayer::ChatItem& item, bool own, KXUIGuildForumLayer* forum);
    void addNotice(int typeId);
    void addButton(const char* image, const std::string& caption, int priority, engine::Ref* target,
                   engine::SEL_MenuHandler selector);

    engine::Sprite* m_bubble = nullptr;
    engine::LabelTTF* m_authorLabel = nullptr;
    engine::LabelTTF* m_levelLabel = nullptr;
    engine::LabelTTF* m_roleLabel = nullptr;
    engine::LabelTTF* m_ageLabel = nullptr;
    engine::Node* m_contents = nullptr;
    engine::MenuItem* m_button = nullptr;
    engine::LabelTTF* m_noticeLabel = nullptr;
};
