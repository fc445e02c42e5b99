/*
 * Drives three panels on a running root scene: account migration, language switch and hint
 * browser. A test presses menu items by tag, advances the director's clock where the result needs
 * time, then reads back host calls, popups, saved settings and label texts. Account results arrive
 * as events sent through the fake host, while the connecting layer stands on the root scene. Title
 * scenes are counted by the environment's hook and not built, so a restart shows as a number.
 */
#include <gtest/gtest.h>

#include <string>

#include "OptionsTest.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "shell/KXAccountMigrationLayer.h"
#include "shell/KXLocalizeSwitchLayer.h"
#include "shell/KXUIHintLayer.h"
#include "support/EngineTest.h"

namespace {

using optionstest::press;

// The base class is built first, then m_env, then the constructor body runs. The texts, virtual
// images and host are therefore ready before the root scene is created.
class PanelsTest : public testsupport::EngineTest {
protected:
    PanelsTest() {
        m_scene = KXRootScene::create();
        runScene(m_scene);
    }
    // The destructor body runs before m_env is destroyed, so the network goes while the host and
    // core environment still stand.
    ~PanelsTest() override { KXNetwork::purgeSharedNetwork(); }

    // Makes the host answer true to both calls, which lets an exchange start and wait for its
    // result event. Without these answers the panel reports kNotStarted, as
    // AHostThatDoesNotStartReportsItsCode expects.
    void hostStartsExchanges() {
        for (const char* method : {"linkAccount", "migrateAccount"}) {
            m_env.registry().answer({fakejni::kEmberfallClass, method, "(Ljava/lang/String;Ljava/lang/String;)Z"},
                                    true);
        }
    }
    std::size_t hostCalls(const char* method) { return m_env.registry().callsTo(method).size(); }

    optionstest::ScreenEnvironment m_env;
    KXRootScene* m_scene = nullptr;
};

TEST_F(PanelsTest, ExportRunsOnceWhileRunningAndImportReplacesTheRunningExchange) {
    hostStartsExchanges();
    KXAccountMigrationLayer* layer = KXAccountMigrationLayer::create();
    m_scene->addChild(layer);
    EXPECT_EQ(m_scene->getLifecycleListener(), layer);
    press(layer, KXAccountMigrationLayer::kExportTag);
    EXPECT_NE(m_scene->getChildByTag(KXRootScene::kConnectingLayerTag), nullptr);
    director()->advanceSeconds(0.2);
    // The first export has had no result event yet, so this second press must be ignored: the
    // count below stays at 1.
    press(layer, KXAccountMigrationLayer::kExportTag);
    director()->advanceSeconds(0.2);
    EXPECT_EQ(hostCalls("linkAccount"), 1u);
    // The second host argument is the UUID from the save data.
    EXPECT_EQ(m_env.registry().callsTo("linkAccount")[0].arguments.at(1),
              fakejni::HostValue(KXSaveData::sharedData()->getUUID()));

    // The export is still unanswered here, yet import is accepted: it takes the running exchange's
    // place instead of being dropped like the second export.
    press(layer, KXAccountMigrationLayer::kImportTag);
    director()->advanceSeconds(0.2);
    EXPECT_EQ(hostCalls("migrateAccount"), 1u);
    ASSERT_NE(KXAccountExchange::inProgress(), nullptr);
    EXPECT_TRUE(m_env.events().migrateAccountResult(KXAccountMigrationLayer::kNoAccount));
    director()->advanceSeconds(0.2);
    const auto popups = optionstest::popupsIn(layer);
    ASSERT_EQ(popups.size(), 1u) << "only the import, started last, hears the host";
    EXPECT_EQ(optionstest::textOf(popups[0]), optionstest::text("UI_ACCOUNT_MIG_NO_ACCOUNT"));
    // Taking the layer off the scene must also clear the scene's lifecycle listener, or the scene
    // would keep pointing at a layer that may be gone.
    layer->removeFromParent();
    EXPECT_EQ(m_scene->getLifecycleListener(), nullptr);
}

struct MigrationCase {
    const char* name;
    // Chooses both the button pressed and the host event that answers it.
    bool import;
    int code;
    // Null means the code has no text of its own, so the unknown-error text with the number put in
    // is expected.
    const char* textKey;
    // True where OK leads to the title scene; the user ID and gems are then expected to be cleared
    // too.
    bool restarts;
};

class MigrationResultTest : public PanelsTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(MigrationResultTest, TheResultCodeChoosesTheTextAndWhatOKDoes) {
    const MigrationCase& c = GetParam();
    hostStartsExchanges();
    // Both values start out non-empty, so the checks below can tell a restart, which clears them,
    // from a plain close, which must leave them alone.
    KXNetwork::sharedNetrork()->setUserID("old-user");
    KXUserStatus::sharedStatus()->setGem(50);
    KXAccountMigrationLayer* layer = KXAccountMigrationLayer::create();
    // OK takes the layer off its parent in the cases without a restart, and getParent() is read
    // afterwards, so the test holds its own reference.
    layer->retain();
    m_scene->addChild(layer);
    press(layer, c.import ? KXAccountMigrationLayer::kImportTag : KXAccountMigrationLayer::kExportTag);
    director()->advanceSeconds(0.2);
    EXPECT_TRUE(c.import ? m_env.events().migrateAccountResult(c.code) : m_env.events().linkAccountResult(c.code));
    // The exchange ends as soon as the event is delivered, ahead of the popup, so the two are
    // checked on either side of the clock advance.
    EXPECT_FALSE(layer->isExchangeRunning());
    EXPECT_TRUE(optionstest::popupsIn(layer).empty()) << "the result shows 0.1 s later";
    director()->advanceSeconds(0.2);
    EXPECT_EQ(m_scene->getChildByTag(KXRootScene::kConnectingLayerTag), nullptr);
    const auto popups = optionstest::popupsIn(layer);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getTitle()->getString(), optionstest::text("UI_ACCOUNT_MIG_TITLE"));
    // ExportOther, for example, has code 10003 and no key, so it expects the unknown-error text
    // carrying 10003.
    const std::string expected =
        c.textKey ? optionstest::text(c.textKey)
                  : KXLocalizedString::replaceWithNumber(optionstest::text("UI_ACCOUNT_MIG_UNKNOWN_ERROR"), c.code);
    EXPECT_EQ(optionstest::textOf(popups[0]), expected);
    // The ID is already dropped when the popup appears, before OK is pressed; the gems are checked
    // only after OK.
    EXPECT_EQ(KXNetwork::sharedNetrork()->getUserID().empty(), c.restarts) << "a good import drops the old user";

