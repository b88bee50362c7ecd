// SPDX-License-Identifier: GPL-2.0-or-later
#include "animate.h"

#include "commands/objects.h"
#include "hidden_lines.h"
#include "platform/pc.h"
#include "record/gif_animation.h"
#include "shell/drawing.h"
#include "ui/mouse.h"

namespace {

// Polls in a row, with no pause between them, after which the program is
// waiting for input that will never come: far more than Animate's own
// polls (two for each object of a phase) can reach.
constexpr int kMostPollsWithoutPause = 1 << 22;

// Takes the program's turns while Objects, Animate runs: a frame at every
// pause (a delay with the speaker silent: the beeps are delays too), and a
// click once enough phases are in, as a person stops the animation.
class AnimationFrontEnd : public HeadlessFrontEnd {
  public:
    AnimationFrontEnd(const AnimateOptions& options, GifAnimation* animation)
        : options_(options), animation_(animation) {}

    void SetSession(ProgramSession* session, const std::vector<uint8_t>* seen_previous,
                    const std::vector<uint8_t>* seen_current) {
        session_ = session;
        seen_[0] = seen_previous;
        seen_[1] = seen_current;
    }
    int Phases() const { return phases_; }

    void Pump(VirtualPC&, bool idle) override {
        if (!idle) return;
        if (++polls_without_pause_ > kMostPollsWithoutPause)
            throw PlatformStop(1, "the program waits for input");
    }

    void Delay(VirtualPC& pc, uint32_t ms) override {
        polls_without_pause_ = 0;
        if (session_ != nullptr && pc.tone_hz == 0 && phases_ < 2 * options_.cycles) {
            // Phases go back to the previous versions first, then forward.
            const std::vector<uint8_t>* seen = seen_[phases_ % 2];
            animation_->AddFrame(session_->WorkAreaIndexed(seen), static_cast<int>((ms + 5) / 10));
            if (++phases_ == 2 * options_.cycles) {
                PcPressButton(pc, 0);
                PcReleaseButton(pc, 0);
            }
        }
        HeadlessFrontEnd::Delay(pc, ms);
    }

  private:
    const AnimateOptions& options_;
    GifAnimation* animation_;
    ProgramSession* session_ = nullptr;
    const std::vector<uint8_t>* seen_[2] = {nullptr, nullptr};
    int phases_ = 0;
    long polls_without_pause_ = 0;
};

}  // namespace

bool AnimateDrawing(const std::string& bytes, const AnimateOptions& options, std::string* gif,
                    AnimateOutcome* outcome, std::string* error) {
    GifAnimation animation(true);
    AnimationFrontEnd front_end(options, &animation);
    {
        ProgramSession session(options.mode, &front_end);
        session.Load(bytes);
        // With hidden lines, each phase shows only what is seen of the
        // versions it shows: every previous version, then every current one.
        std::vector<uint8_t> seen_previous, seen_current;
        if (options.hidden) {
            const std::vector<ScreenObject> previous = session.ShownObjects(true);
            const std::vector<ScreenObject> current = session.ShownObjects(false);
            seen_previous = HiddenLineScene(previous, session.Area()).SeenPixels(session.Area());
            seen_current = HiddenLineScene(current, session.Area()).SeenPixels(session.Area());
        }
        front_end.SetSession(&session, options.hidden ? &seen_previous : nullptr,
                             options.hidden ? &seen_current : nullptr);
        front_end.ForgetStatus();
        try {
            // The program starts the mouse driver before its first command;
            // Animate stops when a button of it is pressed. Its arrow is an
            // overlay and never touches the work area.
            initmouse();
            objectsAnimate(&shell.Si);
        } catch (const PlatformStop& stop) {
            *error = stop.what();
            return false;
        }
        outcome->frames = front_end.Phases();
        outcome->animated = outcome->frames > 0;
        if (!outcome->animated) outcome->refusal = front_end.LastStatus();
    }
    return animation.Finish(gif, error);
}
