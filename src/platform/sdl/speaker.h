// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker through SDL audio: a square wave at the sounding frequency.
// Silent, never failing, where no audio device can be opened.
#pragma once

struct SpeakerState;

// Opens the audio device; returns a speaker that is silent when none could be
// opened. Never null.
SpeakerState* SpeakerOpen();
void SpeakerClose(SpeakerState* speaker);
bool SpeakerHasDevice(const SpeakerState* speaker);

// Starts a steady tone (replacing any tone), or stops it with 0.
void SpeakerSetTone(SpeakerState* speaker, unsigned hz);
// A short beep on its own, for the console bell; ends by itself.
void SpeakerBell(SpeakerState* speaker);
// Lets the device sleep once nothing sounds (called at every turn).
void SpeakerIdle(SpeakerState* speaker);
