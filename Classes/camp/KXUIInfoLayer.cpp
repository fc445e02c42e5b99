/*
 * Builds the panel that describes one camp building and the panel that upgrades it to the next
 * grade. init chooses the picture, then fill draws the frame, the status bars and the part
 * particular to each panel; a fortress with outdated units waits for the server before it is
 * filled. An upgrade is paid either from the player's resources, through performUpgrade, or with
 * gems, where the server's answer must come first. Both routes meet in startUpgrade, which starts
 * the work and clears the panels. The building is retained for the panel's lifetime, and its
 * current grade plus one is the target throughout.
 */
#include "camp/KXUIInfoLayer.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "camp/KXBaseCampMap.h"
#include "camp/KXConstructor.h"
#include "camp/KXLab.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXStaticObject.h"
#include "core/KXApiBuild.h"
#include "core/KXApiGuild.h"
#include "core/KXBuildingType.h"
#include "core/KXCampObject.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr int kTrainingCategory = 3;
constexpr float kUnlockScale = 0.75f;
constexpr float kUnlockGap = 5.0f;
// The widest part of an unlock row shown at once; longer rows scroll.
constexpr float kUnlockRowWidth = 900.0f;
const engine::Color3B kGrey{166, 166, 166};

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

// Lays the node's children from left to right with a gap; answers the row's size.
engine::Size layRow(engine::Node* row) {
    float x = 0.0f;
    float height = 0.0f;
    for (engine::Node* child : row->getChildren()) {
        // With the anchor at the lower left corner, x is the child's left edge whatever its size.
        child->setAnchorPoint(Point::ZERO);
        child->setPosition(Point(x, 0.0f));
        // The content size ignores the scale, so it is multiplied in; an icon 100 wide at 0.75
        // takes up 75.
        const engine::Size size = child->getContentSize() * child->getScale();
        x += size.width + kUnlockGap;
        height = std::max(height, size.height);
    }
    // Removes the gap after the last child: two icons 75 wide give 75 + 5 + 75 = 155. For an empty
    // row the result would be -5, which is raised to 0.
    const engine::Size size(std::max(x - kUnlockGap, 0.0f), height);
    row->setContentSize(size);
    return size;
}

}  // namespace

// --- Information panel

KXUIInfoLayer::KXUIInfoLayer(int priority, KXStaticObject* building)
    : KXUILayer(priority, kDefaultMenuZOrder), m_building(building) {
    // Keeps the building alive while the panel refers to it; the destructor gives this reference
    // back.
    if (m_building) m_building->retain();
}

KXUIInfoLayer::~KXUIInfoLayer() {
    // An answer that arrived after this point would be delivered to a destroyed panel.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
    if (m_building) m_building->release();
}

