// SPDX-License-Identifier: GPL-3.0-or-later
// What checking the outputs before a source goes costs: the same generated
// ten-minute 44.1 kHz stereo WAVE file compressed by the batch with its
// defaults, once keeping the source and once with "delete after compress"
// (the MP3 data decoded whole through libmpg123 as the encoder writes it, the
// raw .mp3 compared with it, each output flushed to the disk and read back
// from the device past the page cache, put in place with its folder flushed,
// checked in place, then the source deleted), and, for scale, the decoding of
// the raw .mp3 whole after the batch, and the reading of the source again
// with its hash, the last check before it goes. Prints the shares of the
// batch's time.
//
// bench_verify [--minutes N] [--repeat N] [--dir FOLDER] [--both] [--files N]
//   --both: the MP3 WAVE file and the raw .mp3 (two outputs to check);
//           otherwise the raw .mp3 alone
//   --files N: N copies of the file in one batch, as many at once as there
//           are processors (with N at least the processors, every one busy)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchWave.h"
#include "app/cli/UiQueue.h"
#include "app/core/Batch.h"
#include "app/core/DestFormat.h"
#include "app/core/OutputVerifier.h"
#include "app/core/SourceStamp.h"
#include "wave/WaveFormat.h"

using namespace ondrix::app;
using namespace ondrix::cli;
using namespace ondrix::wave;

namespace fs = std::filesystem;

namespace {

class QuietView : public BatchView {
 public:
  explicit QuietView(UiQueue& queue) : fQueue(queue) {}
  void PostToUiThread(std::function<void()> call) override { fQueue.Post(std::move(call)); }
  void Error(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
  void Warning(const std::string& text) override { std::fprintf(stderr, "warning: %s\n", text.c_str()); }
  void FileFailed(const std::string& name, const std::string& reason) override {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), reason.c_str());
  }
  bool AskSaveAnyway(const std::vector<std::string>&) override { return false; }

 private:
  UiQueue& fQueue;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One batch over the files; its wall time, or a negative figure when one failed.
double RunBatch(const fs::path& folder, const std::vector<std::string>& names, const Settings& settings) {
  WaveFormat destFormat;
  BuiltDestFormat(settings, destFormat);
  UiQueue queue;
  QuietView view(queue);
  Batch batch(settings, destFormat, view);
  const auto start = std::chrono::steady_clock::now();
  std::vector<FileItem> items;
  for (const std::string& name : names) items.push_back({name, true});
  batch.StartBatch(std::move(items), folder.string());
  while (batch.Busy()) queue.RunPending(std::chrono::milliseconds(50));
  const double seconds = Seconds(start);
  return batch.Outcome().Compressed == static_cast<int>(names.size()) ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int minutes = 10, repeat = 3, files = 1;
  bool both = false;
  fs::path dir = fs::temp_directory_path();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--minutes" && i + 1 < argc)
      minutes = std::atoi(argv[++i]);
    else if (arg == "--repeat" && i + 1 < argc)
      repeat = std::atoi(argv[++i]);
    else if (arg == "--dir" && i + 1 < argc)
      dir = argv[++i];
    else if (arg == "--both")
      both = true;
    else if (arg == "--files" && i + 1 < argc)
      files = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: bench_verify [--minutes N] [--repeat N] [--dir FOLDER] [--both] [--files N]\n");
      return 2;
    }
  }
  const fs::path folder = dir / ("ondrix-bench-verify-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path original = folder / "music.pcm";
  if (!WriteWave(original.string(), GenerateMusic(std::size_t(minutes) * 60 * kBenchRate))) {
    std::fprintf(stderr, "cannot write %s\n", original.c_str());
    return 1;
  }

  Settings settings;
  settings.SourceFolder = folder.string();
  SetDefaults(settings);
  settings.OutputWav = both;
  settings.OutputMp3 = true;

  std::vector<std::string> names;
  for (int file = 0; file < files; ++file)
    names.push_back(files == 1 ? "music.wav" : "music" + std::to_string(file) + ".wav");
  const auto copySources = [&] {
    for (const std::string& name : names) fs::copy_file(original, folder / name, fs::copy_options::overwrite_existing);
  };
  double keep = 1e30, remove = 1e30, decode = 1e30, reread = 1e30;
  for (int round = 0; round < repeat; ++round) {
    copySources();
    // The last check before a source goes: its audio read again (from the
    // page cache, as after its compression) and hashed.
    const auto rereadStart = std::chrono::steady_clock::now();
    if (!StampOfSource((folder / names.front()).string())) {
      std::fprintf(stderr, "the source cannot be read again\n");
      return 1;
    }
    reread = std::min(reread, Seconds(rereadStart));
    settings.DeleteAfterCompress = false;
    const double kept = RunBatch(folder, names, settings);
    settings.DeleteAfterCompress = true;
    const double removed = RunBatch(folder, names, settings);
    if (kept < 0 || removed < 0 || fs::exists(folder / names.front())) {
      std::fprintf(stderr, "the batch failed\n");
      return 1;
    }
    // The decoding of one output whole, as it would cost after the encoding.
    const auto start = std::chrono::steady_clock::now();
    const Mp3Audio audio{std::int64_t(minutes) * 60 * kBenchRate, long(kBenchRate), kBenchChannels};
    std::string why;
    const std::string raw = names.front().substr(0, names.front().size() - 4) + "!!s.mp3";
    const bool verified = VerifyRawMp3File((folder / raw).string(), audio, &why);
    const double decoded = Seconds(start);
    if (!verified) {
      std::fprintf(stderr, "the output does not verify: %s\n", why.c_str());
      return 1;
    }
    keep = std::min(keep, kept);
    remove = std::min(remove, removed);
    decode = std::min(decode, decoded);
  }
  fs::remove_all(folder);

  std::printf("%d x %d minutes of 44.1 kHz stereo, %s, best of %d\n", files, minutes,
              both ? "MP3 WAVE file and raw .mp3" : "raw .mp3 only", repeat);
  std::printf("batch keeping the source             %7.3f s\n", keep);
  std::printf("batch deleting it after the checks   %7.3f s  (%+.1f %%)\n", remove, 100 * (remove - keep) / keep);
  // The processor time of the batch: one processor per file in flight.
  const double processors = std::min<double>(files, std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  std::printf("decoding one output whole            %7.3f s  (%.1f %% of the batch's processor time)\n", decode,
              100 * decode * files / (keep * processors));
  std::printf("reading one source again and hashing it %5.3f s  (%.1f %% of the batch's processor time)\n", reread,
              100 * reread * files / (keep * processors));
  return 0;
}
