/*
 * Builds the stage card once and then refills it for each stage shown. init() creates the panel
 * first, because rewards and stars are added to it, then the start button, which is no child of
 * the panel and has to be moved alongside it. setStageInfo() writes texts, amounts, stars and
 * portrait, drops the previous unlock box and starts the slide; its longer form then adds a new
 * box if the stage has no stars yet. moveOutside() puts panel and button back and hides the layer,
 * which also makes it decline touches.
 */
#include "WorldMap/KXStageInfoLayer.h"

#include <algorithm>

#include "WorldMap/KXStageData.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXLocalizedString.h"
#include "core/KXTileData.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "shell/KXMenu.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Color4B;
using engine::Point;
using engine::Size;

namespace {

const Point kPanelStart{640.0f, 251.0f};
// 348 above the start, exactly the panel's height. The panel is anchored at its top edge, so these
// heights are those of its top.
const Point kPanelShown{640.0f, 599.0f};
const Point kButtonStart{1140.0f, -104.0f};
// The button also rises by 348, from -104 to 244, and in the same time, so it keeps its place
// relative to the panel.
constexpr float kButtonShownY = 244.0f;
// In the panel's coordinates. The second column starts at x 730 and the second row at y 0.
const Point kRewardOrigin{530.0f, 30.0f};
constexpr float kRewardColumn = 200.0f;
constexpr float kRewardRow = 30.0f;
const Point kUnlockBoxCentre{1088.0f, 350.0f};
const Size kUnlockBoxSize{360.0f, 100.0f};
// Added to the whole width and height, so the frame reaches 15 beyond the box on each side: 390 by
// 130 around 360 by 100.
constexpr float kFrameGrowth = 30.0f;
constexpr const char* kHeroineImage = "st_heroine.webp";
constexpr int kLastUnitPortrait = 13;

// The order is shared by this array, the Reward enum and the amounts in setStageInfo(). A new
// reward must go to the same place in all three, and the loops and member arrays of four must grow
// with it.
const char* const kRewardIcons[] = {"coin.png", "ether.png", "icon_lottery_point.png", "crystal.png"};
enum Reward { kCoin, kPan, kLotteryPoint, kGem };

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// Two passes: the second works on the text that already holds the name.
std::string unlockLine(const std::string& name, int grade) {
    const std::string named = KXLocalizedString::replaceTextWithTag(text("UI_STAGEINFO_LABEL_UNLOCK"), "<name>", name);
    return KXLocalizedString::replaceTextWithTag(named, "<count>", std::to_string(grade));
}

}  // namespace

KXStageInfoLayer::BuildingPreview KXStageInfoLayer::buildingPreview(int buildingType) {
    switch (buildingType) {
        case 2:
            return {0.55f, 0.6f};
        case 10:
            return {0.8f, 0.4f};
        case 11:
            return {0.7f, 1.4f};
        case 20:
            return {0.75f, 0.6f};
        default:
            return {0.5f, 1.0f};
    }
}

// Just type and grade are set on the tile; its other fields keep their defaults. The horizontal
// anchor of 0 makes the position given later the building's left edge.
KXStaticObject* KXStageInfoLayer::createBuildingPreview(const KXUnlockData& unlock) {
    KXTileData tile;
    tile.type = unlock.typeId;
    tile.grade = unlock.grade;
    KXStaticObject* building = KXTileCreator::createStaticObject(tile);
    if (building == nullptr) return nullptr;
    const BuildingPreview preview = buildingPreview(unlock.typeId);
    building->setAnchorPoint(Point(0.0f, preview.anchorY));
    building->setScale(preview.scale);
    return building;
}

