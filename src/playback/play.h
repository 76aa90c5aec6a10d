// src/playback/play.h
/// Playback of a laid-out block of music into the audio file.
#pragma once

/// Renders the current block (the position list of all drawn voices) as sound, continuing
/// from where the previous block ended.
void output_audio();
