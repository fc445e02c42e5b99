#include "story/KXStoryLayer.h"

#include "core/KXLocalizedString.h"
#include "engine/file/FileUtils.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUILayer.h"

namespace {

KXStringBuffer<64> stageScriptName(int stageId, int timing) {
    return KXStringBuffer<64>("st_map_%d_%d_%s.ls", stageId, timing, KXLocalizedString::getCurrentLanguage().c_str());
}

}  // namespace

// No story script is packaged yet, so every tutorial story is missing and its callers take their no-story path.
KXUILayer* KXStoryLayer::createTutorialStory(int, int, int) {
    return nullptr;
}

// The pages are not shown yet: the layer stands for the script until the player closes it.
KXUILayer* KXStoryLayer::createSingleModeStory(int stageId, int timing, int touchPriority) {
    if (!isSingleModeStoryExist(stageId, timing)) return nullptr;
    KXUILayer* story = KXUILayer::create(touchPriority);
    if (story) story->addItemToDefaultMenu(story->createQuitMenu(), KXUILayer::kQuitMenuTag);
    return story;
}

bool KXStoryLayer::isSingleModeStoryExist(int stageId, int timing) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(stageScriptName(stageId, timing).c_str());
    return !path.empty() && files->isFileExist(path);
}
