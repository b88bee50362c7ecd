// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/speaker.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace {

constexpr int kSampleRate = 44100;
constexpr int16_t kAmplitude = 6000;  // loud enough to hear, far from clipping
constexpr unsigned kBellHz = 800;
constexpr int kBellMs = 150;
// Tones above half the sample rate cannot be drawn as a square wave, so the callback outputs
// silence for them instead.
constexpr unsigned kHighestHz = kSampleRate / 2;
// A tone sounds at least this long, so the program's 10 ms beeps are heard even
// when they start and stop between two audio callbacks.
constexpr int kShortestToneSamples = kSampleRate * 15 / 1000;
// The device is paused after this much silence, so an idle program costs nothing.
constexpr Uint64 kPauseAfterSilenceMs = 500;

}  // namespace

// Shared by the audio callback thread and the calling thread: the atomics cross between them,
// while device, paused and silent_since_ms are only touched by the calling side.
struct SpeakerState {
    SDL_AudioDeviceID device = 0;
    std::atomic<unsigned> tone_hz{0};
    // Kept after the tone stops, so the shortest-tone stretch can go on sounding at the last
    // frequency.
    std::atomic<unsigned> last_hz{0};
    std::atomic<int> shortest_samples_left{0};
    std::atomic<int> bell_samples_left{0};
    bool paused = true;
    Uint64 silent_since_ms = 0;  // 0: sounding, or not yet seen silent
    double phase = 0.0;          // 0..1 through the current period; audio thread only
};

namespace {

// Runs on SDL's audio thread. For each sample, the bell overrides the tone, and a pending shortest
// stretch stands in for a tone already stopped. With 1000 Hz, the phase advances 1000/44100 ≈
// 0.0227 per sample, so one period is about 44 samples, half high and half low.
void FillSquareWave(void* userdata, Uint8* stream, int len) {
    auto* speaker = static_cast<SpeakerState*>(userdata);
    auto* out = reinterpret_cast<int16_t*>(stream);
    // Mono signed 16-bit audio, so each sample is two bytes.
    const int samples = len / static_cast<int>(sizeof(int16_t));
    for (int i = 0; i < samples; ++i) {
        unsigned hz = speaker->tone_hz.load(std::memory_order_relaxed);
        if (speaker->shortest_samples_left.load(std::memory_order_relaxed) > 0) {
            speaker->shortest_samples_left.fetch_sub(1, std::memory_order_relaxed);
            if (hz == 0) hz = speaker->last_hz.load(std::memory_order_relaxed);
        }
        if (speaker->bell_samples_left.load(std::memory_order_relaxed) > 0) {
            speaker->bell_samples_left.fetch_sub(1, std::memory_order_relaxed);
            hz = kBellHz;
        }
        if (hz == 0 || hz > kHighestHz) {
            out[i] = 0;
            continue;
        }
        speaker->phase += static_cast<double>(hz) / kSampleRate;
        // Dropping the whole part keeps the phase in [0,1) without a jump in the wave.
        if (speaker->phase >= 1.0) speaker->phase -= static_cast<int>(speaker->phase);
        out[i] = speaker->phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    }
}

// Every new sound restarts the silence timer. The device itself is only unpaused once, and is left
// alone when no device exists.
void Resume(SpeakerState* speaker) {
    speaker->silent_since_ms = 0;
    if (speaker->device == 0 || !speaker->paused) return;
    SDL_PauseAudioDevice(speaker->device, 0);
    speaker->paused = false;
}

}  // namespace

SpeakerState* SpeakerOpen() {
    auto* speaker = new SpeakerState;
    // When audio cannot start, the speaker is still returned with device 0, and every later call
    // stays silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return speaker;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: a 10 ms tone is still heard promptly
    want.callback = FillSquareWave;
    want.userdata = speaker;
    SDL_AudioSpec have{};
    speaker->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (speaker->device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return speaker;
}

void SpeakerClose(SpeakerState* speaker) {
    if (speaker == nullptr) return;
    if (speaker->device != 0) {
        SDL_CloseAudioDevice(speaker->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete speaker;
}

bool SpeakerHasDevice(const SpeakerState* speaker) {
    return speaker->device != 0;
}

void SpeakerSetTone(SpeakerState* speaker, unsigned hz) {
    speaker->tone_hz.store(hz, std::memory_order_relaxed);
    if (hz == 0) return;
    speaker->last_hz.store(hz, std::memory_order_relaxed);
    // 44100 * 15 / 1000 gives 661 samples of guaranteed sound.
    speaker->shortest_samples_left.store(kShortestToneSamples, std::memory_order_relaxed);
    Resume(speaker);
}

void SpeakerBell(SpeakerState* speaker) {
    // 44100 * 150 / 1000 gives 6615 samples, counted down by the callback.
    speaker->bell_samples_left.store(kSampleRate * kBellMs / 1000, std::memory_order_relaxed);
    Resume(speaker);
}

// Polled from the calling side. The first silent call starts the clock, and the device is paused
// once 500 ms have passed with no tone, shortest stretch or bell.
void SpeakerIdle(SpeakerState* speaker) {
    if (speaker->device == 0 || speaker->paused) return;
    const bool sounding = speaker->tone_hz.load(std::memory_order_relaxed) != 0 ||
                          speaker->shortest_samples_left.load(std::memory_order_relaxed) > 0 ||
                          speaker->bell_samples_left.load(std::memory_order_relaxed) > 0;
    const Uint64 now = SDL_GetTicks64();
    if (sounding) {
        speaker->silent_since_ms = 0;
        return;
    }
    if (speaker->silent_since_ms == 0) speaker->silent_since_ms = now;
    if (now - speaker->silent_since_ms < kPauseAfterSilenceMs) return;
    SDL_PauseAudioDevice(speaker->device, 1);
    speaker->paused = true;
    speaker->silent_since_ms = 0;
}
