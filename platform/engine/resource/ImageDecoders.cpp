/*
 * Proves that PNG, JPEG and WebP bytes decode by running them through libpng, libjpeg or libwebp
 * and throwing the pixels away. Fatal PNG and JPEG errors jump back into the decode function,
 * which returns false while a state object on the heap frees the library's structures. libwebp
 * reports failure by return value and needs no jump. Width and height are written only after the
 * whole decode has succeeded.
 */
#include "engine/resource/ImageDecoders.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

// After <cstdio>: jpeglib.h uses FILE without including it.
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace engine {
namespace imagecodec {

namespace {

// Both limits are inclusive: a side of 8192 passes, 8193 does not.
bool acceptableSize(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide;
}

// Lives on the heap so that nothing the decoders change sits in an automatic variable across a longjmp.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const unsigned char* data = nullptr;
    std::size_t length = 0;
    std::size_t offset = 0;
    std::vector<png_byte> row;
    // Covers each way out of decodePng, including the return after a jump. libpng ignores a null
    // read struct, and the info struct is passed only once it exists.
    ~PngState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    // The offset never passes the length, so this subtraction can't wrap, while adding count to
    // the offset could. png_error does not return, so the copy below runs only with enough bytes.
    if (count > state->length - state->offset) png_error(png, "truncated");
    std::copy(state->data + state->offset, state->data + state->offset + count, out);
    state->offset += count;
}

void pngSilentWarning(png_structp, png_const_charp) {}

// libpng requires that its error handler never returns; the jump lands at the setjmp in decodePng.
[[noreturn]] void pngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

struct JpegState {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    std::jmp_buf jump;
    // Set once jpeg_create_decompress has returned, so the destructor leaves a struct alone that
    // was never set up.
    bool created = false;
    std::vector<JSAMPLE> row;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegState*>(info->client_data)->jump, 1);
}

// Warnings count (num_warnings) and make the decode fail: libjpeg pads truncated or corrupt data with
// made-up pixels and calls it a warning.
void jpegSilentMessage(j_common_ptr info, int level) {
    // libjpeg gives warnings a negative level; trace messages, from zero up, are dropped.
    if (level < 0) ++info->err->num_warnings;
}

void jpegSilentOutput(j_common_ptr) {}

}  // namespace

bool decodePng(const unsigned char* data, std::size_t length, int& width, int& height) {
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    auto state = std::make_unique<PngState>();
    state->data = data;
    state->length = length;
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngSilentWarning);
    if (!state->png) return false;
    state->info = png_create_info_struct(state->png);
    if (!state->info) return false;
    if (setjmp(png_jmpbuf(state->png))) return false;
    // With these limits png_read_info itself fails through pngFail on an oversized image, before
    // the row buffer is allocated.
    png_set_user_limits(state->png, kMaxDecodedSide, kMaxDecodedSide);
    png_set_read_fn(state->png, state.get(), pngRead);
    png_read_info(state->png, state->info);
    png_uint_32 w = png_get_image_width(state->png, state->info);
    png_uint_32 h = png_get_image_height(state->png, state->info);
    // These conversions bring palette, grey and 16-bit images to four 8-bit channels. They must be
    // requested before png_read_update_info, which works out the row size used for the buffer: 100
    // pixels need 400 bytes.
    png_set_expand(state->png);
    png_set_strip_16(state->png);
    png_set_gray_to_rgb(state->png);
    png_set_add_alpha(state->png, 0xff, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(state->png);
    png_read_update_info(state->png, state->info);
    state->row.resize(png_get_rowbytes(state->png, state->info));
    // One row buffer is enough: the pixels are not kept, and each interlace pass rewrites the row it reads.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(state->png, state->row.data(), nullptr);
    }
    // Reading on to the end chunk makes a file that is cut off after its last pixel row fail too.
    png_read_end(state->png, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool decodeJpeg(const unsigned char* data, std::size_t length, int& width, int& height) {
    if (!data || length < 3 || data[0] != 0xff || data[1] != 0xd8) return false;
    auto state = std::make_unique<JpegState>();
    state->info.err = jpeg_std_error(&state->error);
    state->error.error_exit = jpegFail;
    state->error.emit_message = jpegSilentMessage;
    state->error.output_message = jpegSilentOutput;
    // Has to be in place before jpeg_create_decompress, which can already fail through jpegFail.
    // That call clears the struct but preserves err and client_data.
    state->info.client_data = state.get();
    if (setjmp(state->jump)) return false;
    jpeg_create_decompress(&state->info);
    state->created = true;
    jpeg_mem_src(&state->info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&state->info, TRUE) != JPEG_HEADER_OK) return false;
    if (!acceptableSize(state->info.image_width, state->info.image_height)) return false;
    jpeg_start_decompress(&state->info);
    state->row.resize(static_cast<std::size_t>(state->info.output_width) * state->info.output_components);
    JSAMPROW rows[1] = {state->row.data()};
    while (state->info.output_scanline < state->info.output_height) jpeg_read_scanlines(&state->info, rows, 1);
    jpeg_finish_decompress(&state->info);
    // Checked only after the finish call, since a warning can come up as late as the end of the
    // data.
    if (state->error.num_warnings > 0) return false;
    width = static_cast<int>(state->info.image_width);
    height = static_cast<int>(state->info.image_height);
    return true;
}

bool decodeWebP(const unsigned char* data, std::size_t length, int& width, int& height) {
    int w = 0, h = 0;
    // Checking the size from the header first bounds the RGBA buffer that libwebp allocates next:
    // at most 8192 x 8192 x 4 bytes, or 256 MiB.
    if (!data || !WebPGetInfo(data, length, &w, &h) || !acceptableSize(w, h)) return false;
    uint8_t* pixels = WebPDecodeRGBA(data, length, &w, &h);
    if (!pixels) return false;
    WebPFree(pixels);
    width = w;
    height = h;
    return true;
}

}  // namespace imagecodec
}  // namespace engine
