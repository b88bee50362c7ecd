#include "gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/pc.h"

namespace {

constexpr int kLongestDelayCs = 65535;  // what a frame's 16-bit delay holds
// The logical screen's size lies at bytes 6 to 9, after "GIF89a".
constexpr size_t kScreenSizeAt = 6;

int AppendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return length;
}

}  // namespace

uint32_t PaletteRgb(int number) {
    // The 16-colour modes' palette, as the PC's own screens show it.
    static const std::array<uint32_t, 16> palette = [] {
        VirtualPC sixteen_colours;
        sixteen_colours.screen.max_color = 15;
        std::array<uint32_t, 16> colours{};
        for (int i = 0; i < 16; ++i)
            colours[static_cast<size_t>(i)] = PcPaletteRgb(sixteen_colours, i);
        return colours;
    }();
    return palette[static_cast<size_t>(number & 15)];
}

uint8_t PaletteNumberOf(uint32_t rgb) {
    for (int number = 0; number < 16; ++number)
        if (PaletteRgb(number) == rgb) return static_cast<uint8_t>(number);
    return 0;
}

struct GifAnimation::Encoder {
    std::string bytes;
    GifFileType* gif = nullptr;
};

GifAnimation::GifAnimation(bool loop) : encoder_(new Encoder) {
    canvas_.width = kScreenMaxWidth;
    canvas_.height = kScreenMaxHeight;
    canvas_.pixels.assign(static_cast<size_t>(kScreenMaxWidth) * kScreenMaxHeight, 0);
    int code = 0;
    encoder_->gif = EGifOpen(&encoder_->bytes, AppendBytes, &code);
    if (encoder_->gif == nullptr) {
        failed_ = true;
        error_ = GifErrorString(code);
        return;
    }
    EGifSetGifVersion(encoder_->gif, true);
    ColorMapObject* palette = GifMakeMapObject(16, nullptr);
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = PaletteRgb(i);
        palette->Colors[i] = {static_cast<GifByteType>(rgb >> 16),
                              static_cast<GifByteType>(rgb >> 8), static_cast<GifByteType>(rgb)};
    }
    // Declared as large as any screen; Finish puts in the size the frames took.
    bool ok = EGifPutScreenDesc(encoder_->gif, kScreenMaxWidth, kScreenMaxHeight, 4, 0, palette) ==
              GIF_OK;
    GifFreeMapObject(palette);
    if (ok && loop) {
        static const GifByteType kForever[3] = {1, 0, 0};
        ok = EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(encoder_->gif, 11, "NETSCAPE2.0") == GIF_OK &&
             EGifPutExtensionBlock(encoder_->gif, 3, kForever) == GIF_OK &&
             EGifPutExtensionTrailer(encoder_->gif) == GIF_OK;
    }
    if (!ok) {
        failed_ = true;
        error_ = GifErrorString(encoder_->gif->Error);
    }
}

GifAnimation::~GifAnimation() {
    if (encoder_->gif != nullptr) EGifCloseFile(encoder_->gif, nullptr);
    delete encoder_;
}

void GifAnimation::AddFrame(const IndexedPicture& picture, int delay_cs) {
    if (failed_) return;
    const int w = std::min(picture.width, canvas_.width);
    const int h = std::min(picture.height, canvas_.height);
    width_ = std::max(width_, w);
    height_ = std::max(height_, h);
    // Where the new frame differs from what shows: rows, then columns.
    int top = canvas_.height, bottom = -1, left = canvas_.width, right = -1;
    std::vector<uint8_t> row(static_cast<size_t>(canvas_.width));
    for (int y = 0; y < height_; ++y) {
        std::fill(row.begin(), row.end(), 0);
        if (y < h)
            std::memcpy(row.data(), &picture.pixels[static_cast<size_t>(y) * picture.width], w);
        uint8_t* shown = &canvas_.pixels[static_cast<size_t>(y) * canvas_.width];
        if (std::memcmp(row.data(), shown, static_cast<size_t>(width_)) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        int x0 = 0, x1 = width_ - 1;
        while (row[x0] == shown[x0]) ++x0;
        while (row[x1] == shown[x1]) --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
        std::memcpy(shown, row.data(), static_cast<size_t>(width_));
    }
    if (bottom < 0) top = bottom = left = right = 0;  // unchanged: one pixel carries the delay

    // A delay longer than a frame holds is shown by frames that change nothing.
    int rest = std::max(delay_cs, 0);
    bool first = true;
    do {
        const int delay = std::min(rest, kLongestDelayCs);
        rest -= delay;
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        const int x0 = first ? left : 0, y0 = first ? top : 0;
        const int cw = first ? right - left + 1 : 1, ch = first ? bottom - top + 1 : 1;
        bool ok = EGifPutExtension(encoder_->gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                  EGifPutImageDesc(encoder_->gif, x0, y0, cw, ch, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(static_cast<size_t>(cw));
        for (int y = y0; ok && y < y0 + ch; ++y) {
            std::memcpy(line.data(), &canvas_.pixels[static_cast<size_t>(y) * canvas_.width + x0],
                        static_cast<size_t>(cw));
            ok = EGifPutLine(encoder_->gif, line.data(), cw) == GIF_OK;
        }
        if (!ok) {
            failed_ = true;
            error_ = GifErrorString(encoder_->gif->Error);
            return;
        }
        ++frames_;
        first = false;
    } while (rest > 0);
}

bool GifAnimation::Finish(std::string* gif, std::string* error) {
    if (!failed_ && frames_ == 0) AddFrame(IndexedPicture{1, 1, {0}}, 0);
    int code = 0;
    if (encoder_->gif != nullptr && EGifCloseFile(encoder_->gif, &code) != GIF_OK && !failed_) {
        failed_ = true;
        error_ = GifErrorString(code);
    }
    encoder_->gif = nullptr;
    if (failed_) {
        *error = "the GIF could not be made: " + error_;
        return false;
    }
    std::string& bytes = encoder_->bytes;
    const int size[2] = {std::max(width_, 1), std::max(height_, 1)};
    for (int k = 0; k < 2; ++k) {
        bytes[kScreenSizeAt + 2 * k] = static_cast<char>(size[k] & 0xFF);
        bytes[kScreenSizeAt + 2 * k + 1] = static_cast<char>(size[k] >> 8);
    }
    *gif = std::move(bytes);
    return true;
}
