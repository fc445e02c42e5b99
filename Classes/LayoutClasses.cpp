// The game's layout classes, in the order they are registered. This file sits above every subsystem, so it
// is the one place that sees them all; it hands the table to the shell's layout loader when the library loads.

#include "Battle/Screens/BattleLogCell.h"
#include "Battle/Screens/KXBattleCutInLayer.h"
#include "Battle/Screens/KXBattleRaidBossInfoLayer.h"
#include "Battle/Screens/KXBattleRaidBossResultLayer.h"
#include "Battle/Screens/KXBattleResultLayer.h"
#include "Card/View/AnimationView.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/CardSelectView.h"
#include "Card/View/CardSetView.h"
#include "Card/View/CardView.h"
#include "Card/View/ElevenLotteryView.h"
#include "Card/View/EnhanceAnimationView.h"
#include "Card/View/EnhanceSetView.h"
#include "Card/View/KXMessageView.h"
#include "Card/View/LotteryCell.h"
#include "Card/View/LotteryListView.h"
#include "Card/View/ParamaterNode.h"
#include "Card/View/SelectCardCell.h"
#include "Card/View/StatusVaryNode.h"
#include "Card/View/UsingMagicNode.h"
#include "Card/View/XpBarNode.h"
#include "Event/EventActivityCell.h"
#include "Event/EventActivityTabCell.h"
#include "Event/EventActivityTabView.h"
#include "Event/EventActivityView.h"
#include "Event/EventFrontView.h"
#include "Event/RaidEventFrontView.h"
#include "Hero/View/HeroBannerNode.h"
#include "Hero/View/HeroListCell.h"
#include "Hero/View/HeroListView.h"
#include "Hero/View/HeroLotAnimation.h"
#include "Hero/View/HeroLotteryView.h"
#include "Hero/View/HeroResultNode.h"
#include "Hero/View/HeroResultView.h"
#include "Hero/View/HeroSetCamp.h"
#include "Hero/View/HeroSetView.h"
#include "Hero/View/HeroStatusNodes.h"
#include "Hero/View/HeroStatusView.h"
#include "LoginBonus/LoginBonusTreasure.h"
#include "LoginBonus/LoginBonusView.h"
#include "LoginBonus/LoginRewardNode.h"
#include "UILayer/GiftCell.h"
#include "UILayer/KXUIGiftBoxLayer.h"
#include "UILayer/KXUISNSInviteView.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "shell/KXLabelAtlus.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXLocalizedLabel.h"
#include "shell/KXMenuItemImage.h"
#include "shell/KXNumberAtlas.h"
#include "shell/KXSortNode.h"
#include "shell/LayoutLoader.h"

