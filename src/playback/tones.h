// src/playback/tones.h
/// The three tone generators (sine, smoothed sawtooth, smoothed triangle) and the envelope they
/// share. A tone that reaches beyond the buffer window is kept and continued each time the
/// window moves on, so that no tone is cut, however long.
#pragma once

#include "playback/audio.h"
#include "playback/timbres.h"

/// Adds one sine tone of frequency freq with timbre q and loudness amp to sb: sounding from
/// time t0 to tn, dying away until tx.
void au_add_sample(double t0, double tn, double tx, double freq, const AU_QUALITY& q, double amp,
                   SBUF& sb);
/// The same with a smoothed sawtooth wave.
void au_add_ssample(double t0, double tn, double tx, double freq, const AU_QUALITY& q, double amp,
                    SBUF& sb);
/// The same with a smoothed triangle wave.
void au_add_tsample(double t0, double tn, double tx, double freq, const AU_QUALITY& q, double amp,
                    SBUF& sb);

/// Continues the tones that reached beyond the window into the part of sb that is new.
void au_resume_tones(SBUF& sb);
/// Drops every tone in progress (a new file starts silent).
void au_clear_tones();
/// Number of tones waiting for the window to reach them.
int au_tones_in_progress();
