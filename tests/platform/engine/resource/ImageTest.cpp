/*
 * Checks that image sizes and formats are read from file headers, that whole images decode from
 * memory, and that cut, damaged or unknown bytes are refused. One table of small generated images
 * covers the supported formats and feeds both groups of tests. The file tests use a temporary
 * resource root and also cover virtual images, which are registered by name with a size and need
 * no file. Those registrations and the file service are shared state, so the fixture clears both
 * after each test.
 */
#include <gtest/gtest.h>

#include "engine/file/FileUtils.h"
#include "engine/resource/Image.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using engine::FileUtils;
using engine::Image;
using engine::ImageFormat;

namespace {

struct Sample {
    const char* label;
    std::string bytes;
    ImageFormat format;
    int width, height;
};

// Widths and heights differ within each sample, so swapped dimensions would be noticed. The order
// matters: the header lengths in the cut-file test are matched to these entries by index.
std::vector<Sample> samples() {
    return {{"png", testimages::png(3, 5), ImageFormat::Png, 3, 5},
            {"interlaced png", testimages::png(9, 7, true), ImageFormat::Png, 9, 7},
            {"jpeg", testimages::jpeg(7, 4), ImageFormat::Jpeg, 7, 4},
            {"lossy webp", testimages::webp(9, 6, false), ImageFormat::WebP, 9, 6},
            {"lossless webp", testimages::webp(5, 11, true), ImageFormat::WebP, 5, 11},
            {"pkm", testimages::pkm(13, 10), ImageFormat::Pkm, 13, 10}};
}

// The pointer is a view into the string and is valid only while that string lives unchanged.
const unsigned char* bytesOf(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setResourceRoot(tmp.path()); }
    void TearDown() override {
        FileUtils::destroyInstance();
        Image::clearVirtualImages();
    }
    // The file name has no extension, so the format can only be found from the bytes. Each call
    // overwrites the same file.
    bool load(const std::string& bytes, Image& image) {
        testimages::writeFile(tmp.file("image"), bytes);
        return image.initWithImageFile("image");
    }
    testsupport::TempDir tmp;
};

TEST_F(ImageFileTest, SizesComeFromTheHeaderOfEachFormat) {
    for (const Sample& s : samples()) {
        Image image;
        ASSERT_TRUE(load(s.bytes, image)) << s.label;
        EXPECT_EQ(image.getFormat(), s.format) << s.label;
        EXPECT_EQ(image.getWidth(), s.width) << s.label;
        EXPECT_EQ(image.getHeight(), s.height) << s.label;
    }
}

TEST_F(ImageFileTest, FileCutBeforeItsSizeOrOfNoKnownKindFails) {
    // For PNG the count is 8 bytes of signature, 8 of chunk length and type, and 4 each for width
    // and height, 24 in all. The test keeps one byte less, 23, so the height is incomplete.
    const std::size_t headerEnds[] = {24, 0, 30, 30, 25, 16};  // bytes needed for the size, per sample
    auto all = samples();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Zero marks a sample to leave out. Without this check, 0 - 1 would wrap to the largest
        // size and substr would return the whole image, which loads.
        if (headerEnds[i] == 0) continue;
        Image image;
        EXPECT_FALSE(load(all[i].bytes.substr(0, headerEnds[i] - 1), image)) << all[i].label;
    }
    const std::string others[] = {"", "GIF89a\x01\x00\x01\x00", std::string("\x89PNG\r\n\x1a\n", 8),
                                  std::string("\xff\xd8\xff\xd9", 4), "RIFF\x04\x00\x00\x00WEBPVP8 "};
    for (const auto& bytes : others) {
        Image image;
        EXPECT_FALSE(load(bytes, image)) << bytes.size();
    }
    Image image;
    EXPECT_FALSE(image.initWithImageFile("missing.png"));
}

TEST_F(ImageFileTest, VirtualImagesNeedNoFileAndComeFirst) {
    testimages::writeFile(tmp.file("common.png"), testimages::png(2, 2));
    // The same name has a real 2 x 2 file, so a width of 1024 proves that the registration wins.
    // Once it is unregistered, the same Image object reads the file and reports 2.
    Image::registerVirtualImage("common.png", 1024, 512);
    Image::registerVirtualImage("num.png", 24 * 13, 32, ImageFormat::Png);
    Image a, b;
    ASSERT_TRUE(a.initWithImageFile("common.png"));
    EXPECT_EQ(a.getWidth(), 1024);
    ASSERT_TRUE(b.initWithImageFile("num.png"));
    EXPECT_EQ(b.getHeight(), 32);
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("num.png"));
    Image::unregisterVirtualImage("common.png");
    ASSERT_TRUE(a.initWithImageFile("common.png"));
    EXPECT_EQ(a.getWidth(), 2);
}

TEST(ImageData, WholeImagesDecodeWithDetectedOrNamedFormat) {
    for (const Sample& s : samples()) {
        Image detected, named;
        ASSERT_TRUE(detected.initWithImageData(bytesOf(s.bytes), s.bytes.size())) << s.label;
        EXPECT_EQ(detected.getWidth(), s.width) << s.label;
        EXPECT_EQ(detected.getFormat(), s.format) << s.label;
        EXPECT_TRUE(named.initWithImageData(bytesOf(s.bytes), s.bytes.size(), s.format)) << s.label;
    }
    std::string jpeg = testimages::jpeg(4, 4);
    Image wrong;
    // A named format is binding: JPEG bytes passed as PNG fail although detection would have
    // accepted them.
    EXPECT_FALSE(wrong.initWithImageData(bytesOf(jpeg), jpeg.size(), ImageFormat::Png));
}

TEST(ImageData, TruncatedOrCorruptBytesFailWithoutCrashing) {
    for (const Sample& s : samples()) {
        const std::string& whole = s.bytes;
        // Three kinds of harm: the last third missing, only the final two bytes missing, and every
        // third byte of the second half inverted with the last four left alone, so the end of the
        // data stays in place.
        std::string cut = whole.substr(0, whole.size() * 2 / 3);
        std::string noEnd = whole.substr(0, whole.size() - 2);
        std::string damaged = whole;
        for (std::size_t i = whole.size() / 2; i < whole.size() - 4; i += 3)
            damaged[i] = static_cast<char>(~damaged[i]);
        for (const std::string* bytes : {&cut, &noEnd, &damaged}) {
            // Compressed texture blocks and lossy WebP carry no checksum: damage there decodes as other pixels.
            bool unchecked = s.format == ImageFormat::Pkm || s.label == std::string("lossy webp");
            // Comparing addresses picks out the damaged variant; the two shortened ones are still
            // tested for these formats.
            if (unchecked && bytes == &damaged) continue;
            Image image;
            EXPECT_FALSE(image.initWithImageData(bytesOf(*bytes), bytes->size())) << s.label << " " << bytes->size();
        }
    }
    Image image;
    EXPECT_FALSE(image.initWithImageData(nullptr, 0));
    EXPECT_FALSE(image.initWithImageData(bytesOf("hello"), 5));
}

TEST(ImageData, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    std::string png = testimages::png(1, 1);
    // Byte 16 is the highest byte of the big-endian width in a PNG header, so a width of 1 becomes
    // 0x7f000001, more than two billion pixels.
    png[16] = 0x7f;  // width far beyond any texture (the header's checksum no longer matches either)
    Image image;
    EXPECT_FALSE(image.initWithImageData(bytesOf(png), png.size()));
}

}  // namespace