KXStageInfoLayer* KXStageInfoLayer::create(int touchPriority, engine::Ref* target,
                                           engine::SEL_MenuHandler startSelector) {
    auto* layer = new KXStageInfoLayer(touchPriority, target, startSelector);
    if (!layer->init()) {
        // Deleted directly, as the layer is not in the autorelease pool yet. After autorelease()
        // the caller has to add or retain it before the pool drains.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXStageInfoLayer::KXStageInfoLayer(int touchPriority, engine::Ref* target, engine::SEL_MenuHandler startSelector)
    : KXUILayer(touchPriority, kDefaultMenuZOrder), m_target(target), m_startSelector(startSelector) {}

bool KXStageInfoLayer::init() {
    if (!KXUILayer::init()) return false;
    setTouchEnabled(true);
    buildPanel();
    buildRewards();
    buildStars();
    m_startButton = createMenuItem("button_green_small.png", m_target, m_startSelector, kStartButtonTag,
                                   KXLocalizedString::get("UI_WORLDMAP_BUTTON_START").c_str(), Color3B::WHITE);
    // The address of the member, not a copy of the id: setStageInfo() changes m_stageId and the
    // button's handler reads the current stage without being told. The pointer is good only while
    // the card lives.
    m_startButton->setUserData(&m_stageId);
    // Needs both the panel and the button, so it comes last.
    moveOutside();
    return true;
}

void KXStageInfoLayer::buildPanel() {
    m_panel = engine::Node::create();
    // This size is also the touch area that onTouchBegan() tests.
    m_panel->setContentSize(Size(1280.0f, 348.0f));
    m_panel->setAnchorPoint(Point(0.5f, 1.0f));
    addChild(m_panel);
    engine::LayerColor* shade = engine::LayerColor::create(Color4B(0, 0, 0, 215), 1280.0f, 220.0f);
    m_panel->addChild(shade);
    const struct {
        float y;
        float height;
    } strips[] = {{220.0f, 130.0f}, {350.0f, 90.0f}};
    for (const auto& strip : strips) {
        engine::LayerGradient* gradient = engine::LayerGradient::create(Color4B(0, 0, 0, 215), Color4B(0, 0, 0, 0));
        gradient->setContentSize(Size(1280.0f, strip.height));
        gradient->setPosition(Point(0.0f, strip.y));
        m_panel->addChild(gradient);
    }
    m_nameLabel = KXUtil::createLabelWithSize("", 40.0f, Size(1280.0f, 50.0f), engine::TextAlignment::Center);
    m_nameLabel->setPosition(Point(640.0f, 240.0f));
    m_panel->addChild(m_nameLabel, 2);
    m_descriptionLabel = KXUtil::createLabelWithSize("", 24.0f, Size(670.0f, 365.0f), engine::TextAlignment::Left);
    m_descriptionLabel->setAnchorPoint(Point(0.0f, 1.0f));
    m_descriptionLabel->setPosition(Point(430.0f, 205.0f));
    m_panel->addChild(m_descriptionLabel, 2);
}

void KXStageInfoLayer::buildRewards() {
    engine::LabelTTF* title = KXUtil::createLabel(text("UI_ACHIEVEMENTS_LABEL_REWARDS"), 28.0f, true);
    title->setAnchorPoint(Point(0.0f, 0.5f));
    title->setPosition(Point(kRewardOrigin.x - 100.0f, kRewardOrigin.y + kRewardRow));
    m_panel->addChild(title, 2);
    // The icons get no position here, because the gem's place depends on the stage; setStageInfo()
    // sets them.
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* icon = KXUtil::sprite(kRewardIcons[i]);
        m_panel->addChild(icon, 2);
        m_rewards[i] = icon;
        m_rewardCounts[i] = engine::LabelBMFont::create("0", KXUtil::kCounterFont);
        m_rewardCounts[i]->setAnchorPoint(Point(0.0f, 0.5f));
        m_rewardCounts[i]->setPosition(
            Point(icon->getContentSize().width + 10.0f, icon->getContentSize().height / 2.0f));
        // The count is a child of its icon, so moving or hiding the icon takes the number along.
        // Its position is in the icon's space: beside an icon 40 wide and 30 high it starts at
        // (50, 15).
        icon->addChild(m_rewardCounts[i]);
    }
}

void KXStageInfoLayer::buildStars() {
    engine::Node* row = engine::Node::create();
    row->setScale(0.9f);
    row->setPosition(Point(1160.0f, 250.0f));
    m_panel->addChild(row, 2);
    float x = 0.0f;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* empty = KXUtil::sprite("battle_star_none.png");
        empty->setColor(Color3B{166, 166, 166});
        empty->setScale(0.6f);
        // The scaled width plus a gap of 5. With an image 100 wide the step is 65, and i - 1 puts
        // the stars at -65, 0 and 65, the middle one on the row's origin.
        const float step = empty->getContentSize().width * 0.6f + 5.0f;
        empty->setPosition(Point(x + (i - 1) * step, 0.0f));
        row->addChild(empty);
        engine::Sprite* lit = KXUtil::sprite("battle_star.png");
        lit->setPosition(KXUtil::calcPositionInNode(empty, 0.5f));
        // The lit star lies on the empty one and inherits its place and scale, so hiding it is
        // enough to show the empty star.
        empty->addChild(lit);
        m_stars[i] = lit;
    }
}

