// Placeholder of playback: a block of music adds no sound yet.
#include "playback/play.h"

void output_audio() {}
