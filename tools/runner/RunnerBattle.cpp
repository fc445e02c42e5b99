#include "RunnerBattle.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Screens/KXBattleResultLayer.h"
#include "Battle/Screens/KXBattleUnitCell.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "RunnerInput.h"
#include "RunnerNames.h"
#include "RunnerPicture.h"
#include "RunnerTrace.h"
#include "WorldMap/KXWorldMap.h"
#include "WorldMap/KXWorldPullLayer.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileMap.h"
#include "core/KXSaveData.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"

namespace runner {

namespace {

constexpr double kTapInterval = 0.1;
// Between the steps of the road to the battle: what the last tap started (a panel, a slide) has settled.
constexpr double kRoadInterval = 1.0;
// A tap that leaves a scene waits this long before the road looks again.
constexpr double kSceneChangeWait = 3.0;
// Should nothing be destroyed by then, the battle picture is taken anyway.
constexpr double kLatestPictureDelay = 20.0;
constexpr int kDrops = 64;
// The result card's picture waits for its count-ups and logo to end, but never longer than this.
constexpr double kResultCardLatest = 20.0;
constexpr int kDropTileX = 14;
constexpr int kDropTileY = 13;

template <class Screen>
Screen* screenOf() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<Screen*>(child)) return screen;
    }
    return nullptr;
}

KXBattleMenuLayerMain* battleScreen() {
    return screenOf<KXBattleMenuLayerMain>();
}

// The card shows its home button once the stars, the destruction count and the logo are done.
bool resultCardSettled() {
    KXBattleMenuLayerMain* screen = battleScreen();
    if (screen == nullptr) return false;
    auto* card = dynamic_cast<KXBattleResultLayer*>(screen->getChildByTag(KXBattleMenuLayer::kResultLayerTag));
    return card != nullptr && card->getHomeButton() != nullptr && card->getHomeButton()->isVisible();
}

unsigned long long currentFrame() {
    return engine::Director::getInstance()->getTotalFrames();
}

// Traces the tap on the node's centre, then gives it.
void tapNode(const engine::Node& node, const char* what) {
    float x = 0.0f;
    float y = 0.0f;
    screenCentreOf(node, x, y);
    traceLine("frame %llu: battle: tap on %s at %.0f,%.0f\n", currentFrame(), what, x, y);
    tapScreen(x, y);
}

// A few tiles off the camp's lower corner, where nothing stands: the army arrives together.
void tileOfTap(int n, int& x, int& y) {
    x = n % 2 == 0 ? 14 + n % 8 / 2 : 13;
    y = n % 2 == 0 ? 13 : 14 + n % 8 / 2;
}

// The field scrolled so that the drop point is at the window's centre (as far as the field's bounds let it).
void lookAtDropPoint(KXBattleMapLayer& field, int width, int height) {
    const KXVec2 point = field.getField().getPositionAt(kDropTileX, kDropTileY);
    const float scale = field.getScale();
    field.setPosition(engine::Point(static_cast<float>(width) / 2.0f - point.x * scale,
                                    static_cast<float>(height) / 2.0f - point.y * scale));
}

std::string indented(const std::string& document) {
    rapidjson::Document parsed;
    parsed.Parse(document.c_str());
    if (parsed.HasParseError()) return document + "\n";
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    parsed.Accept(writer);
    return std::string(buffer.GetString()) + "\n";
}

