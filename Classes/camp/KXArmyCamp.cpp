/*
 * Keeps a count of housed units per type and a set of figures that stroll around the building.
 * addUnit checks the room and passes units on to addUnitIgnoreCost, which raises the count and
 * tries to create a figure; housing is worked out from the counts, not from the figures. On each
 * frame update refills m_wanderList from m_figures when it has run out, and at intervals
 * wanderStep takes figures from it and walk sends them to a cell that avoidedRectangle leaves
 * open. The list holds plain pointers, so whatever removes a figure must empty it too.
 */
#include "camp/KXArmyCamp.h"

#include <algorithm>
#include <cmath>

#include "camp/KXBuildingStatusRows.h"
#include "camp/KXCampRandom.h"
#include "camp/KXCharacterUnit.h"
#include "camp/KXTileView.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Rect;

namespace {

constexpr int kWideInnerGrade = 7;
constexpr int kCampSpan = 10;  // the half-tile span of a camp 5 tiles wide, as the middle block is placed
constexpr int kRandomDraws = 32;
constexpr float kWanderInterval = 1.0f;

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

// Both edges count: a rectangle from 3 with size 4 covers the five cells 3 to 7, while a size of
// -1 covers none.
bool insideInclusive(const Rect& rect, int a, int b) {
    return a >= rect.origin.x && a <= rect.origin.x + rect.size.width && b >= rect.origin.y &&
           b <= rect.origin.y + rect.size.height;
}

}  // namespace

bool KXArmyCamp::init() {
    if (!KXStaticObject::init()) return false;
    engine::Random::seed(static_cast<uint64_t>(engine::Clock::current().nowMicros()));
    // The reserve only saves regrowth of the list. A negative capacity is raised to 0 first, since
    // cast to an unsigned size it would ask for an enormous block.
    m_figures.reserve(static_cast<std::size_t>(std::max(getHousingCountMax(), 0)));
    scheduleUpdate();
    return true;
}

void KXArmyCamp::onEnter() {
    KXStaticObject::onEnter();
    beginUnitsAnimation();
}

// --- Housing

int KXArmyCamp::getHousingCountMax() const {
    // A grade without a record houses nothing, so addUnit then has no room for a unit with a
    // positive cost.
    const auto* record = getBuildingData(getGrade());
    return record ? record->HousingSize : 0;
}

int KXArmyCamp::getHousingCount() const {
    int used = 0;
    for (int type = 1; type <= kMaxUnitType; ++type) {
        if (m_counts[type] == 0) continue;
        const auto* record = master()->getCharacterData(type);
        if (record) used += m_counts[type] * record->HousingCost;
    }
    return used;
}

int KXArmyCamp::getInvalidSize() const {
    const auto* record = getBuildingData(getGrade());
    return record && record->ImageGrade >= kWideInnerGrade ? 6 : 4;
}

// Units go in one at a time and the housing is counted again before each. With 20 places, 14 taken
// and a cost of 5, one unit fits (19) and the next would need 24, so a request for 3 answers 1. An
// unknown type or an n of zero or less answers 0.
int KXArmyCamp::addUnit(int type, int n) {
    if (!isUnitType(type)) return 0;
    const auto* record = master()->getCharacterData(type, 1);
    if (!record) return 0;
    int added = 0;
    while (added < n && getHousingCount() + record->HousingCost <= getHousingCountMax()) {
        addUnitIgnoreCost(type, 1);
        ++added;
    }
    return added;
}

void KXArmyCamp::addUnitIgnoreCost(int type, int n) {
    if (!isUnitType(type) || n <= 0) return;
    m_counts[type] += n;
    // A unit whose pictures are missing is housed all the same; it is only not seen.
    KXCharacterUnit* figure = KXCharacterUnit::create(type, KXUserStatus::sharedStatus()->getCharacterGrade(type));
    if (!figure) return;
    figure->setPosition(randomPosition());
    // The z-order falls as y rises, so a figure lower on the screen is drawn in front of one
    // higher up.
    m_tileView->addChild(figure, static_cast<int>(static_cast<float>(m_width) * 36.0f - figure->getPositionY()));
    figure->moveTo(randomPosition());
    m_figures.push_back(figure);
}

bool KXArmyCamp::removeUnit(int type) {
    if (!isUnitType(type) || m_counts[type] < 1) return false;
    --m_counts[type];
    const auto found =
        std::find_if(m_figures.begin(), m_figures.end(), [type](KXCharacterUnit* f) { return f->getType() == type; });
    // One figure of the type goes, the first in the list. A unit housed without a figure still
    // leaves the count.
    if (found != m_figures.end()) {
        (*found)->removeFromParent();
        m_figures.erase(found);
    }
    // The list may still hold the figure just removed. The next update fills it again from
    // m_figures.
    m_wanderList.clear();
    return true;
}

void KXArmyCamp::removeAllUnit() {
    // Every unit goes, also one housed without a figure.
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    for (KXCharacterUnit* figure : m_figures) figure->removeFromParent();
    m_figures.clear();
    m_wanderList.clear();
}

