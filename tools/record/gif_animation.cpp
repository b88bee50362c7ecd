// SPDX-License-Identifier: GPL-2.0-or-later
#include "gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/pc.h"

namespace {

constexpr int kLongestDelayCs = 65535;  // what a frame's 16-bit delay holds
// The logical screen's size lies at bytes 6 to 9, after "GIF89a".
constexpr size_t kScreenSizeAt = 6;

// The image data of a frame, compressed as GIF's LZW for a 16-colour table
// (codes start 5 bits wide), and cut into the sub-blocks of up to 255 bytes
// a GIF stores it in, each led by its length. It makes giflib's own encoder's
// bytes, code for code, much more quickly: giflib looks every pixel up in a
// hash table, which costs most of a recording's time. Here a table indexed by
// colour and code answers at once (16 colours make it only 128 KB), and runs
// of one colour, most of any screen, skip ahead: the codes for a colour
// repeated 1, 2, ... k times are known, so a run walks only as far as the
// table goes, not pixel by pixel.
class LzwEncoder {
  public:
    std::vector<GifByteType> Encode(const std::vector<uint8_t>& pixels) {
        blocks_.clear();
        block_at_ = 0;
        shift_ = 0;
        shift_state_ = 0;
        StartTable();
        Output(kClearCode);
        const size_t count = pixels.size();
        if (count == 0) return Finish();
        int current = pixels[0] & 15;
        int run_colour = current, run_length = 1;  // current is run_colour repeated, when > 0
        size_t run_end = 0;                        // where the run at hand ends
        for (size_t i = 1; i < count;) {
            int pixel = pixels[i] & 15;
            if (run_length > 0 && pixel == run_colour && run_length < longest_run_[pixel]) {
                if (run_end <= i) {
                    run_end = i;
                    while (run_end < count && (pixels[run_end] & 15) == pixel) ++run_end;
                }
                const size_t skip = std::min<size_t>(longest_run_[pixel] - run_length, run_end - i);
                run_length += static_cast<int>(skip);
                current = run_codes_[static_cast<size_t>(pixel) * (kMostCode + 1) + run_length];
                i += skip;
                if (i == count) break;
                pixel = pixels[i] & 15;
            }
            uint16_t& next = table_[static_cast<size_t>(pixel) * (kMostCode + 1) + current];
            if (next != 0) {
                run_length = (run_length > 0 && pixel == run_colour) ? run_length + 1 : 0;
                current = next;
                ++i;
                continue;
            }
            Output(current);
            if (running_code_ >= kMostCode) {
                Output(kClearCode);
                StartTable();
            } else {
                const int code = running_code_++;
                next = static_cast<uint16_t>(code);
                made_.push_back(static_cast<uint32_t>(&next - table_.data()));
                if (run_length > 0 && pixel == run_colour) {
                    run_codes_[static_cast<size_t>(pixel) * (kMostCode + 1) + run_length + 1] =
                        static_cast<uint16_t>(code);
                    longest_run_[pixel] = std::max(longest_run_[pixel], run_length + 1);
                }
            }
            current = pixel;
            run_colour = pixel;
            run_length = 1;
            ++i;
        }
        Output(current);
        return Finish();
    }

  private:
    static constexpr int kCodeSize = 4;  // bits of a colour
    static constexpr int kClearCode = 1 << kCodeSize;
    static constexpr int kEndCode = kClearCode + 1;
    static constexpr int kMostCode = 4095;

    std::vector<GifByteType> Finish() {
        Output(kEndCode);
        if (shift_state_ > 0) Byte(static_cast<GifByteType>(shift_ & 0xFF));
        if (!blocks_.empty())
            blocks_[block_at_] = static_cast<GifByteType>(blocks_.size() - block_at_ - 1);
        return blocks_;
    }

