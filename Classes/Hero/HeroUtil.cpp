/*
 * Answers static questions about heroes: which picture to show, how much experience a level needs,
 * how many points a duplicate gives, what a lottery draw costs and how two messages read. The
 * figures come from the shared KXGameParameter, while the eleven-draw offer comes from
 * HeroDataManager. Picture names are cut by imageName before they are looked up, and the frame
 * getters then go through frameOf. Prices flow from getLotteryCost into checkLotteryCost, which
 * has KXUserStatus compare them with the player's resources.
 */
#include "Hero/HeroUtil.h"

#include <string>

#include "Hero/HeroData.h"
#include "Hero/HeroDataManager.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroData.h"
#include "core/KXLocalizedString.h"
#include "core/KXOS.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

namespace Tovin {

namespace {

constexpr std::size_t kImageNameLimit = 31;
constexpr int kNormalLottery = 246;
constexpr int kPremiumLottery = 247;
constexpr int kElevenLottery = 248;
constexpr int kTutorialLottery = 251;
constexpr const char* kMessageFrame = "message_base.png";

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

// The frame comes from a sprite made just for the lookup. The result is null when no sprite is
// made, so callers have to test it even for a known hero.
engine::SpriteFrame* frameOf(const std::string& name) {
    engine::Sprite* sprite = KXUtil::sprite(HeroUtil::imageName(name));
    return sprite ? sprite->displayFrame() : nullptr;
}

engine::SpriteFrame* emptyFrame() {
    engine::Sprite* sprite = engine::Sprite::create();
    return sprite ? sprite->displayFrame() : nullptr;
}

// Rarities share their pictures two by two: 1 and 2 show 1, 3 and 4 show 3, 5 and 6 show 5.
int oddRarity(int rarity) {
    // For example, 4 gives 3, while 7 is odd and stays 7.
    return rarity % 2 == 0 ? rarity - 1 : rarity;
}

std::string heroName(const HeroData* hero) {
    return hero ? KXLocalizedString::getHeroNameByID(hero->typeId) : std::string();
}

KXMessageLayer* message(const std::string& title, const std::string& text) {
    return KXMessageLayer::create(title.c_str(), text.c_str(), kMessageFrame);
}

}  // namespace

std::string HeroUtil::imageName(const std::string& name) {
    return KXLocalizedString::truncatedText(name, kImageNameLimit);
}

int HeroUtil::requiredXpForLv(int rarity, int level) {
    return master()->getHeroRequiredXp(rarity, level);
}

engine::SpriteFrame* HeroUtil::heroSpriteFrame(int typeId, const engine::Rect&) {
    const KXHeroData* hero = master()->getHeroData(typeId);
    // The prefix and the extension take 8 of the 31 bytes imageName allows, so a Name of up to 23
    // bytes passes whole; a longer one costs the extension its end.
    return hero ? frameOf("FS_" + hero->Name + ".webp") : emptyFrame();
}

engine::SpriteFrame* HeroUtil::heroRectangle(int typeId) {
    const KXHeroData* hero = master()->getHeroData(typeId);
    return hero ? frameOf(KXStringBuffer<48>("unit_cell_%d.png", hero->TypeId).c_str()) : emptyFrame();
}

engine::SpriteFrame* HeroUtil::heroIcon(int typeId) {
    const KXHeroData* hero = master()->getHeroData(typeId);
    return hero ? frameOf(KXStringBuffer<48>("unit_icon_%d.png", hero->TypeId).c_str()) : emptyFrame();
}

engine::SpriteFrame* HeroUtil::heroListFrame(int rarity) {
    return frameOf(KXStringBuffer<48>("hero_frame_%d.png", oddRarity(rarity)).c_str());
}

engine::SpriteFrame* HeroUtil::heroListBack(int rarity) {
    return frameOf(KXStringBuffer<48>("hero_back_%d.png", oddRarity(rarity)).c_str());
}

// Uses the rarity as it is: rarity 4 asks for picture 4 here, whereas heroListFrame and
// heroListBack ask for 3.
engine::SpriteFrame* HeroUtil::heroListRarity(int rarity) {
    return frameOf(KXStringBuffer<48>("hero_rarity_%d.png", rarity).c_str());
}

engine::Sprite* HeroUtil::heroNameImage(int typeId) {
    std::string path = KXOS::getDLAssetDirectory();
    // Only a non-empty directory gets a slash; with an empty one the added slash would turn the
    // bare name into a path from the root.
    if (!path.empty() && path.back() != '/') path += '/';
    path += imageName(KXStringBuffer<48>("loading_h_Name_%d.png", typeId).c_str());
    if (!engine::FileUtils::getInstance()->isFileExist(path)) return nullptr;
    return engine::Sprite::create(path);
}

int HeroUtil::getImportanceOfHeroLife(const HeroData* hero) {
    // A null hero, or one without a master record, counts as rarity 0 and so falls to the default
    // of 0 points.
    switch (hero && hero->getData() ? hero->getData()->RarityId : 0) {
        case 1:
            return master()->getHeroElixir1();
        case 2:
            return master()->getHeroElixir2();
        case 3:
            return master()->getHeroElixir3();
        case 4:
            return master()->getHeroElixir4();
        case 5:
            return master()->getHeroElixir5();
        case 6:
            return master()->getHeroElixir6();
        case 7:
            return master()->getHeroElixir7();
        default:
            return 0;
    }
}

KXMessageLayer* HeroUtil::createAutoCompositeMessage(const HeroData* hero) {
    const std::string name = heroName(hero);
    return message(
        KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_HERO_POP_AUTOCOMPOTISION_TITLE"), name),
        KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_HERO_POP_AUTOCOMPOTISION_CONTENT"), name));
}

KXMessageLayer* HeroUtil::createAutoConvertMessage(const HeroData* hero) {
    // The name goes in first, then the number into that result. A null hero gives an empty name
    // and 0 points.
    const std::string text =
        KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_HERO_POP_LEVELLIMIT_CONTENT"), heroName(hero));
    return message(KXLocalizedString::get("UI_HERO_POP_LEVELLIMIT_TITLE"),
                   KXLocalizedString::replaceWithNumber(text, getImportanceOfHeroLife(hero)));
}

int HeroUtil::getLotteryCost(int kind) {
    const HeroDataManager* heroes = HeroDataManager::Instance();
    switch (kind) {
        case kNormalLottery:
            return master()->getSoulHeroGachaCost();
        case kPremiumLottery:
            return master()->getGemHeroGachaCost();
        // Without the offer, this draw costs ten times the single one: at a price of 250, that is
        // 2500.
        case kElevenLottery:
            // The flag, not the end time, decides: the offer price holds while it is set, even past the end.
            return heroes->isFirstHeroRareGachaAvailable() ? heroes->getFirstHeroRareGachaPrice()
                                                           : master()->getGemHeroGachaCost() * 10;
        // Reached by kTutorialLottery too, so a price of 0 does not by itself mean an unknown
        // kind.
        default:
            return 0;
    }
}

bool HeroUtil::checkLotteryCost(int kind) {
    int price = getLotteryCost(kind);
    switch (kind) {
        case kNormalLottery:
            return KXUserStatus::sharedStatus()->isAbleConsumeResource(KXResourceData::kLotteryPoint, price);
        case kPremiumLottery:
        case kElevenLottery:
            return KXUserStatus::sharedStatus()->isAbleConsumeResource(KXResourceData::kGem, price);
        case kTutorialLottery:
            return true;
        // Unknown kinds are refused outright, so their price of 0 is not taken for an affordable
        // draw.
        default:
            return false;
    }
}

}  // namespace Tovin