// Call it directly after sending a request whose answer goes to this panel, because it records
// whatever sequence is current at that moment.
void KXUIInfoLayer::rememberRequest() {
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

// Answers null for a null building as well as for a failed init. The delete then runs the
// destructor, which returns the reference the constructor took.
KXUIInfoLayer* KXUIInfoLayer::create(int priority, KXStaticObject* building) {
    auto* panel = new KXUIInfoLayer(priority, building);
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool KXUIInfoLayer::init() {
    if (!m_building || !KXUILayer::init()) return false;
    m_picture = KXUtil::sprite(m_building->getSpriteName(m_building->getGrade()));
    addChild(m_picture, 1);
    // The bars and details would show old units, so filling waits for
    // receiveSResponseForGetForteressUntis. Until then the panel holds just its picture, yet init
    // succeeds so that the panel can receive the answer.
    if (m_building->getType() == kFortressType && KXUserStatus::sharedStatus()->isFortressUpdateNeeded()) {
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
        KXApiGuild::getFortressUnits(
            this, static_cast<KXApi::SEL_ApiResponse>(&KXUIInfoLayer::receiveSResponseForGetForteressUntis));
        rememberRequest();
        return true;
    }
    fill(false);
    return true;
}

// m_picture must already be set. buildInterface comes first because setupInfo may move the line it
// creates. The flag affects the status bars alone.
void KXUIInfoLayer::fill(bool forNextGrade) {
    buildInterface();
    buildStatusBar(forNextGrade);
    setupInfo();
}

void KXUIInfoLayer::buildInterface() {
    engine::Sprite* base = KXUtil::sprite("info_base.png");
    base->setPosition(Point(640.0f, 360.0f));
    addChild(base);
    engine::Sprite* frame = KXUtil::sprite("building_frame.png");
    frame->setPosition(Point(410.0f, 455.0f));
    addChild(frame);
    const engine::Size size = m_picture->getContentSize();
    // Puts the anchor half the picture's width above its bottom edge. A picture 200 wide and 300
    // high gets 100 / 300, about 0.33, so the middle of its lower square lands on the frame's
    // position and the taller part rises above it.
    const float anchorY = size.height > 0.0f ? size.width * 0.5f / size.height : 0.5f;
    m_picture->setAnchorPoint(Point(0.5f, anchorY));
    m_picture->setPosition(Point(410.0f, 455.0f));
    // Pictures higher than 288 are reduced to that height, so 360 gives a scale of 0.8; smaller
    // ones are never enlarged. Army camps keep their full size, and the height test avoids a
    // division by zero.
    if (m_building->getType() != KXBuildingType::kArmyCamp && size.height > 0.0f)
        m_picture->setScale(std::min(1.0f, 288.0f / size.height));
    m_line = KXUtil::createPlaneLine(1000.0f, engine::Color3B::WHITE);
    m_line->setPosition(Point(640.0f, 285.0f));
    addChild(m_line);
    createQuitMenu();
}

void KXUIInfoLayer::buildStatusBar(bool forNextGrade) {
    engine::Node* bars = createStatusBar(m_building->getStatusBarData(forNextGrade), 30);
    bars->setPosition(Point(635.0f, 515.0f));
    addChild(bars);
}

// The rows hang from the top edge at 280. With bars 40 high and a spacing of 30 their tops lie at
// 280, 210 and 140. The step uses each bar's own height, so even spacing depends on bars of equal
// height.
engine::Node* KXUIInfoLayer::createStatusBar(const KXBuildingStatus& rows, int spacing) {
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(450.0f, 280.0f));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        engine::Sprite* bar = rows.createStatusBarAtIndex(i);
        bar->setAnchorPoint(Point(0.0f, 1.0f));
        const float step = static_cast<float>(spacing) + bar->getContentSize().height;
        bar->setPosition(Point(0.0f, 280.0f - static_cast<float>(i) * step));
        node->addChild(bar);
    }
    return node;
}

engine::Node* KXUIInfoLayer::upGradeTimeSprite(int seconds) {
    engine::Sprite* plate = KXUtil::sprite("time_back.png");
    plate->setAnchorPoint(Point(0.0f, 0.5f));
    const engine::Size size = plate->getContentSize();
    engine::Sprite* icon = KXUtil::sprite("time.png");
    icon->setPosition(Point(icon->getContentSize().width / 2 + 10.0f, size.height / 2));
    plate->addChild(icon);
    engine::LabelTTF* caption = KXUtil::createLabel(KXLocalizedString::get("UI_UPGRADE_LABEL_TIME"), 24.0f);
    caption->setAnchorPoint(Point(0.0f, 0.5f));
    caption->setPosition(Point(icon->getContentSize().width + 20.0f, size.height / 2));
    plate->addChild(caption);
    // The formatter is given milliseconds. Widening before the multiplication matters: 30 days are
    // 2592000 seconds, and a thousand times that no longer fits in a 32-bit int.
    engine::LabelTTF* duration =
        KXUtil::createLabel(KXTimeStamp::formatTimeWithAbsoluteTime(static_cast<int64_t>(seconds) * 1000, 2), 32.0f);
    // Anchored on its right edge, the duration ends at the middle of the plate and grows to the
    // left.
    duration->setAnchorPoint(Point(1.0f, 0.5f));
    duration->setPosition(Point(size.width / 2, size.height / 2));
    plate->addChild(duration);
    return plate;
}

