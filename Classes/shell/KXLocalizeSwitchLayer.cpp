/*
 * Builds the language picker and applies the choice made in it. init() walks a fixed table, makes
 * one captioned button per entry and hangs a pointer to the entry's language id on it;
 * onLanguage() reads that id back, so one handler serves the whole table. The id is stored first,
 * then the texts are rebuilt, and only then is the title asked for.
 */
#include "shell/KXLocalizeSwitchLayer.h"

#include "core/KXLocalizedString.h"
#include "core/KXNetworkScreens.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXUtil.h"

namespace {

struct LanguageChoice {
    int languageId;
    const char* image;
    const char* labelKey;
    engine::Point position;
};

// The ids are the values that get stored, not positions in this table: the second row has id 9.
// Reordering rows changes only the tags, which run from 1 to 4.
const LanguageChoice kChoices[KXLocalizeSwitchLayer::kLanguageCount] = {
    {0, "icon_en.png", "UI_LANG_EN", {420.0f, 430.0f}},
    {9, "icon_ja.png", "UI_LANG_JA", {420.0f, 230.0f}},
    {8, "icon_ko.png", "UI_LANG_KO", {860.0f, 430.0f}},
    {1, "icon_ch.png", "UI_LANG_CH", {860.0f, 230.0f}},
};

constexpr int kSpriteSheetGroup = 4;
constexpr float kLabelRise = 96.0f;

}  // namespace

KXLocalizeSwitchLayer* KXLocalizeSwitchLayer::create() {
    return engine::createWithInit<KXLocalizeSwitchLayer>();
}

KXLocalizeSwitchLayer::KXLocalizeSwitchLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool KXLocalizeSwitchLayer::init() {
    if (!KXUILayer::init()) return false;
    KXTextureCache::loadCache(kSpriteSheetGroup);
    engine::Sprite* base = KXUtil::sprite("info_base.png");
    base->setPosition(engine::Point(640.0f, 360.0f));
    addChild(base);
    setTitleLabel(KXLocalizedString::get("UI_SETTINGS_LABEL_LANGUAGE").c_str(), engine::Point(640.0f, 660.0f), 42.0f);
    for (int i = 0; i < kLanguageCount; ++i) {
        const LanguageChoice& choice = kChoices[i];
        engine::MenuItemSprite* button =
            KXUtil::menuItemImage(choice.image, this, menu_selector(KXLocalizeSwitchLayer::onLanguage));
        engine::LabelTTF* label = KXUtil::createLabel(KXLocalizedString::get(choice.labelKey), 30.0f);
        const engine::Size size = button->getContentSize();
        label->setPosition(engine::Point(size.width / 2.0f, size.height / 2.0f + kLabelRise));
        button->addChild(label, 1, kButtonLabelTag);
        button->setPosition(choice.position);
        // The pointer goes into the file-level table, which outlives the buttons, so nothing has
        // to be freed. The const is cast away only to fit setUserData(); onLanguage() reads the id
        // as const again.
        button->setUserData(const_cast<int*>(&choice.languageId));
        addItemToDefaultMenu(button, i + 1);
    }
    return true;
}

void KXLocalizeSwitchLayer::onLanguage(engine::Ref* sender) {
    const auto* button = static_cast<engine::Node*>(sender);
    const int languageId = *static_cast<const int*>(button->getUserData());
    KXSaveData::sharedData()->setLanguageType(languageId);
    KXLocalizedString::onChangeLocale();
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    // The hook may be empty; the language is then switched without leaving this layer.
    if (screens.replaceWithTitleScene) screens.replaceWithTitleScene();
}