bool writeText(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

std::string RunnerBattle::resultPictureOf(const std::string& picture) {
    const std::filesystem::path path(picture);
    return (path.parent_path() / (path.stem().string() + "-result" + path.extension().string())).string();
}

void RunnerBattle::takePicture(const std::string& file, const char* what) {
    if (!writePicture(file, m_width, m_height)) return;
    ++m_picturesWritten;
    traceLine("battle: picture of %s: %s\n", what, file.c_str());
}

// The indented form for a person, the one-line form as the screen sent it (what a byte-for-byte comparison
// takes).
void RunnerBattle::writeResultDocument(const std::string& document) const {
    const std::filesystem::path folder(m_writable);
    const std::string pretty = (folder / "battle-result.json").string();
    const std::string line = (folder / "battle-result-line.json").string();
    if (writeText(pretty, indented(document)) && writeText(line, document + "\n")) {
        traceLine("battle: result document in %s (one line: %s)\n", pretty.c_str(), line.c_str());
    } else {
        traceLine("battle: result document %s\n", document.c_str());
    }
}

void RunnerBattle::afterFrame(double seconds) {
    switch (m_step) {
        case Step::WaitHome: {
            KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
            if (home == nullptr || !home->isLoaded()) return;
            traceLine("battle: matching from the home screen\n");
            m_step = Step::OpenMap;
            m_nextTap = seconds;
            return;
        }
        case Step::OpenMap:
            openMap(seconds);
            return;
        case Step::OpenPanel:
            openPanel(seconds);
            return;
        case Step::WaitScreen: {
            KXBattleMenuLayerMain* screen = battleScreen();
            if (screen == nullptr) return;
            const int loadCode = screen->getBattleState()->getLoadCode();
            traceLine("battle: opponent \"%s\", load code %d (%s), %zu palette entries\n",
                      screen->getBattleState()->getOpponentName().c_str(), loadCode, loadCodeMeaning(loadCode).c_str(),
                      screen->getPalette().size());
            if (screen->getFieldLayer() != nullptr) lookAtDropPoint(*screen->getFieldLayer(), m_width, m_height);
            m_step = screen->getBattleState()->getLoadCode() == KXBattleState::kLoaded ? Step::Dropping : Step::Done;
            m_nextTap = seconds;
            return;
        }
        case Step::Dropping:
            dropNext(seconds);
            return;
        case Step::WaitResult: {
            KXBattleMenuLayerMain* screen = battleScreen();
            if (screen == nullptr) return;
            const int destroyed = screen->getBattleState()->getDestroyPercentage();
            if (!m_picture.empty() && !m_battlePictureTaken && (destroyed > 0 || seconds >= m_latestPictureAt)) {
                m_battlePictureTaken = true;
                char what[64];
                std::snprintf(what, sizeof what, "the battle under way (%d%% destroyed)", destroyed);
                takePicture(m_picture, what);
            }
            if (screen->getChildByTag(KXBattleMenuLayer::kResultLayerTag) == nullptr) return;
            const int state = screen->getResultState();
            traceLine("battle: result card shown, result state %d (%s), %d%% destroyed, %d stars\n", state,
                      resultStateMeaning(state).c_str(), destroyed,
                      screen->getBattleState()->getDestructionStarCount());
            writeResultDocument(screen->getBattleState()->getResultJson());
            m_resultPictureAt = seconds + kResultCardLatest;
            m_step = m_picture.empty() ? Step::Done : Step::ResultCard;
            return;
        }
        case Step::ResultCard:
            if (seconds < m_resultPictureAt && !resultCardSettled()) return;
            takePicture(resultPictureOf(m_picture), "the result card");
            m_step = Step::Done;
            return;
        case Step::Done:
            return;
    }
}

// A player closes what the home screen shows after loading (the chain's popups and stories) with the back key,
// waits while it still loads, and taps the attack button once nothing covers it.
void RunnerBattle::openMap(double seconds) {
    if (screenOf<KXWorldMap>() != nullptr) {
        m_step = Step::OpenPanel;
        m_nextTap = seconds + kRoadInterval;
        return;
    }
    if (seconds < m_nextTap) return;
    m_nextTap = seconds + kRoadInterval;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (home == nullptr) return;
    if (home->getUIManager()->getTopUILayer() != nullptr) {
        traceLine("frame %llu: battle: back key\n", currentFrame());
        pressBackKey(m_env);
        return;
    }
    const engine::Node* attack = home->getMenuItemByTag(KXMainGameLayer::kMenuAttack);
    if (home->getChildByTag(KXMainGameLayer::kTouchBlockerTag) != nullptr || attack == nullptr || !attack->isVisible())
        return;
    tapNode(*attack, "the home attack button");
    m_nextTap = seconds + kSceneChangeWait;
}

// Once the stage list is in, the panel's tab slides it out, and its attack button starts the match.
void RunnerBattle::openPanel(double seconds) {
    if (battleScreen() != nullptr) {
        m_step = Step::WaitScreen;
        return;
    }
    KXWorldMap* map = screenOf<KXWorldMap>();
    if (seconds < m_nextTap || map == nullptr || map->getWorld() == nullptr || map->getPullLayer() == nullptr) return;
    m_nextTap = seconds + kRoadInterval;
    if (KXSaveData::sharedData()->getClearedStage() <= KXWorldMap::kPvPEnableStage) {
        traceLine("battle: the player-versus-player panel stays shut until stage %d is cleared (cleared %d)\n",
                  KXWorldMap::kPvPEnableStage + 1, KXSaveData::sharedData()->getClearedStage());
        m_step = Step::Done;
        return;
    }
    // The popup that tells the panel has opened (the first time), or the one that asks to drop the shield: its OK.
    if (KXUILayer* popup = map->getPanelManager().getTopUILayer()) {
        auto* message = dynamic_cast<KXMessageLayer*>(popup);
        const engine::Node* ok = message != nullptr ? message->getMenuItem(KXMessageLayer::kOKTag) : nullptr;
        if (ok != nullptr) {
            tapNode(*ok, "the popup's OK button");
        } else {
            traceLine("frame %llu: battle: back key\n", currentFrame());
            pressBackKey(m_env);
        }
        return;
    }
    KXWorldPullLayer* panel = map->getPullLayer();
    if (!panel->isOpen()) {
        tapNode(*panel->getHeaderLabel(), "the player-versus-player panel's tab");
        return;
    }
    if (const engine::Node* attack = panel->getAttackButton()) {
        tapNode(*attack, "the panel's attack button");
        m_nextTap = seconds + kSceneChangeWait;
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
        } else if (static_cast<int>(entry) != screen->getSelectedIndex() && palette[entry].cell != nullptr) {
            // The cell's centre, whose content size the table leaves at zero.
            const engine::Point centre =
                engine::Director::getInstance()->convertToUI(palette[entry].cell->convertToWorldSpace(
                    engine::Point(KXBattleUnitCell::kWidth / 2.0f, KXBattleUnitCell::kHeight / 2.0f)));
            tapScreen(centre.x, centre.y);
            m_nextTap = seconds + kTapInterval;
            return;
        }
    }
    if (m_taps < kDrops) {
        int x = 0;
        int y = 0;
        tileOfTap(m_taps, x, y);
        KXBattleMapLayer* field = screen->getFieldLayer();
        const KXVec2 point = field->getField().getPositionAt(x, y);
        const engine::Point onScreen = engine::Director::getInstance()->convertToUI(
            field->getTileMap()->convertToWorldSpace(engine::Point(point.x, point.y - 36.0f)));
        tapScreen(onScreen.x, onScreen.y);
        ++m_taps;
        m_nextTap = seconds + kTapInterval;
        return;
    }
    traceLine("battle: %zu drops recorded\n", screen->getBattleState()->getUnitInputs().size());
    m_latestPictureAt = seconds + kLatestPictureDelay;
    m_step = Step::WaitResult;
}

}  // namespace runner
