/*
 * Shows one banner picture centred in the node; a path is kept only if its file already exists,
 * and bannerPolling, once started, keeps rescheduling itself until such a path is set.
 */
#include "Hero/View/HeroBannerNode.h"

#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"

void HeroBannerNode::setBannerPath(const std::string& path) {
    if (path.empty() || path == m_path) return;
    // Detached before the pointer is cleared, otherwise the old picture would stay in the node.
    if (m_picture) m_picture->removeFromParentAndCleanup(true);
    m_picture = nullptr;
    m_path.clear();
    if (!engine::FileUtils::getInstance()->isFileExist(path)) return;
    m_path = path;
    showPicture(path);
}

void HeroBannerNode::bannerPolling(float) {
    if (!m_path.empty() && engine::FileUtils::getInstance()->isFileExist(m_path)) {
        if (!m_picture) showPicture(m_path);
        return;
    }
    scheduleOnce(schedule_selector(HeroBannerNode::bannerPolling), kPollSeconds);
}

void HeroBannerNode::showPicture(const std::string& path) {
    m_picture = engine::Sprite::create(path);
    if (!m_picture) return;
    const engine::Size size = getContentSize();
    m_picture->setPosition(engine::Point(size.width / 2.0f, size.height / 2.0f));
    addChild(m_picture);
}
