// src/support/random.h
/// The program's pseudo-random generator: the same sequence on every run, shared by the small
/// displacement of notes in the layout and the detuning of the audio.
#pragma once

/// A number in [x1, x2) from the next step of the generator.
float ranf(float x1, float x2);