engine::Node* KXStageInfoLayer::getUnlockBox() const {
    return m_panel->getChildByTag(kUnlockBoxTag);
}

int KXStageInfoLayer::getLitStarCount() const {
    // Counts what is shown, not what was sent: a stage with star 2 gives 2, one with star 5 gives
    // 0. Hiding the whole card does not change the result.
    return static_cast<int>(std::count_if(std::begin(m_stars), std::end(m_stars),
                                          [](const engine::Sprite* star) { return star->isVisible(); }));
}

void KXStageInfoLayer::setStageInfo(const KXStageData& stage) {
    m_stageId = stage.id;
    m_nameLabel->setString(stage.name);
    m_descriptionLabel->setString(stage.description);
    const int amounts[] = {stage.coin, stage.pan, stage.lotteryPoint, stage.gem};
    for (int i = 0; i < 4; ++i) m_rewardCounts[i]->setString(std::to_string(amounts[i]));
    // Without lottery points the gem moves into their place: 5 gems alone stand at (530, 0), but
    // at (730, 0) beside lottery points. Coin and pan stay visible even at 0.
    const bool lottery = stage.lotteryPoint != 0;
    m_rewards[kCoin]->setPosition(kRewardOrigin);
    m_rewards[kPan]->setPosition(kRewardOrigin + Point(kRewardColumn, 0.0f));
    m_rewards[kLotteryPoint]->setPosition(kRewardOrigin + Point(0.0f, -kRewardRow));
    m_rewards[kLotteryPoint]->setVisible(lottery);
    m_rewards[kGem]->setPosition(kRewardOrigin + Point(lottery ? kRewardColumn : 0.0f, -kRewardRow));
    m_rewards[kGem]->setVisible(stage.gem != 0);
    // A star count out of range is no count the card can show.
    const int lit = stage.star >= 0 && stage.star <= 3 ? stage.star : 0;
    // Fills from the left: 2 lights the stars 0 and 1.
    for (int i = 0; i < 3; ++i) m_stars[i]->setVisible(i < lit);
    showPortrait(stage.iconId);
    // Removed for every stage, or the box of the previous one would stay on a card that has
    // nothing to unlock.
    m_panel->removeChildByTag(kUnlockBoxTag, true);

    setVisible(true);
    // The old slide must stop before the new one starts, or two moves would set the position
    // against each other. Resetting the position lets the card slide in from below even when it
    // was already up.
    m_panel->stopAllActions();
    m_panel->setPosition(kPanelStart);
    m_panel->runAction(engine::MoveTo::create(kSlideSeconds, kPanelShown));
    m_startButton->stopAllActions();
    m_startButton->setPosition(kButtonStart);
    m_startButton->runAction(engine::MoveTo::create(kSlideSeconds, Point(kButtonStart.x, kButtonShownY)));
}

void KXStageInfoLayer::setStageInfo(const KXStageData& stage, bool isUnit, const KXUnlockData& unlock) {
    // Has to run first, since it removes the old box. The star value is then compared as it was
    // sent: a missing one is not 0, so that stage lights no star and gets no box either.
    setStageInfo(stage);
    // What a cleared stage unlocked is the player's already.
    if (stage.star != 0) return;
    if (engine::Node* box = createUnlockBox(isUnit, unlock)) {
        // The box is placed by its lower left corner, so half its size is taken off the centre:
        // (1088 - 180, 350 - 50) gives (908, 300).
        box->setPosition(kUnlockBoxCentre - Point(kUnlockBoxSize.width / 2.0f, kUnlockBoxSize.height / 2.0f));
        m_panel->addChild(box, 3, kUnlockBoxTag);
    }
}