// --- Wandering

Point KXArmyCamp::randomPosition() const {
    const int size = getInvalidSize();
    const float origin = static_cast<float>((kCampSpan - size) / 2);
    return randomPosition(Rect(origin, origin, static_cast<float>(size), static_cast<float>(size)));
}

Point KXArmyCamp::randomPosition(const Rect& excluded) const {
    const int spanA = 2 * m_width;
    const int spanB = 2 * m_height;
    int a = 0;
    int b = 0;
    bool found = false;
    for (int i = 0; i < kRandomDraws && !found; ++i) {
        // A span of 0 must not reach the remainder, as that would divide by zero; the coordinate
        // then stays 0.
        a = spanA > 0 ? static_cast<int>(KXCampRandom::draw()) % spanA : 0;
        b = spanB > 0 ? static_cast<int>(KXCampRandom::draw()) % spanB : 0;
        found = !insideInclusive(excluded, a, b);
    }
    // Past the draws, one of the free cells is taken directly: a rectangle may leave few or none of them (camps
    // narrower than 5 tiles), and drawing on would then never end.
    if (!found) {
        std::vector<int> free;
        // A free cell is packed into one number, i * spanB + j, and unpacked below by division and
        // remainder: with spanB 10, cell (3, 7) becomes 37. If no cell is free, the last drawn
        // pair is kept.
        for (int i = 0; i < spanA; ++i)
            for (int j = 0; j < spanB; ++j)
                if (!insideInclusive(excluded, i, j)) free.push_back(i * spanB + j);
        if (!free.empty()) {
            const int cell = free[static_cast<std::size_t>(static_cast<int>(KXCampRandom::draw())) % free.size()];
            a = cell / spanB;
            b = cell % spanB;
        }
    }
    // Cells lie in a diamond grid: one step in a moves 24 right and 18 up, one step in b 24 left
    // and 18 up. Cell (3, 7) gives -96 and 180 before the fixed offsets and a jitter of less than
    // 6, which keeps figures off an exact grid.
    const float x = static_cast<float>((a - b) * 24 + static_cast<int>(KXCampRandom::draw()) % 6 - 10);
    const float y = static_cast<float>((a + b) * 18 + static_cast<int>(KXCampRandom::draw()) % 6 + 26);
    return Point(x, y);
}

// Answers the cells that a walk from this position must not end in, so that its straight line does
// not cut through the middle block. The position is turned back into a cell, and the part of the
// ring around the block holding that cell decides the rectangle.
Rect KXArmyCamp::avoidedRectangle(const Point& position) const {
    const int w = m_width;
    const int span = 2 * w;
    const int size = getInvalidSize();
    const int c = (span - size) / 2;
    const int d = span - c;
    // Undoes the cell-to-point formula of randomPosition, roughly because of the jitter and the
    // truncation. For a camp 5 wide the point (-96, 206) gives q (144, 188), i 3 and j 5, hence
    // cell (3, 7).
    const Point q(position.x + static_cast<float>(w) * 48.0f, position.y - 18.0f);
    const int i = static_cast<int>(std::trunc(q.x / 48.0f));
    const int j = static_cast<int>(std::trunc(q.y / 36.0f));
    const int cellA = std::clamp(i + j - w, 0, span);
    const int cellB = std::clamp(j - i + w, 0, span);
    struct Area {
        Rect cell;
        Rect avoided;
    };
    const auto r = [](int x, int y, int width, int height) {
        return Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height));
    };
    // The ring is cut into four corners and four sides. With c 3 and d 7, cell (5, 8) lies on a
    // side and rules out b from 0 to 7, so the walk stays on that side. Cell (8, 8) lies in a
    // corner and rules out only cells with both coordinates up to 7, leaving both adjoining sides
    // open. Shared edges go to the first match.
    const Area areas[] = {
        {r(d, d, c, c), r(0, 0, d, d)},       {r(c, d, size, c), r(0, 0, span, d)}, {r(0, d, c, c), r(c, 0, d, d)},
        {r(d, c, c, size), r(0, 0, d, span)}, {r(0, c, c, size), r(c, 0, d, span)}, {r(d, 0, c, c), r(0, c, d, d)},
        {r(c, 0, size, c), r(0, c, span, d)}, {r(0, 0, c, c), r(c, c, d, d)},
    };
    for (const Area& area : areas)
        if (insideInclusive(area.cell, cellA, cellB)) return area.avoided;
    // A figure inside the middle block matches no area; the negative size excludes no cell, so it
    // may walk anywhere.
    return Rect(0.0f, 0.0f, -1.0f, -1.0f);
}

void KXArmyCamp::update(float dt) {
    if (m_wanderList.empty() && !m_figures.empty()) m_wanderList = m_figures;
    m_wanderTimer += dt;
    if (m_wanderTimer <= kWanderInterval) return;
    wanderStep();
    // The timer restarts from zero instead of keeping the surplus, so steps lie at least a full
    // interval apart.
    m_wanderTimer = 0.0f;
}

