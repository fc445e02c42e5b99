/*
 * Builds small scenes, has the runner write the current frame as a PNG and reads that file back to
 * check its pixels. The fixture sets the resource folder and an image that has only a name and a
 * size; place puts nodes at known corners, so the tests can work out which picture rows and
 * columns each node must cover. Scene heights count from the bottom and picture rows from the top,
 * hence the many "720 -" terms. Text is checked by counting bright pixels in a rectangle, since
 * its exact shape depends on the font.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerInput.h"
#include "RunnerPicture.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

// Four bytes without padding, in the order of PNG_FORMAT_RGBA, so libpng can write straight into a
// vector of these.
struct Rgba {
    unsigned char r, g, b, a;
};

// A picture that could not be opened keeps size 0 and no pixels. at() does not check its range, so
// the tests assert the size before they look at pixels.
struct Read {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Read readPng(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Read read;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return read;
    image.format = PNG_FORMAT_RGBA;
    read.width = static_cast<int>(image.width);
    read.height = static_cast<int>(image.height);
    read.pixels.resize(static_cast<std::size_t>(read.width) * read.height);
    // The row stride of 0 stands for tightly packed rows from the top, which is the layout at()
    // counts on. No background is given because the alpha channel is kept.
    png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr);
    return read;
}

// Pixels in the rectangle (picture rows from the top) brighter than the threshold.
int brightPixels(const Read& picture, int left, int top, int right, int bottom, int threshold = 128) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        // Red or green above the threshold is enough and blue is not looked at, so a pure blue
        // pixel does not count.
        for (int x = left; x < right; ++x) count += picture.at(x, y).r > threshold || picture.at(x, y).g > threshold;
    }
    return count;
}

class RunnerPictureTest : public testsupport::EngineTest {
protected:
    RunnerPictureTest() {
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
        engine::Image::registerVirtualImage("placeholder_board.png", 200, 100);
    }
    // The registration is made through a static call and would outlast the fixture, so it is taken
    // back here.
    ~RunnerPictureTest() override { engine::Image::unregisterVirtualImage("placeholder_board.png"); }

    // With the anchor at 0,0 the position is the node's bottom left corner. A node of height h at
    // y then covers the picture rows from 720 - y - h up to, but not including, 720 - y.
    template <typename NodeType>
    NodeType* place(engine::Scene* scene, NodeType* node, float x, float y) {
        node->setAnchorPoint({0, 0});
        node->setPosition({x, y});
        scene->addChild(node);
        return node;
    }

    testsupport::TempDir m_dir;
};

TEST_F(RunnerPictureTest, ColourLayersImagePixelsNamedBoxesAndTextsLandWhereTheFrameDrewThem) {
    engine::Scene* scene = engine::Scene::create();
    place(scene, engine::LayerColor::create({255, 0, 0, 255}, 100, 720), 0, 0);  // a letterbox bar
    place(scene, engine::Sprite::create("cost.png"), 600, 500);
    place(scene, engine::Sprite::create("placeholder_board.png"), 200, 300);
    place(scene, engine::LabelTTF::create("TAP HERE タップ", "TBUDGothic-B.ttf", 36), 500, 60);
    runScene(scene);

    const std::string file = m_dir.file("frame.png");
    ASSERT_TRUE(runner::writePicture(file, 1280, 720));
    const Read picture = readPng(file);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    // The bar is 100 wide, so column 50 lies inside it and column 150 just outside, where no other
    // node reaches.
    EXPECT_EQ(picture.at(50, 360).r, 255);
    EXPECT_EQ(picture.at(50, 360).g, 0);
    EXPECT_EQ(picture.at(150, 360).r, 0) << "outside everything the frame is black";

    const Read source = readPng(std::string(EMBERFALL_RESOURCES_DIR) + "/cost.png");
    ASSERT_EQ(source.width, 221);
    int same = 0;
    for (int sx = 0; sx < source.width; ++sx) {
        const Rgba& want = source.at(sx, 8);
        // The sprite's bottom is at 500, so its top row is 720 - 500 - height; adding 8 gives the
        // row that matches row 8 of the source file.
        const Rgba& got = picture.at(600 + sx, 720 - 500 - source.height + 8);
        // Only fully opaque source pixels are compared, because a translucent one would be blended
        // with the black behind it.
        same += want.a == 255 && want.r == got.r && want.g == got.g && want.b == got.b;
    }
    EXPECT_GT(same, 0) << "the image's own pixels are drawn where its file has them";

    // The image without a file: a tinted box with its name written in it.
    const Rgba& tinted = picture.at(210, 720 - 310);
    EXPECT_GT(tinted.r + tinted.g + tinted.b, 0);
    // The board is 200 by 100 at 200,300 and so fills rows 320 to 419. The threshold is raised
    // from 128 to 200 to look for the brighter pixels of the lettering.
    EXPECT_GT(brightPixels(picture, 200, 720 - 400, 400, 720 - 300, 200), 10);

    // The label's text drawn by the font, inside the label's rectangle and nowhere above it.
    EXPECT_GT(brightPixels(picture, 500, 720 - 110, 900, 720 - 60), 100);
    // Rows 520 to 599 lie above the label, whose text is looked for in rows 610 to 659.
    EXPECT_EQ(brightPixels(picture, 500, 720 - 200, 900, 720 - 120), 0);
}

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A run finds its assets in a temporary folder of its own: the picture of one screen must not depend on it.
TEST_F(RunnerPictureTest, AnImageWithOnlyItsSizeIsTheSameNamedBoxFromWhicheverFolderItLoads) {
    std::vector<std::string> pictures;
    for (const char* folder : {"run-1", "run-2"}) {
        const std::string packaged = m_dir.file(folder);
        std::filesystem::create_directories(packaged);
        // The folder holds nothing but a link to this one image, so the two rounds differ in the
        // path and not in the content.
        std::filesystem::create_symlink(std::string(EMBERFALL_RESOURCES_DIR) + "/logo_brmx.png",
                                        packaged + "/logo_brmx.png");
        engine::FileUtils::getInstance()->setSearchPaths({packaged});
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* logo = engine::Sprite::create("logo_brmx.png");
        ASSERT_NE(logo->getTexture(), nullptr) << folder;
        place(scene, logo, 100, 100);
        runScene(scene);
        pictures.push_back(m_dir.file(std::string(folder) + ".png"));
        ASSERT_TRUE(runner::writePicture(pictures.back(), 1280, 720));
        // Without this the second round could be given the texture cached from run-1 and would
        // never load from its own folder.
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    const Read picture = readPng(pictures[0]);
    ASSERT_EQ(picture.width, 1280);
    EXPECT_GT(brightPixels(picture, 100, 720 - 380, 660, 720 - 100, 100), 1000) << "the box is drawn, not black";
    // The files are compared byte for byte, so a single differing pixel would show.
    EXPECT_EQ(bytesOf(pictures[0]), bytesOf(pictures[1]));
}

// The engine wraps a label with a box to its width and cuts off what runs below it; the picture does the same.
TEST_F(RunnerPictureTest, ALabelWithABoxIsWrappedToItsWidthAndClippedToItsHeight) {
    engine::Scene* scene = engine::Scene::create();
    auto* label = engine::LabelTTF::create("WRAP WRAP WRAP WRAP WRAP WRAP", "TBUDGothic-B.ttf", 40,
                                           engine::Size(260, 80), engine::TextAlignment::Left);
    // The box is 80 high and the font 40, room for two lines. A third line must exist, or there
    // would be nothing to clip and the last check would pass for no reason.
    ASSERT_GT(label->getTextLayout().lines.size(), 2u);
    place(scene, label, 100, 300);
    runScene(scene);
    const std::string file = m_dir.file("label.png");
    ASSERT_TRUE(runner::writePicture(file, 1280, 720));
    const Read picture = readPng(file);
    // Two lines inside the box, nothing to its right nor below it.
    EXPECT_GT(brightPixels(picture, 100, 720 - 380, 360, 720 - 340), 100) << "first line";
    // The box spans rows 340 to 419: the first line takes 340 to 379 and the second 380 to 419.
    EXPECT_GT(brightPixels(picture, 100, 720 - 340, 360, 720 - 300), 100) << "second line";
    EXPECT_EQ(brightPixels(picture, 360, 720 - 400, 800, 720 - 280), 0) << "nothing past the width";
    EXPECT_EQ(brightPixels(picture, 100, 720 - 300, 800, 720 - 200), 0) << "nothing below the box";
}

}  // namespace
