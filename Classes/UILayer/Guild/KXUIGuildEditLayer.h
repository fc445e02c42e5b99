#pragma once

#include "core/KXApi.h"
#include "core/KXApiGuild.h"
#include "shell/KXTabView.h"

class KXEditBox;
class KXNetwork;
class KXSelectBox;
namespace engine {
class Sprite;
}

// The own guild's settings: flag, required trophies, who may join and the description. The name is fixed once the
// guild exists; the creation form derives this one and takes the name too.
class KXUIGuildEditLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -120;
    static constexpr int kSaveTag = 1;
    static constexpr int kFlagButtonTag = 2;
    static constexpr int kCupMax = 3000;
    static constexpr int kCupStep = 100;

    static KXUIGuildEditLayer* create();

    KXUIGuildEditLayer() : KXUITab(kTouchPriority) {}

    bool init() override;
    void onEnter() override;

    virtual void buildInterface();
    virtual void createButton();
    // The node that shows or takes the name.
    virtual engine::Node* getNameNode();
    virtual void pushButton(engine::Ref* item);
    void enableLayer() override;
    void disableLayer() override;

    void editFlag(engine::Ref* item);
    void flagEditEnd(engine::Node* picker);
    void receiveSResponseForCreateGuild(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForEditGuild(KXNetwork* network, KXApi::ResponseData* response);

    KXEditBox* getDescriptionBox() const { return m_descriptionBox; }
    KXSelectBox* getConditionBox() const { return m_conditionBox; }
    KXSelectBox* getCupBox() const { return m_cupBox; }
    int getIconId() const { return m_iconId; }
    engine::Sprite* getFlagSprite() const { return m_flagSprite; }

protected:
    // The player's guild, or the settings of a new one.
    static KXApiGuild::GuildData startingRecord();
    // The settings as the form shows them, on the record given.
    KXApiGuild::GuildData formRecord(KXApiGuild::GuildData record) const;
    // A save button on the default menu where both forms have it, calling pushButton.
    engine::MenuItemSprite* createSaveButton(const char* caption);
    // Shows why an answer failed, keeping the form and what it holds; false for an answer that is a guild record.
    static bool showSaveFailure(KXApi::ResponseData* response, const KXApiGuild::GuildData& answered);
    // The saved guild as the player's, and the screens that show it brought up to date.
    static void takeSavedGuild(const KXApiGuild::GuildData& guild);

    KXEditBox* m_descriptionBox = nullptr;
    KXSelectBox* m_conditionBox = nullptr;
    KXSelectBox* m_cupBox = nullptr;
    int m_iconId = 1;
    engine::Sprite* m_flagSprite = nullptr;
    engine::Node* m_nameLabel = nullptr;
};