    press(popups[0], KXMessageLayer::kOKTag);
    EXPECT_EQ(m_env.titleScenes, c.restarts ? 1 : 0);
    EXPECT_EQ(KXUserStatus::sharedStatus()->getGem() == 0, c.restarts) << "the camp records go with a restart";
    EXPECT_EQ(layer->getParent() == nullptr, !c.restarts) << "OK quits the layer unless the game restarts";
    layer->release();
}

// The same number means different things by direction: 10003 is an unknown error for export but
// "no account" for import, and 10001 is "not authenticated" for export but unknown for import.
INSTANTIATE_TEST_SUITE_P(
    Codes, MigrationResultTest,
    ::testing::Values(MigrationCase{"ExportSuccess", false, -1, "UI_ACCOUNT_MIG_SUCCESS_LINK", false},
                      MigrationCase{"ExportNotAuthenticated", false, 10001, "UI_ACCOUNT_MIG_NOT_AUTHENTICATION", false},
                      MigrationCase{"ExportOther", false, 10003, nullptr, false},
                      MigrationCase{"ImportSuccess", true, -1, "UI_ACCOUNT_MIG_SUCCESS", true},
                      MigrationCase{"ImportNoAccount", true, 10003, "UI_ACCOUNT_MIG_NO_ACCOUNT", false},
                      MigrationCase{"ImportOther", true, 10001, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// hostStartsExchanges() is left out on purpose, so the export ends without any result event from
// the host.
TEST_F(PanelsTest, AHostThatDoesNotStartReportsItsCode) {
    KXAccountMigrationLayer* layer = KXAccountMigrationLayer::create();
    m_scene->addChild(layer);
    press(layer, KXAccountMigrationLayer::kExportTag);
    director()->advanceSeconds(0.3);
    const auto popups = optionstest::popupsIn(layer);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(optionstest::textOf(popups[0]),
              KXLocalizedString::replaceWithNumber(optionstest::text("UI_ACCOUNT_MIG_UNKNOWN_ERROR"),
                                                   KXAccountExchange::kNotStarted));
}

TEST_F(PanelsTest, EachLanguageButtonStoresItsLanguageAndShowsANewTitle) {
    struct Choice {
        int tag;
        int languageId;
        const char* language;
    };
    // Button tags run from 1 to 4, while the stored language IDs follow their own numbering, so
    // tag 2 stores 9 for "ja".
    const Choice choices[] = {{1, 0, "en"}, {2, 9, "ja"}, {3, 8, "ko"}, {4, 1, "zh"}};
    KXLocalizeSwitchLayer* layer = KXLocalizeSwitchLayer::create();
    m_scene->addChild(layer);
    int titles = 0;
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.language);
        press(layer, choice.tag);
        EXPECT_EQ(KXSaveData::sharedData()->getLanguageType(), choice.languageId);
        EXPECT_EQ(KXLocalizedString::getCurrentLanguageForAnalysis(), choice.language);
        // The count is compared after each press, so a button that asks for no title, or for two,
        // fails at its own language.
        EXPECT_EQ(m_env.titleScenes, ++titles);
    }
    EXPECT_EQ(layer->getMenuItemByTag(3)->getPosition(), engine::Point(860, 430));
}

// The packaged texts hold top categories 1 to 3 and no 4.
TEST_F(PanelsTest, TheHintBrowserListsTheCategoriesTheTextsHold) {
    KXUIHintLayer* layer = KXUIHintLayer::create();
    m_scene->addChild(layer);
    ASSERT_EQ(layer->getTopCategoryCount(), 3);
    EXPECT_EQ(layer->getMiddleCategoryCount(), 3);
    EXPECT_EQ(layer->getSelectedTop()->getTag(), 1);
    EXPECT_EQ(layer->getSelectedTop()->getColor(), (engine::Color3B{0, 0, 255}));
    EXPECT_EQ(layer->getSelectedMiddle()->getTag(), KXUIHintLayer::kMiddleTagBase);
    // Middle items are tagged from kMiddleTagBase upwards, so the third of three has offset 2.
    EXPECT_EQ(layer->getMenuItemByTag(KXUIHintLayer::kMiddleTagBase + 2)->getPosition(), engine::Point(220, 330));

    // Reads the frame's children anew on each call, since a selection changes them. The cast is
    // unchecked, so the frame must hold labels alone.
    auto descriptions = [&] {
        std::vector<std::string> texts;
        for (engine::Node* child : layer->getDescriptionFrame()->getChildren()) {
            texts.push_back(static_cast<engine::LabelTTF*>(child)->getString());
        }
        return texts;
    };
    // The first label joins the top and middle titles with a slash, and the second holds the
    // content.
    EXPECT_EQ(descriptions(),
              (std::vector<std::string>{optionstest::text("UI_HINT_1") + "/" + optionstest::text("UI_HINT_1_1_TITLE"),
                                        optionstest::text("UI_HINT_1_1_CONTENT")}));

    // Category 2 has two middle entries against three before, so the item at offset 2 has to
    // disappear with the switch.
    press(layer, 2);
    EXPECT_EQ(layer->getMiddleCategoryCount(), 2);
    EXPECT_EQ(layer->getMenuItemByTag(KXUIHintLayer::kMiddleTagBase + 2), nullptr) << "the old third item went";
    EXPECT_EQ(layer->getMenuItemByTag(1)->getColor(), engine::Color3B::BLACK);
    // Tags count from 0 but text keys from 1: offset 1 under top category 2 shows UI_HINT_2_2.
    press(layer, KXUIHintLayer::kMiddleTagBase + 1);
    EXPECT_EQ(descriptions(),
              (std::vector<std::string>{optionstest::text("UI_HINT_2") + "/" + optionstest::text("UI_HINT_2_2_TITLE"),
                                        optionstest::text("UI_HINT_2_2_CONTENT")}));
    EXPECT_EQ(layer->getMenuItemByTag(KXUIHintLayer::kMiddleTagBase)->getColor(), engine::Color3B::BLACK);
}

}  // namespace
