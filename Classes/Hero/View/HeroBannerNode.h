#pragma once

#include <string>

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class Sprite;
}

// One banner slot of a hero lottery page: shows a picture file once it exists (the banners arrive in the cache
// after the page may already show).
class HeroBannerNode : public engine::Node {
public:
    static constexpr float kPollSeconds = 1.0f;

    static HeroBannerNode* create() { return engine::createWithInit<HeroBannerNode>(); }

    // A file that does not exist yet is not kept, so the next call with the same path tries again.
    void setBannerPath(const std::string& path);
    // Waits for the stored path's file, looking once a second.
    void bannerPolling(float dt = 0.0f);

    const std::string& getPath() const { return m_path; }
    engine::Sprite* getPicture() const { return m_picture; }

private:
    void showPicture(const std::string& path);

    std::string m_path;
    engine::Sprite* m_picture = nullptr;  // a child
};

KX_LAYOUT_LOADER(HeroBannerNodeLoader, HeroBannerNode, engine::NodeLoader)
