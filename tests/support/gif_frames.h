// SPDX-License-Identifier: GPL-2.0-or-later
// Reading an animated GIF back with giflib: what it shows, frame by frame,
// and for how long.
#pragma once

#include <gif_lib.h>

#include <string>
#include <vector>

#include "support/png_image.h"

// Decodes a GIF with giflib into the pictures it shows, one per stored image, each with that
// image's delay and rectangle. DecodeGif reads the whole file at once, then paints each image's
// rectangle onto a single canvas. It copies the whole canvas into a ShownFrame after each image,
// so every frame holds the composed picture so far. The canvas starts all black and is never
// cleared between images. The loop flag and screen size go into DecodedGif, whose ok is set only
// after every image is painted.
struct ShownFrame {
    RgbImage picture;  // the whole animation as it shows after this frame
    int delay_cs = 0;
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle the frame stores
};

struct DecodedGif {
    bool ok = false;
    int width = 0, height = 0;  // the logical screen
    bool loops = false;         // it has the NETSCAPE2.0 loop extension
    std::vector<ShownFrame> frames;
};

// An unopenable or unreadable file returns the default DecodedGif, with ok false, no frames and
// size 0 by 0.
inline DecodedGif DecodeGif(const std::string& path) {
    DecodedGif decoded;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return decoded;
    // A file without a global colour map is rejected, because images without a map of their own
    // take their colours from it.
    if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    RgbImage canvas{gif->SWidth, gif->SHeight,
                    std::vector<uint8_t>(static_cast<size_t>(gif->SWidth) * gif->SHeight * 3, 0)};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            // An application extension on any image whose 11 identifier bytes read NETSCAPE2.0
            // sets loops; the loop count itself is not read.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0")
                decoded.loops = true;
        }
        GraphicsControlBlock control{};
        // Fills the delay from the image's graphics control extension; the return value is
        // ignored, so an image without one keeps the zeroed delay of 0.
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* colours = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                // RasterBits holds one colour index per pixel of the image's own rectangle, row by
                // row, d.Width to a row.
                const GifColorType c = colours->Colors[image.RasterBits[y * d.Width + x]];
                uint8_t* out =
                    &canvas.rgb[(static_cast<size_t>(d.Top + y) * canvas.width + d.Left + x) * 3];
                out[0] = c.Red;
                out[1] = c.Green;
                out[2] = c.Blue;
            }
        }
        // The canvas is copied here, so later images do not change frames already stored.
        decoded.frames.push_back({canvas, control.DelayTime, d.Left, d.Top, d.Width, d.Height});
    }
    DGifCloseFile(gif, &error);
    decoded.ok = true;
    return decoded;
}
