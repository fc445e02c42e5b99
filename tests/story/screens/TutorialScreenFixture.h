/*
 * Gives the tutorial screen tests a scene started at a chosen step. A test first writes its step
 * rows and then calls start(), which saves the step number, creates the scene, remembers the scene
 * and its home view, and runs it. The order matters, because the scene takes its place from the
 * saved number when it is created. The other helpers read those two pointers, so they may be used
 * only after a successful start().
 */
#pragma once

#include <algorithm>
#include <string>

#include "../../camp/HomeTestSupport.h"
#include "../StoryLayerFixture.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXUserStatus.h"
#include "engine/storage/UserDefault.h"
#include "shell/KXIndicator.h"
#include "shell/LayoutLoader.h"
#include "story/KXTutorial.h"
#include "story/TutorialView.h"

namespace tutorialtest {

// One row of the step file as a JSON object. Rows are joined by the caller with commas; a step
// without a place on the camp leaves x and y at 0.
inline std::string stepRow(int state, int type, int target, int x = 0, int y = 0) {
    return "{\"TutorialState\":" + std::to_string(state) + ",\"TutorialType\":" + std::to_string(type) +
           ",\"TargetBuilding\":" + std::to_string(target) + ",\"PositionX\":" + std::to_string(x) +
           ",\"PositionY\":" + std::to_string(y) + "}";
}

// Whether a step from the arrow along its heading, as far as the arrow is long, lands on the target.
inline bool pointsAt(const KXIndicator* arrow, const engine::Node* target) {
    if (!arrow || !target || !arrow->getParent()) return false;
    const engine::Size size = arrow->getContentSize();
    const float reach = std::max(size.width, size.height);
    // Indexed by the arrow's direction, so the order must match the numbers of KXIndicator: none,
    // up, right, left, down. An arrow of 40 by 60 facing right is tested 60 to the right of its
    // position.
    const engine::Point steps[] = {{0, 0}, {0, reach}, {reach, 0}, {-reach, 0}, {0, -reach}};
    const engine::Point tip =
        arrow->getParent()->convertToWorldSpace(arrow->getPosition() + steps[arrow->getDirection()]);
    // Measured in the target's own space, where its area runs from 0 to its content size; the
    // edges count as hits.
    const engine::Point local = target->convertToNodeSpace(tip);
    return local.x >= 0 && local.y >= 0 && local.x <= target->getContentSize().width &&
           local.y <= target->getContentSize().height;
}

// The tutorial scene at a saved step over the packaged master data; the screens it opens stand on its home view's
// panel stack and camp.
class TutorialScreenTest : public storytest::StoryLayerTest {
protected:
    // The layouts name custom classes, whose loaders must be registered before a screen is built
    // from them.
    TutorialScreenTest() { Tovin::LayoutLoader::registerAllCustomClassLoaders(); }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    void writeSteps(const std::string& rows) const {
        m_env.write(KXTutorial::kStepFile, "{\"tutorial\":[" + rows + "]}");
    }
    // Starts the scene at the saved step.
    KXTutorial* start(int saved) {
        // Stored first, as creating the scene reads it. If no scene can be made, null is returned
        // and m_home is left as it was.
        engine::UserDefault::getInstance()->setIntegerForKey(KXTutorial::kStateKey, saved);
        m_tutorial = dynamic_cast<KXTutorial*>(KXTutorial::createScene());
        if (!m_tutorial) return nullptr;
        m_home = m_tutorial->getView();
        runScene(m_tutorial);
        return m_tutorial;
    }
    template <typename Kind = KXStaticObject>
    Kind* place(int type, int grade, int x, int y, const std::string& id) {
        // Makes a building and enters it in both the camp and the user's status, so that each
        // knows of it. If it is not of the asked kind the result is null, though the building has
        // been placed.
        KXStaticObject* building =
            KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade, id));
        m_home->getBaseCampMap()->addStaticObject(building, x, y);
        status()->registerObservedTile(building);
        return dynamic_cast<Kind*>(building);
    }
    // The number of the step now running, as written in the step file; it needs a started scene.
    int state() const { return m_tutorial->getStep().tutorialState; }

    // Plain pointers without a reference of their own. Each start() sets them anew, and they are
    // valid for as long as that scene lives.
    KXTutorial* m_tutorial = nullptr;
    KXMainGameLayer* m_home = nullptr;
};

}  // namespace tutorialtest