// The box is returned unattached; the caller places it and adds it under the tag that
// getUnlockBox() looks for.
engine::Node* KXStageInfoLayer::createUnlockBox(bool isUnit, const KXUnlockData& unlock) const {
    engine::LayerColor* box =
        engine::LayerColor::create(Color4B(0, 0, 0, 180), kUnlockBoxSize.width, kUnlockBoxSize.height);
    // Only the 8 by 8 middle of the 64 by 64 image stretches in both directions; the 28-pixel
    // corners keep their shape at any box size.
    engine::Scale9Sprite* frame =
        engine::Scale9Sprite::create("magic_frame_front.png", engine::Rect(0, 0, 64, 64), engine::Rect(28, 28, 8, 8));
    if (frame != nullptr) {
        frame->setContentSize(Size(kUnlockBoxSize.width + kFrameGrowth, kUnlockBoxSize.height + kFrameGrowth));
        frame->setPosition(Point(kUnlockBoxSize.width / 2.0f, kUnlockBoxSize.height / 2.0f));
        box->addChild(frame, 1);
    }
    engine::Node* picture = nullptr;
    std::string name;
    if (isUnit) {
        // The name has 20 characters besides the number, and an int prints in at most 11, so it
        // stays within 31. The temporary buffer lives until the sprite call returns.
        engine::Sprite* icon = KXUtil::sprite(KXStringBuffer<32>("unit_icon_%d_inner.png", unlock.typeId).c_str());
        icon->setScale(0.85f);
        picture = icon;
        name = KXLocalizedString::getUnitNameByID(unlock.typeId);
    } else {
        picture = createBuildingPreview(unlock);
        name = KXLocalizedString::getBuildingNameByID(unlock.typeId);
    }
    // A building type without a camp object gives no picture; the box then shows its two texts
    // alone.
    if (picture != nullptr) {
        picture->setPosition(Point(50.0f, 50.0f));
        box->addChild(picture, 2);
    }
    engine::LabelTTF* title = KXUtil::createLabel(
        text(isUnit ? "UI_STAGEINFO_LABEL_UNLOCKCHARACTER" : "UI_STAGEINFO_LABEL_UNLOCKBUILDING"), 24.0f, true);
    title->setAnchorPoint(Point(0.0f, 0.5f));
    title->setPosition(Point(110.0f, 68.0f));
    box->addChild(title, 2);
    engine::LabelTTF* line = KXUtil::createLabel(unlockLine(name, unlock.grade), 20.0f, true);
    line->setAnchorPoint(Point(0.0f, 0.5f));
    line->setPosition(Point(110.0f, 32.0f));
    box->addChild(line, 2);
    return box;
}

void KXStageInfoLayer::showPortrait(int iconId) {
    // The old portrait goes first, so the tag stands for one node at a time.
    m_panel->removeChildByTag(kPortraitTag, true);
    // 1 to 13 without 11 are units. All else shows the heroine: 11 itself, 0, 14 and the missing
    // value, which arrives here as -1.
    const bool unit = iconId >= 1 && iconId <= kLastUnitPortrait && iconId != KXStageData::kHeroinePortrait;
    engine::Sprite* portrait =
        unit ? KXUtil::sprite(KXUtil::getCharacterImage(iconId).c_str()) : KXUtil::sprite(kHeroineImage);
    portrait->setAnchorPoint(unit ? Point(0.5f, 0.3f) : Point(0.5f, 0.1f));
    portrait->setScale(0.85f);
    portrait->setPosition(Point(250.0f, 0.0f));
    m_panel->addChild(portrait, 1, kPortraitTag);
}

void KXStageInfoLayer::moveOutside() {
    // A slide still running would carry the panel back up after the reset. Texts and stage id stay
    // as they were until the next setStageInfo().
    m_panel->stopAllActions();
    m_panel->setPosition(kPanelStart);
    m_startButton->stopAllActions();
    m_startButton->setPosition(kButtonStart);
    setVisible(false);
}

bool KXStageInfoLayer::onTouchBegan(engine::Touch* touch) {
    // A hidden card must refuse touches itself, because the panel still has its place and size.
    if (!isVisible()) return false;
    // Tested in the panel's own space, so the touch area follows the panel during the slide.
    const Point local = m_panel->convertToNodeSpace(convertTouchToGL(touch));
    const Size size = m_panel->getContentSize();
    return engine::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}
