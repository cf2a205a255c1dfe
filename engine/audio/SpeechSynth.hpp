#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.hpp"

namespace nh {

// How a line is spoken: an eSpeak NG voice name ("en-us", "en-gb+m3", ...), words per
// minute and base pitch (0 to 99).
struct SpeechVoice {
    std::string name = "en-us";
    int wordsPerMinute = 160;
    int pitch = 50;
};

// Turns a line of text into a clip with eSpeak NG, each line by a fresh `espeak-ng` process so
// that its samples do not depend on what was spoken before. Each line is made once: the samples are
// kept in memory and in <data folder>/speech/, so a later start reads them back. Without a
// working eSpeak NG the clip is silence of the length the line needs, so the call flow and
// subtitles still run. Each line is levelled to the mix's loudness (Loudness::kMixTarget).
class SpeechSynth {
public:
    // Bumped whenever the synthesis changes, so older cache files are made again.
    static constexpr int kVersion = 3;

    static AudioClip Speak(std::string_view text, const SpeechVoice& voice = {});
    // Seconds a silent stand-in for `text` lasts: 2.5 words a second, at least 1.5 s.
    static float FallbackLength(std::string_view text);
    // The cache file of a line.
    static std::filesystem::path CachePath(std::string_view text, const SpeechVoice& voice);

    // Forgets the lines held in memory (the files stay); for tests.
    static void ClearMemoryCache();
    // Lines made by eSpeak NG and lines read from cache files since the start.
    static int synthesisCount();
    static int cacheReadCount();
};

}  // namespace nh