    // Only the entries made since the last start are cleared: a string table
    // holds at most 4096, the table 65536.
    void StartTable() {
        if (table_.empty()) {
            table_.assign(static_cast<size_t>(kMostCode + 1) * 16, 0);
            run_codes_.assign(table_.size(), 0);
        }
        for (uint32_t at : made_) table_[at] = 0;
        made_.clear();
        // A colour once is its own code; longer runs are made as they come.
        for (int colour = 0; colour < 16; ++colour) {
            run_codes_[static_cast<size_t>(colour) * (kMostCode + 1) + 1] =
                static_cast<uint16_t>(colour);
            longest_run_[colour] = 1;
        }
        running_code_ = kEndCode + 1;
        running_bits_ = kCodeSize + 1;
        max_code_ = 1 << running_bits_;
    }

    void Output(int code) {
        shift_ |= static_cast<uint32_t>(code) << shift_state_;
        shift_state_ += running_bits_;
        while (shift_state_ >= 8) {
            Byte(static_cast<GifByteType>(shift_ & 0xFF));
            shift_ >>= 8;
            shift_state_ -= 8;
        }
        if (running_code_ >= max_code_ && code <= kMostCode) max_code_ = 1 << ++running_bits_;
    }

    void Byte(GifByteType byte) {
        if (blocks_.empty() || blocks_.size() - block_at_ - 1 == 255) {
            if (!blocks_.empty()) blocks_[block_at_] = 255;
            block_at_ = blocks_.size();
            blocks_.push_back(0);
        }
        blocks_.push_back(byte);
    }

    std::vector<uint16_t> table_;  // the code for a string's code and the next colour
    std::vector<uint32_t> made_;   // where the table holds entries
    // The code of a colour repeated k times, for k up to the longest made.
    std::vector<uint16_t> run_codes_;
    int longest_run_[16] = {};
    std::vector<GifByteType> blocks_;
    size_t block_at_ = 0;
    uint32_t shift_ = 0;
    int shift_state_ = 0;
    int running_code_ = 0, running_bits_ = 0, max_code_ = 0;
};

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

// A frame as the encoder stores it: the rectangle where it changed what
// shows, and for how long it shows.
struct FrameJob {
    int left = 0, top = 0, width = 1, height = 1;
    int delay_cs = 0;
    std::vector<uint8_t> pixels;  // the rectangle, row by row
};

// giflib and the compression run on a thread of their own, frame after frame
// in order, so a recording costs the program's thread little more than
// finding what changed.
struct GifAnimation::Encoder {
    std::string bytes;
    GifFileType* gif = nullptr;
    Compression compression = Compression::kOwn;
    LzwEncoder lzw;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<FrameJob> jobs;
    bool closing = false;
    bool failed = false;  // written by the thread, read once it has ended
    std::string error;
    std::thread thread;

    static constexpr size_t kMostWaitingFrames = 16;

    void Start() {
        thread = std::thread([this] { Run(); });
    }

    void Push(FrameJob job) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return jobs.size() < kMostWaitingFrames; });
        jobs.push_back(std::move(job));
        changed.notify_all();
    }

    // Ends the thread once it has stored every frame.
    void Stop() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            closing = true;
        }
        changed.notify_all();
        thread.join();
    }

    void Run() {
        for (;;) {
            FrameJob job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return closing || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            changed.notify_all();
            if (!failed && !Store(job)) {
                failed = true;
                error = GifErrorString(gif->Error);
            }
        }
    }

    bool Store(const FrameJob& job) {
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, job.delay_cs, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
            EGifPutImageDesc(gif, job.left, job.top, job.width, job.height, false, nullptr) !=
                GIF_OK)
            return false;
        if (compression == Compression::kGiflib) {
            std::vector<GifPixelType> line(static_cast<size_t>(job.width));
            for (int y = 0; y < job.height; ++y) {
                std::memcpy(line.data(), &job.pixels[static_cast<size_t>(y) * job.width],
                            line.size());
                if (EGifPutLine(gif, line.data(), job.width) != GIF_OK) return false;
            }
            return true;
        }
        // giflib has written the code size; the compressed data follows in
        // its sub-blocks, then the empty block that ends them.
        const std::vector<GifByteType> blocks = lzw.Encode(job.pixels);
        for (size_t at = 0; at < blocks.size(); at += blocks[at] + 1u)
            if (EGifPutCodeNext(gif, &blocks[at]) != GIF_OK) return false;
        return EGifPutCodeNext(gif, nullptr) == GIF_OK;
    }
};