namespace {

// Turns every loader class into a plain function with one shared signature, so that loaders of
// unrelated types can sit side by side in the table below. Naming loaderOf<X> in a row only takes
// the function's address; Loader::loader() runs when somebody calls that function, not while the
// table is being set up.
template <typename Loader>
engine::NodeLoader* loaderOf() {
    // The result is converted to engine::NodeLoader*, so a row whose loader does not fit that base
    // type fails to compile instead of failing when a layout is read.
    return Loader::loader();
}

// Each row ties a class name, as a string, to the function that yields its loader. The string is a
// key of its own and need not match the C++ class: "MessageView" leads to KXMessageViewLoader and
// "SortListNode" to KXSortNodeLoader. Renaming a C++ class therefore must not change its string. A
// new layout class needs its header included above and one row here. The array has static storage,
// so a pointer to it stays valid after the installing call has returned.
const Tovin::LayoutLoader::CustomClass kCustomClasses[] = {
    {"LotteryListView", loaderOf<LotteryListViewLoader>},
    {"CardView", loaderOf<CardViewLoader>},
    {"CardDetailsView", loaderOf<CardDetailsViewLoader>},
    {"CardSetView", loaderOf<CardSetViewLoader>},
    {"EnhanceSetView", loaderOf<EnhanceSetViewLoader>},
    {"MessageView", loaderOf<KXMessageViewLoader>},
    {"AnimationView", loaderOf<AnimationViewLoader>},
    {"CardSelectView", loaderOf<CardSelectViewLoader>},
    {"ElevenLotteryView", loaderOf<ElevenLotteryViewLoader>},
    {"GiftBoxView", loaderOf<KXUIGiftBoxLayerLoader>},
    {"RaidEventFrontView", loaderOf<RaidEventFrontViewLoader>},
    {"EventActivityView", loaderOf<EventActivityViewLoader>},
    {"EventActivityTabView", loaderOf<EventActivityTabViewLoader>},
    {"LotteryCell", loaderOf<LotteryCellLoader>},
    {"SelectCardCell", loaderOf<SelectCardCellLoader>},
    {"GiftCell", loaderOf<GiftCellLoader>},
    {"EventActivityTabCell", loaderOf<EventActivityTabCellLoader>},
    {"EventActivityCell", loaderOf<EventActivityCellLoader>},
    {"BattleLogCell", loaderOf<BattleLogCellLoader>},
    {"StatusVaryNode", loaderOf<StatusVaryNodeLoader>},
    {"ParamaterNode", loaderOf<ParamaterNodeLoader>},
    {"XpBarNode", loaderOf<XpBarNodeLoader>},
    {"SortListNode", loaderOf<KXSortNodeLoader>},
    {"UsingMagicNode", loaderOf<UsingMagicNodeLoader>},
    {"KXMenuItemImage", loaderOf<KXMenuItemImageLoader>},
    {"KXLabelAtlus", loaderOf<KXLabelAtlusLoader>},
    {"KXLocalizedLabel", loaderOf<KXLocalizedLabelLoader>},
    {"KXNumberAtlas", loaderOf<KXNumberAtlasLoader>},
    {"KXBattleResultLayer", loaderOf<KXBattleResultLoader>},
    {"KXBattleCutInLayer", loaderOf<KXBattleCutInLayerLoader>},
    {"KXBattleRaidBossInfoLayer", loaderOf<KXBattleRaidBossInfoLayerLoader>},
    {"KXBattleRaidBossResultLayer", loaderOf<KXBattleRaidBossResultLayerLoader>},
    {"KXLoadingLayer", loaderOf<KXLoadingLayerLoader>},
    {"EnhanceAnimationView", loaderOf<EnhanceAnimationViewLoader>},
    {"KXWorldMapScrollable", loaderOf<KXWorldMapScrollableLoader>},
    {"EventFrontView", loaderOf<EventFrontViewLoader>},
    {"LoginBonusView", loaderOf<LoginBonusViewLoader>},
    {"LoginBonusTreasure", loaderOf<LoginBonusTreasureLoader>},
    {"LoginRewardNode", loaderOf<LoginRewardNodeLoader>},
    {"SocialInviteView", loaderOf<KXUISNSInviteViewLoader>},
    {"HeroListView", loaderOf<HeroListViewLoader>},
    {"HeroListCell", loaderOf<HeroListCellLoader>},
    {"HeroStatusView", loaderOf<HeroStatusViewLoader>},
    {"HeroStatusNode", loaderOf<HeroStatusNodeLoader>},
    {"HeroSkillStatusNode", loaderOf<HeroSkillStatusNodeLoader>},
    {"HeroValueNode", loaderOf<HeroValueNodeLoader>},
    {"HeroValueGageNode", loaderOf<HeroValueGageNodeLoader>},
    {"HeroCampStatusNode", loaderOf<HeroCampStatusNodeLoader>},
    {"HeroLotteryView", loaderOf<HeroLotteryViewLoader>},
    {"HeroSetCamp", loaderOf<HeroSetCampLoader>},
    {"HeroSetView", loaderOf<HeroSetViewLoader>},
    {"HeroResultView", loaderOf<HeroResultViewLoader>},
    {"HeroResultNode", loaderOf<HeroResultNodeLoader>},
    {"HeroLotAnimation", loaderOf<HeroLotAnimationLoader>},
    {"HeroBannerNode", loaderOf<HeroBannerNodeLoader>},
};

// The variable exists for its initializer: the lambda is called on the spot while the
// namespace-scope objects of this file are being set up. It has to stay below the table, because
// objects in one file are initialized from top to bottom. The order between different files is not
// fixed, so this code must not rely on another file's global object being ready. Nothing outside
// can refer to these names, so a linker may drop the object file if it is taken from a static
// library without being forced in.
const bool kInstalled = [] {
    // The row count comes from the array itself, so adding or removing a row needs no second edit.
    // The division works only where kCustomClasses is still an array; applied to a pointer
    // parameter it would give a wrong count.
    Tovin::LayoutLoader::setCustomClasses(kCustomClasses, sizeof(kCustomClasses) / sizeof(kCustomClasses[0]));
    // The value carries no information; the lambda returns it so that the constant has something
    // to be initialized with.
    return true;
}();

}  // namespace