void KXUIInfoLayer::setupInfo() {
    m_infoNode = m_building->createInfoWindowNode(false);
    addChild(m_infoNode);
    // Yields the building's name followed by its grade, such as "(Lv3)" for grade 3.
    const KXStringBuffer<256> title("%s(%s%d)", KXLocalizedString::getBuildingNameByID(m_building->getType()).c_str(),
                                    "Lv", m_building->getGrade());
    setTitleLabel(title.c_str(), Point::ZERO, 42.0f);
}

void KXUIInfoLayer::receiveSResponseForGetForteressUntis(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    // Done before any return, so the destructor does not discard an answered request; the
    // stopConnect after it likewise covers failed answers.
    forgetRequest();
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->stopConnect();
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    // A body that cannot be parsed leaves the document null, so this test catches broken JSON as
    // well as a body of another type. The panel closes because it has nothing to fill itself with.
    if (!body.IsObject()) {
        quitLayer();
        return;
    }
    KXUserStatus* status = KXUserStatus::sharedStatus();
    const auto fortress = body.FindMember("fortress");
    if (fortress != body.MemberEnd() && fortress->value.IsArray()) {
        // The old units are dropped only once a list is present, so a missing one leaves them
        // untouched while an empty one clears them. Without the reset, units absent from the
        // answer would remain.
        status->resetFortressUnits();
        for (const rapidjson::Value& entry : fortress->value.GetArray()) {
            if (!entry.IsObject()) continue;
            status->setUnitToFortress(KXJson::intFromJson("type_id", entry), KXJson::intFromJson("grade", entry),
                                      KXJson::intFromJson("count", entry));
        }
    }
    status->checkNeedUpdateFortress(-1);
    // Finishes the construction that init put off, now with the new units in the user status.
    fill(false);
}

// --- Upgrade panel

