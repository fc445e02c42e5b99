#pragma once

#include "UILayer/Guild/KXUIGuildEditLayer.h"

// Founding a guild: the settings of the edit form and its name, for "GuildCost" coins taken once the server has
// made the guild. Without a repaired fortress the form only says so.
class KXUIGuildCreateLayer : public KXUIGuildEditLayer {
public:
    static constexpr int kPriceTag = 3;

    static KXUIGuildCreateLayer* create();

    void buildInterface() override;
    void createButton() override;
    engine::Node* getNameNode() override;
    void pushButton(engine::Ref* item) override;

    KXEditBox* getNameBox() const { return m_nameBox; }

private:
    KXEditBox* m_nameBox = nullptr;
};
