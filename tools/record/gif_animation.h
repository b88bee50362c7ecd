// SPDX-License-Identifier: GPL-2.0-or-later
// Animated GIFs of what the PC shows, made in memory with giflib, in the
// 16-colour palette every screen of the PC takes its colours from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture in palette numbers 0 to 15, row by row.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool operator==(const IndexedPicture&) const = default;
};

// The palette number of the 16-colour palette that shows 0xRRGGBB; black for
// a colour it does not hold.
uint8_t PaletteNumberOf(uint32_t rgb);
// 0xRRGGBB of a palette number.
uint32_t PaletteRgb(int number);

class GifAnimation {
  public:
    // How a frame's pixels are compressed: by this animation's own LZW
    // encoder, quick for 16 colours, or giflib's, which gives the very same
    // bytes much more slowly (kept to show that they are the same).
    enum class Compression { kOwn, kGiflib };

    // loop: played over and over; otherwise once, stopping on the last frame.
    explicit GifAnimation(bool loop, Compression compression = Compression::kOwn);
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // The next frame, shown for delay_cs hundredths of a second. Pictures
    // stand at the top left of the animation, which is as large as the
    // largest of them; the rest of it is black. Only the rectangle where a
    // frame differs from the one before is stored. A caller that knows the
    // picture is the same as the last one's outside rows changed_top to
    // changed_bottom may say so, and the other rows are not compared.
    void AddFrame(const IndexedPicture& picture, int delay_cs, int changed_top = 0,
                  int changed_bottom = 1 << 30);
    int FrameCount() const { return frames_; }

    // The GIF's bytes; false with the reason when giflib failed.
    bool Finish(std::string* gif, std::string* error);

  private:
    struct Encoder;
    Encoder* encoder_;
    IndexedPicture canvas_;  // what the animation shows after the last frame
    int width_ = 0, height_ = 0;
    int frames_ = 0;
    bool failed_ = false;
    std::string error_;
};