KXUIGradeUpLayer* KXUIGradeUpLayer::create(KXStaticObject* building) {
    auto* panel = new KXUIGradeUpLayer(building);
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// Goes directly to KXUILayer::init instead of the information panel's init, which would show the
// current grade's picture and might wait for fortress units.
bool KXUIGradeUpLayer::init() {
    if (!m_building || !KXUILayer::init()) return false;
    m_picture = KXUtil::sprite(m_building->getSpriteName(m_building->getGrade() + 1));
    addChild(m_picture, 1);
    fill(true);
    return true;
}

void KXUIGradeUpLayer::setupInfo() {
    const int next = m_building->getGrade() + 1;
    const KXGameParameter::BuildingData* record = m_building->getBuildingData(next);
    // Without a record for the next grade there is nothing to buy, so the panel stays without
    // button, time and title.
    if (!record) return;
    // Decides which callback the button gets. A refused upgrade leaves the button grey but still
    // tappable, so that cannotUpgrade can tell the player which castle grade is needed.
    const bool allowed = master()->isSatisfyCastle(record->TypeId, next);
    engine::MenuItemSprite* button = KXUtil::menuItemImage(
        "button_green.png", this,
        allowed ? menu_selector(KXUIGradeUpLayer::pushUpgrade) : menu_selector(KXUIGradeUpLayer::cannotUpgrade));
    button->setPosition(Point(640.0f, 80.0f));
    // The caption and the cost are placed 20 above and 20 below this centre, as children of the
    // button, so they move with it.
    const Point centre = KXUtil::calcPositionInNode(button, 0.5f);
    engine::LabelTTF* caption = KXUtil::createLabel(KXLocalizedString::get("UI_UPGRADE_BUTTON_LABEL"), 30.0f);
    caption->setPosition(Point(centre.x, centre.y + 20.0f));
    button->addChild(caption);
    engine::Sprite* cost =
        KXUtil::createResourceLabel(record->BuildingCost, 32.0f, record->BuildingCostType, engine::Color3B::WHITE);
    cost->setPosition(Point(centre.x, centre.y - 20.0f));
    button->addChild(cost);
    if (!allowed) button->setColor(kGrey);
    addItemToDefaultMenu(button, kUpgradeButtonTag);

    engine::Node* plate = upGradeTimeSprite(
        KXTimeStamp::calcTimeWithDate(record->BuildingTimeD, record->BuildingTimeH, record->BuildingTimeM));
    // Changes the height alone; x keeps the value the plate was created with.
    plate->setPosition(Point(plate->getPositionX(), 350.0f));
    addChild(plate);
    setTitleLabel(
        KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_UPGRADE_TITLE_UPGRADE"), next).c_str(),
        Point::ZERO, 42.0f);

    // The castle is tested first, so it lists buildings whatever its attack value. Buildings that
    // do not attack, and traps, get details only if they train units or are the lab; the remaining
    // ones show their own information node for the next grade.
    if (record->TypeId == KXBuildingType::kCastle) {
        addUnlockedBuildings();
    } else if (record->AttackValue == 0 || record->IsTrap) {
        if (KXGameParameter::getBuildingCategory(record->TypeId) == kTrainingCategory) {
            addUnlockedUnit();
        } else if (record->TypeId == KXBuildingType::kLab) {
            addResearchableUnits();
        }
    } else {
        m_infoNode = m_building->createInfoWindowNode(true);
        m_infoNode->removeChildByTag(kUnlockTag);
        addChild(m_infoNode);
    }
}

// Reuses the node the building makes for its information window but discards its contents, so that
// the row can take their place.
engine::Node* KXUIGradeUpLayer::emptiedInfoNode() {
    m_infoNode = m_building->createInfoWindowNode(true);
    m_infoNode->removeAllChildren();
    addChild(m_infoNode);
    return m_infoNode;
}

void KXUIGradeUpLayer::addUnlockRow(engine::Node* row, bool alwaysScrolls) {
    // The row must be laid out first, because the visible area is taken from its size. A row 1200
    // wide gets a window of 900 and scrolls over the other 300; one 500 wide gets a window of
    // exactly 500.
    const engine::Size size = layRow(row);
    const float width = std::min(size.width, kUnlockRowWidth);
    engine::ScrollView* scroll = engine::ScrollView::create(engine::Size(width, size.height), row);
    scroll->setDirection(engine::ScrollView::Direction::Horizontal);
    scroll->setContentSize(size);
    // A row that fits ignores touches unless the caller asks for scrolling regardless.
    scroll->setTouchEnabled(alwaysScrolls || size.width > kUnlockRowWidth);
    scroll->setPosition(Point(45.0f, 125.0f));
    emptiedInfoNode()->addChild(scroll);
}

void KXUIGradeUpLayer::addUnlockedBuildings() {
    engine::LabelTTF* label = KXUtil::createLabel(KXLocalizedString::get("UI_UPGRADE_LABEL_UNLOCKBUILDINGS"), 24.0f);
    label->setPosition(Point(125.0f, 270.0f));
    addChild(label);
    engine::Node* row = engine::Node::create();
    // The thumbnails are loaded before the loop that takes them and unloaded after it; a new
    // return between the two calls would skip the unloading.
    KXUILayer::loadBuildingsThumbnail();
    if (engine::Array* unlocks = master()->getCastleUnlockList()) {
        for (engine::Ref* object : unlocks->items()) {
            auto* entry = dynamic_cast<engine::Dictionary*>(object);
            const engine::String* type = KXJson::stringForKey(entry, "type");
            const engine::String* count = KXJson::stringForKey(entry, "count");
            if (!type || !count) continue;
            const KXGameParameter::BuildingData* first = master()->getBuildingData(type->intValue(), 1);
            // Building types without a first-grade record or with a ShopId of 0 are left out of
            // the row.
            if (!first || first->ShopId == 0) continue;
            engine::Sprite* icon = KXUtil::createCharacterIconWithNumber(0, count->intValue(), 1);
            engine::Sprite* thumbnail = KXUILayer::getBuildingsThumbnail(type->intValue());
            thumbnail->setPosition(KXUtil::calcPositionInNode(icon, 0.5f));
            icon->addChild(thumbnail);
            // Scaling the icon after adding the thumbnail shrinks both together; layRow takes this
            // scale into account for the spacing.
            icon->setScale(kUnlockScale);
            row->addChild(icon);
        }
    }
    KXUILayer::unLoadBuildingsThumbnail();
    addUnlockRow(row, true);
}

void KXUIGradeUpLayer::addUnlockedUnit() {
    const auto* centre = dynamic_cast<const KXMercenaryCenter*>(m_building);
    // A building that is no mercenary centre counts as unlocking nothing, just like a grade that
    // brings no new unit, and the lower part stays empty.
    const int unit = centre ? centre->getUnlockUnitType(m_building->getGrade() + 1) : 0;
    if (unit == 0) return;
    engine::LabelTTF* label = KXUtil::createLabel(KXLocalizedString::get("UI_UPGRADE_LABEL_UNLOCKWARRIORS"), 20.0f);
    label->setPosition(Point(260.0f, 270.0f));
    addChild(label, 0, kUnlockTag);
    engine::Sprite* picture = KXUtil::sprite(KXUtil::getCharacterImage(unit).c_str());
    // Wide pictures are brought to a width of 621, so one of 2000 gets a scale of about 0.31.
    // Anchored at the lower right corner, it then reaches from x 539 to 1160. Narrower ones are
    // centred on 930 at a fixed scale.
    if (picture->getContentSize().width > 1000.0f) {
        picture->setScale(621.0f / picture->getContentSize().width);
        picture->setAnchorPoint(Point(1.0f, 0.0f));
        picture->setPosition(Point(1160.0f, 30.0f));
    } else {
        picture->setScale(0.6f);
        picture->setAnchorPoint(Point(0.5f, 0.0f));
        picture->setPosition(Point(930.0f, 30.0f));
    }
    addChild(picture);
    engine::Sprite* plate = KXUtil::sprite("unit_name_back.png");
    plate->setAnchorPoint(Point(0.0f, 0.5f));
    plate->setPosition(Point(107.0f, 200.0f));
    engine::LabelTTF* name = KXUtil::createLabel(KXLocalizedString::getUnitNameByID(unit), 50.0f);
    name->setAnchorPoint(Point(0.0f, 0.5f));
    name->setPosition(KXUtil::calcPositionInNode(plate, 0.1f, 0.5f));
    plate->addChild(name);
    addChild(plate);
    // The dividing line spans the panel by default; here it is cut to 600 and moved left to leave
    // room for the unit's picture.
    m_line->setScaleX(0.6f);
    m_line->setPositionX(450.0f);
}

// Lists the units for which the next lab grade permits a research grade that the current one does
// not, each marked with the highest grade it would then permit.
void KXUIGradeUpLayer::addResearchableUnits() {
    const int labGrade = m_building->getGrade();
    const int nextLabGrade = labGrade + 1;
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    engine::Node* row = engine::Node::create();
    for (int type = KXCharacterType::kFirstUnit; type <= KXCharacterType::kLastUnit; ++type) {
        const int researched = status->getCharacterGrade(type);
        // Climbs from the grade after the researched one to the first that the current lab
        // refuses. With grade 2 researched and a lab that permits up to 4, it stops at 5. The data
        // lookup ends the climb after a unit's last grade.
        int blocked = researched + 1;
        while (master()->getCharacterData(type, blocked) && KXLab::isSatisfyLabGrade(type, labGrade, blocked))
            ++blocked;
        // If the next lab grade refuses this grade too, the upgrade brings nothing new for the
        // unit and it gets no icon.
        if (!KXLab::isSatisfyLabGrade(type, nextLabGrade, blocked)) continue;
        // Continuing the example, a next lab grade that permits 5 and 6 gives a star for grade 6.
        // The climb ends when isSatisfyLabGrade refuses a grade.
        int highest = blocked;
        while (KXLab::isSatisfyLabGrade(type, nextLabGrade, highest + 1)) ++highest;
        engine::Sprite* icon = KXUtil::createCharacterIcon(type, false);
        KXUtil::addGradeStar(icon, highest);
        icon->setScale(kUnlockScale);
        // Units with no researched grade are still listed, but in grey.
        if (researched == 0) icon->setColor(kGrey);
        row->addChild(icon);
    }
    addUnlockRow(row, false);
}

void KXUIGradeUpLayer::pushUpgrade(engine::Ref* /*sender*/) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    const int next = m_building->getGrade() + 1;
    const KXGameParameter::BuildingData* record = m_building->getBuildingData(next);
    if (!record) return;
    // The map condition comes before cost and builder, so the player is not asked to spend
    // anything on an upgrade that is still locked.
    if (master()->isBuildingLocked(record->TypeId, next)) {
        home->openNeedClearMapWindow();
        return;
    }
    KXUserStatus* status = KXUserStatus::sharedStatus();
    int missing = record->BuildingCost;
    const bool canPay = status->isAbleConsumeResource(record->BuildingCostType, missing);
    const bool idleBuilder = status->hasSleepingConstructor();
    if (!canPay) {
        // Buying the missing resources starts the upgrade as soon as the server answers, without
        // looking for a builder again, so it is offered only while one is idle.
        if (idleBuilder) {
            home->openNeedResourcePopup(record->BuildingCostType, missing, false, this,
                                        menu_selector(KXUIGradeUpLayer::buyResourceUsingGemAndUpgrade));
        } else {
            home->openNeedFreeConstructor();
        }
        return;
    }
    // The resources suffice from here on. An idle builder starts at once; otherwise the player may
    // finish the construction closest to its end, and if that popup cannot be opened, the plain
    // notice about builders appears.
    if (idleBuilder) {
        performUpgrade();
        home->checkReviewed(record->TypeId, next);
        return;
    }
    if (!home->openFinishMinimumTimeConstructorPopup(this,
                                                     menu_selector(KXUIGradeUpLayer::finishConstructionAndUpgrade))) {
        home->openNeedFreeConstructor();
    }
}

