#include "RunnerBattle.h"

#include <cstdio>

#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "RunnerPicture.h"
#include "camp/KXMainGameLayer.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "shell/KXRootScene.h"

namespace runner {

namespace {

constexpr double kTapInterval = 0.1;
constexpr double kPictureDelay = 3.0;
constexpr int kDrops = 64;

KXBattleMenuLayerMain* battleScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<KXBattleMenuLayerMain*>(child)) return screen;
    }
    return nullptr;
}

// A few tiles off the camp's lower corner, where nothing stands: the army arrives together.
void tileOfTap(int n, int& x, int& y) {
    x = n % 2 == 0 ? 14 + n % 8 / 2 : 13;
    y = n % 2 == 0 ? 13 : 14 + n % 8 / 2;
}

}  // namespace

void RunnerBattle::afterFrame(double seconds) {
    switch (m_step) {
        case Step::WaitHome: {
            KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
            if (home == nullptr || !home->isLoaded()) return;
            if (!home->validateBattle(false, true)) {
                std::printf("battle: the home screen refuses the attack (no army or too few coins)\n");
                m_step = Step::Done;
                return;
            }
            KXRootScene* scene = KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuMatch, "");
            if (scene == nullptr) return;
            std::printf("battle: matching from the home screen\n");
            engine::Director::getInstance()->replaceScene(scene);
            m_step = Step::WaitScreen;
            return;
        }
        case Step::WaitScreen: {
            KXBattleMenuLayerMain* screen = battleScreen();
            if (screen == nullptr) return;
            std::printf("battle: opponent \"%s\", load code %d, %zu palette entries\n",
                        screen->getBattleState()->getOpponentName().c_str(), screen->getBattleState()->getLoadCode(),
                        screen->getPalette().size());
            m_step = screen->getBattleState()->getLoadCode() == KXBattleState::kLoaded ? Step::Dropping : Step::Done;
            m_nextTap = seconds;
            return;
        }
        case Step::Dropping:
            dropNext(seconds);
            return;
        case Step::WaitResult: {
            if (m_pictureAt >= 0.0 && seconds >= m_pictureAt) {
                m_pictureAt = -1.0;
                if (writePicture(m_picture, m_width, m_height)) {
                    std::printf("battle: picture of a battle frame in %s\n", m_picture.c_str());
                }
            }
            KXBattleMenuLayerMain* screen = battleScreen();
            if (screen == nullptr || screen->getChildByTag(KXBattleMenuLayer::kResultLayerTag) == nullptr) return;
            std::printf("battle: result card shown, result state %d, %d%% destroyed, %d stars\n",
                        screen->getResultState(), screen->getBattleState()->getDestroyPercentage(),
                        screen->getBattleState()->getDestructionStarCount());
            std::printf("battle: result document %s\n", screen->getBattleState()->getResultJson().c_str());
            m_step = Step::Done;
            return;
        }
        case Step::Done:
            return;
    }
}

// The first tap asks the server to start; the later ones drop what the palette holds, one kind after another.
void RunnerBattle::dropNext(double seconds) {
    KXBattleMenuLayerMain* screen = battleScreen();
    if (screen == nullptr || screen->getFieldLayer() == nullptr) {
        m_step = Step::WaitResult;
        return;
    }
    if (seconds < m_nextTap) return;
    if (m_taps > 0 && !screen->isStartHandled()) return;
    const auto& palette = screen->getPalette();
    if (m_taps > 0 && !palette.empty()) {
        unsigned entry = static_cast<unsigned>(screen->getSelectedIndex());
        while (entry < palette.size() && (palette[entry].count <= 0 || !palette[entry].enabled)) ++entry;
        if (entry >= palette.size()) {
            m_taps = kDrops;
        } else if (static_cast<int>(entry) != screen->getSelectedIndex()) {
            screen->selectPaletteEntry(entry);
        }
    }
    if (m_taps < kDrops) {
        int x = 0;
        int y = 0;
        tileOfTap(m_taps, x, y);
        const KXVec2 point = screen->getFieldLayer()->getField().getPositionAt(x, y);
        screen->onBattleMapTouchEnd(static_cast<int>(point.x), static_cast<int>(point.y - 36.0f));
        ++m_taps;
        m_nextTap = seconds + kTapInterval;
        return;
    }
    std::printf("battle: %zu drops recorded\n", screen->getBattleState()->getUnitInputs().size());
    if (!m_picture.empty()) m_pictureAt = seconds + kPictureDelay;
    m_step = Step::WaitResult;
}

}  // namespace runner
