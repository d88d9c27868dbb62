// Writes the seed corpus of the WAVE fuzz target: small files of the layouts
// Ondrix writes and of those other programs write, a few of them damaged.
#include <cstdio>
#include <filesystem>
#include <string>

#include "../wave/WaveTestSupport.h"

namespace {

template <std::size_t N>
Bytes Text(const char (&Literal)[N]) {
  return Bytes(Literal, Literal + N - 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_wave_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path Folder = argv[1];
  std::filesystem::create_directories(Folder);
  const Bytes Pcm = Chunk("fmt ", FmtData(1, 2, 44100, 16));
  const Bytes Pcm20 = [] {
    Bytes R = FmtData(1, 1, 8000, 8, true);
    R.resize(20, 0);
    return Chunk("fmt ", R);
  }();
  const Bytes Mp3 = Chunk("fmt ", FmtData(0x55, 2, 44100, 0, true, {1, 0, 2, 0, 0, 0, 0x80, 1, 1, 0, 0x71, 5}, 1));
  const Bytes Extensible = Chunk("fmt ", FmtData(0xFFFE, 6, 48000, 24, true, Pattern(22)));
  const Bytes Float = Chunk("fmt ", FmtData(3, 2, 48000, 32, true));
  const struct {
    const char* Name;
    Bytes File;
  } Seeds[] = {
      {"pcm16-stereo.wav", Riff({Pcm, Chunk("data", Pattern(200))})},
      {"pcm8-mono-odd.wav", Riff({Pcm20, Chunk("data", Pattern(101))})},
      {"mp3-fact.wav", Riff({Mp3, Fact(1152), Chunk("LIST", Pattern(26)), Chunk("data", Pattern(417))})},
      {"extensible-junk.wav", Riff({Chunk("JUNK", Bytes(28, 0)), Extensible, Chunk("data", Pattern(216))})},
      {"float-fact.wav", Riff({Float, Fact(10), Chunk("data", Pattern(80))})},
      {"fact-first.wav", Riff({Fact(5), Pcm, Chunk("odd ", Pattern(3)), Chunk("data", Pattern(20))})},
      {"short-data.wav", Riff({Pcm, Chunk("data", Pattern(64), 100000)})},
      {"data-then-fact.wav", Riff({Pcm, Chunk("data", Pattern(8)), Fact(2)})},
      // Metadata: INFO texts (one without its NUL, one of odd size), a broadcast
      // extension, and an ID3v2 tag's header with a frame.
      {"metadata.wav", Riff({Chunk("bext", Pattern(338)), Pcm, Chunk("data", Pattern(40)),
                             Chunk("LIST", Text("INFOINAM\x05\0\0\0Title\0IART\x04\0\0\0Anne")),
                             Chunk("id3 ", Text("ID3\x04\0\0\0\0\0\x11TIT2\0\0\0\x07\0\0\x03Hello\0"))})},
  };
  for (const auto& Seed : Seeds) WriteFile((Folder / Seed.Name).string(), Seed.File);
  return 0;
}
