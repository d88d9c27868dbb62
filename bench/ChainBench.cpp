// Compresses a generated ten-minute 44.1 kHz stereo WAVE file into an MPEG
// Layer-3 WAVE file through the factory's chains, file to file, as the batch
// does (8000-byte blocks from the read chain into the write chain), and
// encodes the same samples with libmp3lame called straight from memory.
// Prints the ratio of the times and checks that both made the same MP3.
//
// bench_chains [--best] [--minutes N] [--repeat N] [--dir FOLDER]
//   --best: non-real-time links (LAME quality 2) instead of the quick ones (5)

#include <lame/lame.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "acm/HDSWaveStreamFactory.h"
#include "acm/TDSWaveStreamFactory.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveStreamFormat.h"

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr int kChannels = 2;

// Something like music: a few drifting partials, a beat and a little noise.
std::vector<std::int16_t> Generate(std::size_t Frames)
{
    std::vector<std::int16_t> pcm(Frames * kChannels);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < Frames; ++i) {
        const double t = double(i) / kRate;
        const double beat = 0.5 + 0.5 * std::sin(2 * M_PI * 2 * t);
        for (int c = 0; c < kChannels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double v = 0.25 * std::sin(2 * M_PI * (220 + 3 * c) * t) +
                             0.15 * std::sin(2 * M_PI * (660 + 20 * std::sin(t)) * t) * beat +
                             0.08 * std::sin(2 * M_PI * 3520 * t + c) +
                             0.05 * (double(noise >> 8) / double(1 << 24) - 0.5);
            pcm[i * kChannels + c] = static_cast<std::int16_t>(std::lround(v * 32767));
        }
    }
    return pcm;
}

void Put32(std::ofstream& Out, std::uint32_t V)
{
    const char b[4] = {char(V), char(V >> 8), char(V >> 16), char(V >> 24)};
    Out.write(b, 4);
}

void Put16(std::ofstream& Out, std::uint16_t V)
{
    const char b[2] = {char(V), char(V >> 8)};
    Out.write(b, 2);
}

// A plain PCM WAVE file: "fmt " of 16 bytes and "data".
bool WriteWave(const std::string& Path, const std::vector<std::int16_t>& Pcm)
{
    std::ofstream out(Path, std::ios::binary);
    const std::uint32_t data = static_cast<std::uint32_t>(Pcm.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 4 + 24 + 8 + data);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, kChannels);
    Put32(out, kRate);
    Put32(out, kRate * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, data);
    out.write(reinterpret_cast<const char*>(Pcm.data()), data);
    return bool(out);
}

double SecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The batch's road: a read chain with no target, a write chain with the
// MPEG Layer-3 target of the defaults, 8000-byte blocks, then the finish.
double ThroughChains(const std::string& Source, const std::string& Dest, bool Best)
{
    const auto start = std::chrono::steady_clock::now();
    TDSWaveStreamFactory factory;
    std::string why;
    auto reader = factory.OpenRead(Source, &why);
    if (!reader) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return -1;
    }
    factory.Reset();
    factory.TargetFormat().SetFormatTag(85);
    factory.TargetFormat().SetChannels(kChannels);
    factory.TargetFormat().SetSamplesPerSec(kRate);
    factory.TargetFormat().SetBitsPerSample(0);
    factory.RealTime = !Best;
    auto writer = factory.CreateWrite(Dest, *static_cast<TDSWaveStreamFormat*>(reader->GetFormat()), &why);
    if (!writer) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return -1;
    }
    std::vector<std::uint8_t> block(8000);
    for (;;) {
        const std::int64_t n = reader->Read(MakeBlock(block.data(), 8000));
        if (n < 0 || (n > 0 && writer->Write(MakeBlock(block.data(), n)) != n)) {
            std::fprintf(stderr, "the chains failed\n");
            return -1;
        }
        if (n == 0)
            break;
    }
    reader.reset();
    if (!HDSWaveStreamFactory::Finish(std::move(writer))) {
        std::fprintf(stderr, "the MP3 file was not completed\n");
        return -1;
    }
    return SecondsSince(start);
}

// libmp3lame with the settings of the MPEG Layer-3 codec, in one call.
double Straight(const std::vector<std::int16_t>& Pcm, bool Best, std::vector<std::uint8_t>& Mp3)
{
    const auto start = std::chrono::steady_clock::now();
    lame_t lame = lame_init();
    lame_set_num_channels(lame, kChannels);
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, Best ? 2 : 5);
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_write_id3tag_automatic(lame, 0);
    lame_init_params(lame);
    const std::size_t frames = Pcm.size() / kChannels;
    Mp3.assign(frames * 5 / 4 + 7200, 0);
    int made = lame_encode_buffer_interleaved(lame, const_cast<short*>(Pcm.data()), int(frames), Mp3.data(),
                                              int(Mp3.size()));
    std::size_t used = std::size_t(std::max(made, 0));
    made = lame_encode_flush(lame, Mp3.data() + used, int(Mp3.size() - used));
    used += std::size_t(std::max(made, 0));
    Mp3.resize(used);
    lame_close(lame);
    return SecondsSince(start);
}

// The audio of an MPEG Layer-3 WAVE file written by the chains (from byte 72).
std::vector<std::uint8_t> AudioOf(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 72)
        return {};
    const std::uint32_t size = file[68] | file[69] << 8 | file[70] << 16 | std::uint32_t(file[71]) << 24;
    return std::vector<std::uint8_t>(file.begin() + 72, file.begin() + 72 + std::min<std::size_t>(size, file.size() - 72));
}

}  // namespace

int main(int argc, char** argv)
{
    bool best = false;
    double minutes = 10;
    int repeat = 3;
    std::string dir = std::filesystem::temp_directory_path().string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--best")
            best = true;
        else if (a == "--minutes" && i + 1 < argc)
            minutes = std::stod(argv[++i]);
        else if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::stoi(argv[++i]));
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--best] [--minutes N] [--repeat N] [--dir FOLDER]\n", argv[0]);
            return 2;
        }
    }
    const std::string stem = dir + "/ondrix-bench-chains-" + std::to_string(getpid());
    const std::string source = stem + ".wav";
    const std::string dest = stem + "!.wav";
    const std::vector<std::int16_t> pcm = Generate(std::size_t(minutes * 60 * kRate));
    if (!WriteWave(source, pcm)) {
        std::fprintf(stderr, "cannot write %s\n", source.c_str());
        return 1;
    }

    // Alternate the runs so that a busy machine hurts both alike; keep the best.
    double chains = 1e9, lame = 1e9;
    bool same = true;
    std::vector<std::uint8_t> mp3;
    for (int r = 0; r < repeat && same; ++r) {
        const double c = ThroughChains(source, dest, best);
        const double l = Straight(pcm, best, mp3);
        same = c >= 0 && AudioOf(dest) == mp3;
        chains = std::min(chains, c);
        lame = std::min(lame, l);
    }
    std::filesystem::remove(source);
    std::filesystem::remove(dest);
    if (!same) {
        std::fprintf(stderr, "the chains did not make the encoder's MP3\n");
        return 1;
    }
    std::printf("%.1f min of 44.1 kHz stereo, 128 kbit/s CBR, LAME quality %d, best of %d\n", minutes, best ? 2 : 5,
                repeat);
    std::printf("  chains, file to file            %7.3f s  (%.1fx real time)\n", chains, minutes * 60 / chains);
    std::printf("  libmp3lame, in memory           %7.3f s\n", lame);
    std::printf("  ratio chains / libmp3lame       %7.3f\n", chains / lame);
    std::printf("  outputs identical: yes\n");
    return 0;
}