// Reached directly from the button, from the popup about a busy builder and from
// observeConstructor, so it looks up the record and tests the resources itself instead of trusting
// an earlier check.
void KXUIGradeUpLayer::performUpgrade() {
    const KXGameParameter::BuildingData* record = m_building->getBuildingData(m_building->getGrade() + 1);
    if (!record) return;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    int cost = record->BuildingCost;
    // Waiting for a builder may have taken long enough for the resources to be spent elsewhere.
    if (!status->isAbleConsumeResource(record->BuildingCostType, cost)) {
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
            home->openNeedResourcePopup(record->BuildingCostType, cost, false, this,
                                        menu_selector(KXUIGradeUpLayer::buyResourceUsingGemAndUpgrade));
        }
        return;
    }
    // Charges the full cost from the record, not the local variable that was handed to the check
    // above.
    status->consumeResource(record->BuildingCostType, record->BuildingCost);
    // The answer goes to the building, since startUpgrade removes this panel before it can arrive.
    // For the same reason the request is not remembered here.
    KXApiBuild::buildUpgrade(m_building->getTileID(), m_building,
                             static_cast<KXApi::SEL_ApiResponse>(&KXStaticObject::receiveResponseForUpgrade));
    startUpgrade();
}

void KXUIGradeUpLayer::startUpgrade() {
    // Read before beginUpGrade, so it describes the grade being built even if that call changes
    // the building's grade.
    const KXGameParameter::BuildingData* record = m_building->getBuildingData(m_building->getGrade() + 1);
    m_building->beginUpGrade();
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    if (KXBaseCampMap* camp = home->getBaseCampMap()) {
        camp->setDefaultMode();
        // An upgrade that takes no time skips this step and leaves the map in its default mode.
        if (record && record->getBuildingTime() != 0)
            camp->setMovingMode(m_building->getTileX(), m_building->getTileY(), false);
    }
    // The panel goes with the stack; it lives until the frame ends.
    retain();
    autorelease();
    // Kept as the last step, because it takes away the panel while performUpgrade or the gem
    // answer's handler is still running on it.
    home->getUIManager()->clearUI(true);
}

