#include "Hero/HeroUtil.h"

#include <string>

#include "core/KXHeroData.h"
#include "core/KXOS.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

namespace Tovin {

engine::Sprite* HeroUtil::heroNameImage(int heroId) {
    std::string path = KXOS::getDLAssetDirectory();
    if (!path.empty() && path.back() != '/') path += '/';
    path += KXStringBuffer<48>("loading_h_Name_%d.png", heroId).c_str();
    if (!engine::FileUtils::getInstance()->isFileExist(path)) return nullptr;
    return engine::Sprite::create(path);
}

engine::SpriteFrame* HeroUtil::heroSpriteFrame(int heroId, const engine::Rect&) {
    const KXHeroData* hero = KXHeroData::getData(heroId);
    engine::Sprite* figure = hero ? KXUtil::sprite("FS_" + hero->Name + ".webp") : engine::Sprite::create();
    return figure ? figure->displayFrame() : nullptr;
}

}  // namespace Tovin
