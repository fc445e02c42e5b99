#pragma once

#include <string>

#include "engine/ui/TableView.h"

namespace engine {
class Dictionary;
class LabelTTF;
class Sprite;
}  // namespace engine

// A friend of a social friend list, built in code on 1043 x 105: picture, level, name, trophies and guild.
class KXSocialCell : public engine::TableViewCell {
public:
    static engine::Size cellSize() { return engine::Size(1043.0f, 105.0f); }

    static KXSocialCell* create() { return engine::createWithInit<KXSocialCell>(); }
    bool init() override;

    // From the user's dictionary ("level", "userName", "cup", "guildName", "guildRole", "guildIconId"); the
    // picture becomes the image, unscaled.
    using engine::Node::update;
    void update(const engine::Dictionary* user, const std::string& image);
    // A downloaded profile picture: same node, place and scale, new picture.
    void updateImage(const std::string& name);

    engine::LabelTTF* getLevelLabel() const { return m_levelLabel; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::LabelTTF* getGuildNameLabel() const { return m_guildNameLabel; }
    engine::LabelTTF* getGuildRoleLabel() const { return m_guildRoleLabel; }
    engine::LabelTTF* getTrophyLabel() const { return m_trophyLabel; }
    engine::Sprite* getFlag() const { return m_flag; }
    engine::Sprite* getPicture() const { return m_picture; }
    engine::Sprite* getInformationIcon() const { return m_informationIcon; }

private:
    engine::LabelTTF* m_levelLabel = nullptr;
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::LabelTTF* m_guildNameLabel = nullptr;
    engine::LabelTTF* m_guildRoleLabel = nullptr;
    engine::LabelTTF* m_trophyLabel = nullptr;
    engine::Sprite* m_flag = nullptr;
    engine::Sprite* m_picture = nullptr;
    engine::Sprite* m_informationIcon = nullptr;
};