void KXUIGradeUpLayer::finishConstructionAndUpgrade(engine::Ref* /*sender*/) {
    // A builder may have become idle while the popup was open; the upgrade then starts without
    // finishing another construction.
    if (KXUserStatus::sharedStatus()->hasSleepingConstructor()) {
        performUpgrade();
        return;
    }
    if (!KXConstructor::finishMinimumTimeConstruction()) {
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->openNeedGemPopup();
        return;
    }
    // Removing an earlier timer first means that a repeated confirmation leaves just one running.
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXUIGradeUpLayer::observeConstructor));
    schedule(static_cast<engine::SEL_SCHEDULE>(&KXUIGradeUpLayer::observeConstructor), kObserveInterval);
}

// Waits for the finished construction to free its builder, looking again at each interval. The
// timer stops before performUpgrade, so the cost is charged once even if the panel outlives the
// call.
void KXUIGradeUpLayer::observeConstructor(float /*dt*/) {
    if (!KXUserStatus::sharedStatus()->hasSleepingConstructor()) return;
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXUIGradeUpLayer::observeConstructor));
    performUpgrade();
}

void KXUIGradeUpLayer::buyResourceUsingGemAndUpgrade(engine::Ref* /*sender*/) {
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
    // One request covers both the purchase and the upgrade, so nothing is deducted locally. The
    // answer comes to this panel, which therefore has to remember the request for its destructor.
    KXApiBuild::buildUpgradeBuyResource(
        m_building->getTileID(), this,
        static_cast<KXApi::SEL_ApiResponse>(&KXUIGradeUpLayer::receiveSResponseForUpgradeUsingGem));
    rememberRequest();
}

