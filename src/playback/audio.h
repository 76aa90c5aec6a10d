// src/playback/audio.h
/// The audio file "Abc.au" of the run. For now the file is opened and closed with its header
/// only; the sample synthesis comes with the playback of the laid-out music.
#pragma once

#include <string>

/// Creates (or truncates) the audio file and writes its header.
void open_audio_file(const std::string& name);
/// Closes the audio file.
void close_audio_file();
