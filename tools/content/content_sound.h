// Generated sounds: short tones for the effect samples and slow chords for the music and ambient
// tracks, written as 16-bit mono PCM WAV files.
#pragma once

#include <string>

namespace content {

// A plucked tone of the given pitch that dies away over the duration.
bool write_effect_wav(const std::string& path, float frequency, float seconds);
// A soft two-note chord that swells and fades, suitable for looping music or ambience.
bool write_track_wav(const std::string& path, float frequency, float seconds);

}  // namespace content