void KXUIGradeUpLayer::receiveSResponseForUpgradeUsingGem(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    forgetRequest();
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // A failed answer leaves resources and building as they were, and the panel stays open for
    // another try.
    if (!response || !KXApi::isValidSyncResponse(response)) {
        if (home) home->stopConnect();
        return;
    }
    // Takes the new balances from the answer before the upgrade starts, in place of the
    // consumeResource call on the other route.
    KXUserStatus::sharedStatus()->adjustResource(response->body);
    KXStaticObject* building = m_building;
    // Type and target grade are read before startUpgrade, which may change the grade that
    // checkReviewed would otherwise be given.
    const int type = building->getType();
    const int next = building->getGrade() + 1;
    // startUpgrade clears the panels, and with them may go the panel's reference to the building.
    // This extra one keeps it valid for the notification below.
    building->retain();
    startUpgrade();
    building->registerLocalNotification();
    building->release();
    if (!home) return;
    home->stopConnect();
    home->checkReviewed(type, next);
}

void KXUIGradeUpLayer::cannotUpgrade(engine::Ref* /*sender*/) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    const int next = m_building->getGrade() + 1;
    if (!home) return;
    // Reports the castle grade required for the next grade, the condition that made setupInfo
    // choose this callback.
    const int castle = master()->getNeedCastleLevelForConstruction(m_building->getType(), next);
    home->alertMessage(
        KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_PURCHASEITEM_ALERT_UPGRADETH_UNLOCK"), castle));
}
