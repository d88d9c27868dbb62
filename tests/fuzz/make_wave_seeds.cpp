// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of the fuzz targets: small files of the layouts
// Ondrix writes and of those other programs write (every PCM layout, the
// big-endian and 64-bit forms, the codecs of the decoding driver), a few of them damaged.
#include <cstdio>
#include <filesystem>
#include <string>

#include "../wave/WaveTestSupport.h"

namespace {

// Takes the length from the array and not from the first NUL, so NUL bytes inside the text are
// kept. Only the one that ends the literal is dropped.
template <std::size_t N>
Bytes Text(const char (&Literal)[N]) {
  return Bytes(Literal, Literal + N - 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted. The exit code 2 sets wrong usage apart from success.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_wave_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path Folder = argv[1];
  // An existing folder is no error, so the program can be run again on the same corpus.
  std::filesystem::create_directories(Folder);
  const Bytes Pcm = chunk("fmt ", FmtData(1, 2, 44100, 16));
  // A PCM record brought up to 20 bytes with zeros, longer than the 18 bytes of a WAVEFORMATEX, so
  // that a reader meets a PCM chunk with surplus bytes.
  const Bytes Pcm20 = [] {
    Bytes R = FmtData(1, 1, 8000, 8, true);
    R.resize(20, 0);
    return chunk("fmt ", R);
  }();
  const Bytes Mp3 = chunk("fmt ", FmtData(0x55, 2, 44100, 0, true, {1, 0, 2, 0, 0, 0, 0x80, 1, 1, 0, 0x71, 5}, 1));
  // 22 extra bytes are what WAVEFORMATEXTENSIBLE adds to the basic record. Here they hold a test
  // pattern and no real subformat.
  const Bytes Extensible = chunk("fmt ", FmtData(0xFFFE, 6, 48000, 24, true, Pattern(22)));
  const Bytes Float = chunk("fmt ", FmtData(3, 2, 48000, 32, true));
  // The coefficient table of Microsoft ADPCM: samples per block, count, seven pairs.
  const Bytes MsCoefficients = {0xF4, 0x01, 7,    0, 0,    1, 0, 0, 0,    2, 0,    0xFF, 0,    0, 0,    0,
                                0xC0, 0,    0x40, 0, 0xF0, 0, 0, 0, 0xCC, 1, 0x30, 0xFF, 0x88, 1, 0x18, 0xFF};
  // Blocks of 256 bytes with 500 samples each (0x01F4 in the table above). The seed's 512 data
  // bytes are two blocks, which matches its fact count of 1000.
  const Bytes MsAdpcm = chunk("fmt ", FmtData(2, 1, 8000, 4, true, MsCoefficients, 256));
  // The extra bytes F9 01 are 505 samples per block: a 256-byte mono block has a header of 4 bytes
  // that carries one sample, and 252 bytes with two samples each. The seed's fact count of 1010
  // covers two blocks, while its 600 data bytes leave 88 over.
  const Bytes ImaAdpcm = chunk("fmt ", FmtData(0x11, 1, 8000, 4, true, {0xF9, 0x01}, 256));
  const Bytes MuLaw = chunk("fmt ", FmtData(7, 1, 8000, 8, true));
  // 40 01 is 320 samples in a block of 65 bytes. The seed's 130 data bytes are two blocks, hence a
  // fact count of 640.
  const Bytes Gsm = chunk("fmt ", FmtData(0x31, 1, 8000, 0, true, {0x40, 0x01}, 65));
  const Bytes G726 = chunk("fmt ", FmtData(0x45, 1, 8000, 4, true, {}, 1));
  const Bytes Pcm12 = chunk("fmt ", FmtData(1, 1, 8000, 12, false, {}, 2));
  // A 36-bit sample takes 5 whole bytes, so a stereo frame has 10.
  const Bytes Pcm36 = chunk("fmt ", FmtData(1, 2, 22050, 36, false, {}, 10));
  // 16-bit stereo needs 4 bytes a frame. This record says 6, so that each frame carries 2 bytes of
  // padding.
  const Bytes Padded = chunk("fmt ", FmtData(1, 2, 11025, 16, false, {}, 6));
  const Bytes WrongRate = [] {
    // The true byte rate would be 4000 * 2 channels * 3 bytes = 24000. It stands in bytes 8 to 11
    // of the record and is overwritten there.
    Bytes R = FmtData(1, 2, 4000, 24);
    R[8] = 0xFF, R[9] = 0xFF, R[10] = 0xFF, R[11] = 0xFF;  // a byte rate of 0xFFFFFFFF
    return chunk("fmt ", R);
  }();
  Bytes LongExtensibleExtra = Pattern(30);
  const Bytes LongExtensible = [&] {
    // A regular extension of 22 bytes, with 20 valid bits in 24-bit samples, followed by 30
    // surplus bytes: 52 extra bytes in all, more than the extensible record defines.
    Bytes Extra = {20, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    Extra.insert(Extra.end(), LongExtensibleExtra.begin(), LongExtensibleExtra.end());
    return chunk("fmt ", FmtData(0xFFFE, 2, 44100, 24, true, Extra));
  }();
  const Bytes Mp3HugeRate = [] {
    Bytes R = FmtData(0x55, 2, 44100, 0, true, {1, 0, 2, 0, 0, 0, 0x80, 1, 1, 0, 0x71, 5}, 1);
    // The same extreme byte rate as in the PCM record, this time in a compressed format.
    R[8] = 0xFF, R[9] = 0xFF, R[10] = 0xFF, R[11] = 0xFF;
    return chunk("fmt ", R);
  }();
  // A "RIFX" file: every number big-endian.
  const Bytes Rifx = {'R', 'I', 'F', 'X', 0, 0, 0, 44, 'W',  'A',  'V',  'E',  'f',  'm',  't',  ' ', 0, 0,
                      0,   16,  0,   1,   0, 1, 0, 0,  0x1F, 0x40, 0,    0,    0x3E, 0x80, 0,    2,   0, 16,
                      'd', 'a', 't', 'a', 0, 0, 0, 8,  0x12, 0x34, 0x56, 0x78, 0x80, 0,    0x7F, 0xFF};
  // One entry per file. A third argument to chunk replaces the size in its header: short-data.wav
  // claims 100000 bytes but holds 64, and the RF64 file puts 0xFFFFFFFF there and its real size of
  // 200 in ds64. The RIFF size in ds64 adds up as 4 for WAVE, 36 for ds64, 24 for fmt and 208 for
  // data, and its 50 samples are 200 bytes in frames of 4.
  const struct {
    const char* Name;
    Bytes File;
  } Seeds[] = {
      {"pcm16-stereo.wav", Riff({Pcm, chunk("data", Pattern(200))})},
      {"pcm8-mono-odd.wav", Riff({Pcm20, chunk("data", Pattern(101))})},
      {"mp3-fact.wav", Riff({Mp3, Fact(1152), chunk("LIST", Pattern(26)), chunk("data", Pattern(417))})},
      {"extensible-junk.wav", Riff({chunk("JUNK", Bytes(28, 0)), Extensible, chunk("data", Pattern(216))})},
      {"float-fact.wav", Riff({Float, Fact(10), chunk("data", Pattern(80))})},
      {"fact-first.wav", Riff({Fact(5), Pcm, chunk("odd ", Pattern(3)), chunk("data", Pattern(20))})},
      {"short-data.wav", Riff({Pcm, chunk("data", Pattern(64), 100000)})},
      {"data-then-fact.wav", Riff({Pcm, chunk("data", Pattern(8)), Fact(2)})},
      {"ms-adpcm.wav", Riff({MsAdpcm, Fact(1000), chunk("data", Pattern(512))})},
      {"ima-adpcm.wav", Riff({ImaAdpcm, Fact(1010), chunk("data", Pattern(600))})},
      {"mulaw.wav", Riff({MuLaw, chunk("data", Pattern(300))})},
      {"gsm610.wav", Riff({Gsm, Fact(640), chunk("data", Pattern(130))})},
      {"g726.wav", Riff({G726, chunk("data", Pattern(200))})},
      {"pcm12.wav", Riff({Pcm12, chunk("data", Pattern(100))})},
      {"pcm36.wav", Riff({Pcm36, chunk("data", Pattern(100))})},
      {"pcm-padded-frames.wav", Riff({Padded, chunk("data", Pattern(60))})},
      {"pcm-wrong-byte-rate.wav", Riff({WrongRate, chunk("data", Pattern(60))})},
      {"extensible-long.wav", Riff({LongExtensible, chunk("data", Pattern(120))})},
      {"mp3-huge-byte-rate.wav", Riff({Mp3HugeRate, Fact(1152), chunk("data", Pattern(417))})},
      {"rifx-pcm16.wav", Rifx},
      {"rf64-pcm16.wav",
       Rf64({chunk("ds64", Ds64(4 + 36 + 24 + 208, 200, 50)), Pcm, chunk("data", Pattern(200), 0xFFFFFFFF)})},
      // Metadata: INFO texts (one without its NUL, one of odd size), a broadcast
      // extension, and an ID3v2 tag's header with a frame.
      {"metadata.wav", Riff({chunk("bext", Pattern(338)), Pcm, chunk("data", Pattern(40)),
                             chunk("LIST", Text("INFOINAM\x05\0\0\0Title\0IART\x04\0\0\0Anne")),
                             chunk("id3 ", Text("ID3\x04\0\0\0\0\0\x11TIT2\0\0\0\x07\0\0\x03Hello\0"))})},
  };
  for (const auto& Seed : Seeds) WriteFile((Folder / Seed.Name).string(), Seed.File);
  return 0;
}