GifAnimation::GifAnimation(bool loop, Compression compression) : encoder_(new Encoder) {
    encoder_->compression = compression;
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
        return;
    }
    encoder_->Start();
}

GifAnimation::~GifAnimation() {
    encoder_->Stop();
    if (encoder_->gif != nullptr) EGifCloseFile(encoder_->gif, nullptr);
    delete encoder_;
}

void GifAnimation::AddFrame(const IndexedPicture& picture, int delay_cs, int changed_top,
                            int changed_bottom) {
    if (failed_) return;
    const int w = std::min(picture.width, canvas_.width);
    const int h = std::min(picture.height, canvas_.height);
    if (w != width_ || h != height_) {
        // A picture of another size may change any row.
        changed_top = 0;
        changed_bottom = canvas_.height - 1;
    }
    width_ = std::max(width_, w);
    height_ = std::max(height_, h);
    // Where the new frame differs from what shows: rows, then columns. Rows
    // beyond the picture show black.
    int top = canvas_.height, bottom = -1, left = canvas_.width, right = -1;
    std::vector<uint8_t> row(static_cast<size_t>(width_), 0);
    for (int y = std::max(changed_top, 0); y <= std::min(changed_bottom, height_ - 1); ++y) {
        const uint8_t* source = row.data();
        if (y < h && w == width_) {
            source = &picture.pixels[static_cast<size_t>(y) * picture.width];
        } else {
            std::fill(row.begin(), row.end(), 0);
            if (y < h)
                std::memcpy(row.data(), &picture.pixels[static_cast<size_t>(y) * picture.width], w);
        }
        uint8_t* shown = &canvas_.pixels[static_cast<size_t>(y) * canvas_.width];
        if (std::memcmp(source, shown, static_cast<size_t>(width_)) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        int x0 = 0, x1 = width_ - 1;
        while (source[x0] == shown[x0]) ++x0;
        while (source[x1] == shown[x1]) --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
        std::memcpy(shown, source, static_cast<size_t>(width_));
    }
    if (bottom < 0) top = bottom = left = right = 0;  // unchanged: one pixel carries the delay

    // A delay longer than a frame holds is shown by frames that change nothing.
    int rest = std::max(delay_cs, 0);
    bool first = true;
    do {
        FrameJob job;
        job.delay_cs = std::min(rest, kLongestDelayCs);
        rest -= job.delay_cs;
        if (first) {
            job.left = left;
            job.top = top;
            job.width = right - left + 1;
            job.height = bottom - top + 1;
        }
        job.pixels.resize(static_cast<size_t>(job.width) * job.height);
        for (int y = 0; y < job.height; ++y) {
            std::memcpy(
                &job.pixels[static_cast<size_t>(y) * job.width],
                &canvas_.pixels[static_cast<size_t>(job.top + y) * canvas_.width + job.left],
                static_cast<size_t>(job.width));
        }
        encoder_->Push(std::move(job));
        ++frames_;
        first = false;
    } while (rest > 0);
}

bool GifAnimation::Finish(std::string* gif, std::string* error) {
    if (!failed_ && frames_ == 0) AddFrame(IndexedPicture{1, 1, {0}}, 0);
    encoder_->Stop();
    if (!failed_ && encoder_->failed) {
        failed_ = true;
        error_ = encoder_->error;
    }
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