void KXArmyCamp::wanderStep() {
    // A third, rounded up: 7 figures give 3 turns and a single one still gets its turn. As turns
    // are taken off the list, a figure waits until the list has been used up before it comes
    // again.
    const std::size_t n = (m_figures.size() + 2) / 3;
    for (std::size_t k = 0; k < n && !m_wanderList.empty(); ++k) {
        KXCharacterUnit* figure = m_wanderList.back();
        m_wanderList.pop_back();
        // A figure still walking loses its turn and keeps its walk; a second one would pull it
        // towards two targets.
        if (figure->getActionByTag(kWalkTag)) continue;
        if (static_cast<int>(KXCampRandom::draw()) % 3 == 1) {
            figure->setStopFrame();
            continue;
        }
        walk(figure);
    }
}

void KXArmyCamp::walk(KXCharacterUnit* figure) {
    const Point from = figure->getPosition();
    const Point target = randomPosition(avoidedRectangle(from));
    figure->moveTo(Point(2.0f * from.x - target.x, 2.0f * from.y - target.y));
    figure->moveTo(target);
    const auto* record = master()->getCharacterData(figure->getType());
    const float interval = record ? static_cast<float>(record->AnimationInterval) : 150.0f;
    // The duration grows with the distance, so the speed stays even: at an interval of 150 a
    // figure covers 96 units a second, and at 300 it needs twice the time.
    const float distance = std::hypot(target.x - from.x, target.y - from.y);
    engine::Action* sequence =
        engine::Sequence::create({engine::MoveTo::create(distance / 96.0f * interval / 150.0f, target),
                                  engine::CallFunc::create([figure] { figure->setStopFrame(); })});
    sequence->setTag(kWalkTag);
    figure->runAction(sequence);
    // The drawing order is set for the target at once, while the figure is still on its way.
    m_tileView->reorderChild(figure, static_cast<int>(static_cast<float>(m_width) * 36.0f - target.y));
}

void KXArmyCamp::beginUnitsAnimation() {
    for (KXCharacterUnit* figure : m_figures) figure->beginAnimationWalk();
}

// --- Panels

KXBuildingStatus KXArmyCamp::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus rows;
    // The two views measure different things: the upgrade view compares this camp's own capacity
    // with the next and highest grades, the plain view shows the housing used and available for
    // the whole player.
    if (forNextGrade) {
        const auto* next = getBuildingData(getGrade() + 1);
        const auto* highest = getBuildingDataMax();
        rows.addStatus(KXBuildingStatus::kTroopCapacity, getHousingCountMax(), highest ? highest->HousingSize : 0,
                       next ? next->HousingSize : 0);
    } else {
        const KXUserStatus* status = KXUserStatus::sharedStatus();
        rows.addStatus(KXBuildingStatus::kTroopCapacity, status->getHousingSize(), status->getHousingSizeMAX(), 0);
    }
    KXBuildingStatusRows::addHitpointRow(rows, *this, forNextGrade);
    return rows;
}

engine::Node* KXArmyCamp::createInfoWindowNode(bool forNextGrade) {
    engine::Node* node = KXStaticObject::createInfoWindowNode(forNextGrade);
    engine::LabelTTF* title = KXUtil::createLabelWithSize(KXLocalizedString::get("UI_ITEMINFO_CONTENT_ALLTROOPS"),
                                                          24.0f, engine::Size(0.0f, 0.0f), engine::TextAlignment::Left);
    title->setColor(engine::Color3B::BLACK);
    title->setAnchorPoint(Point::ZERO);
    title->setPosition(Point(15.0f, 250.0f));
    node->addChild(title);

    engine::Node* row = engine::Node::create();
    float x = 0.0f;
    float height = 0.0f;
    // The icons come from the player's totals, not from m_counts, so the window lists the troops
    // of all camps together.
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    for (int type = 1; type <= kMaxUnitType; ++type) {
        const int count = status->getCharacterCount(type);
        if (count <= 0) continue;
        engine::Sprite* icon = KXUtil::createCharacterIconWithNumber(type, count, 1);
        icon->setAnchorPoint(Point::ZERO);
        icon->setPosition(Point(x, 0.0f));
        row->addChild(icon);
        x += icon->getContentSize().width;
        height = std::max(height, icon->getContentSize().height);
    }
    row->setContentSize(engine::Size(x, height));
    // The 90 leaves 45 free on both sides. The view is never wider than the row, so a short row
    // needs no scrolling.
    const float width = node->getContentSize().width - 90.0f;
    engine::ScrollView* scroll = engine::ScrollView::create(engine::Size(std::min(width, x), height), row);
    scroll->setDirection(engine::ScrollView::Direction::Horizontal);
    scroll->setContentSize(row->getContentSize());
    scroll->setPosition(Point(45.0f, 95.0f));
    node->addChild(scroll);
    return node;
}
