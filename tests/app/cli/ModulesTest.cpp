// SPDX-License-Identifier: GPL-3.0-or-later
// What the program maps: without a display no desktop module, no Qt and no
// codec module a PCM file does not need (the loader's own record, LD_DEBUG);
// with one, the windows through their module; without the module, one line.

#include <gtest/gtest.h>

#include <filesystem>

#include "../core/TempFolder.h"
#include "RunOndrix.h"
#include "app/cli/DemoAudio.h"

using namespace ondrix::cli;

namespace fs = std::filesystem;

namespace {

// Every file the dynamic loader mapped during one run, as LD_DEBUG=files tells.
struct MappedRun {
  ProgramRun run;
  std::string loaded;
};

MappedRun RunRecordingLibraries(const TempFolder& work, const std::vector<std::string>& args,
                                const std::string& environment = "") {
  const fs::path record = work.Path() / "loader";
  fs::remove_all(record);
  fs::create_directories(record);
  MappedRun mapped;
  mapped.run = RunOndrix(work.Path(), args, "", "",
                         environment + " LD_DEBUG=files LD_DEBUG_OUTPUT=" + ShellQuote((record / "ld").string()));
  for (const fs::directory_entry& file : fs::directory_iterator(record)) {
    mapped.loaded += ReadText(file.path().string());
  }
  return mapped;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Tone(const TempFolder& folder, const std::string& name) {
  std::string why;
  ASSERT_TRUE(WriteToneFile(folder / name, ToneLayout{}, 0.5, &why)) << why;
}

TEST(ProgramModules, WithoutADisplayNoDesktopLibraryIsMapped) {
  TempFolder work;
  Tone(work, "song.wav");
  const std::vector<std::vector<std::string>> runs = {{"--version"}, {"--help"}, {"song.wav"}, {}};
  for (const std::vector<std::string>& args : runs) {
    const std::string name = args.empty() ? "(none)" : args.front();
    const MappedRun mapped = RunRecordingLibraries(work, args);
    ASSERT_TRUE(Contains(mapped.loaded, "libc.so")) << name << ": the loader recorded nothing";
    for (const char* library : {"libondrix-windows", "libQt6", "libavcodec", "libavformat"}) {
      EXPECT_FALSE(Contains(mapped.loaded, library)) << name << " mapped " << library;
    }
  }
  EXPECT_TRUE(fs::exists(work / "song!.wav"));
}

#ifdef ONDRIX_WINDOWS_MODULE
// With a display an unattended start runs in the windows, which come from the
// module beside the program; it closes itself at the end of the batch.
TEST(ProgramModules, WithADisplayTheWindowsComeFromTheirModule) {
  TempFolder work;
  Tone(work, "song.wav");
  const MappedRun mapped = RunRecordingLibraries(work, {"song.wav"}, "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(mapped.run.status, 0) << mapped.run.err;
  EXPECT_TRUE(Contains(mapped.loaded, ONDRIX_WINDOWS_MODULE)) << mapped.loaded.substr(0, 2000);
  EXPECT_TRUE(Contains(mapped.loaded, "libQt6Widgets"));
  EXPECT_TRUE(fs::exists(work / "song!.wav"));
}
#endif

// A copy of the program without its module beside it: the terminal works, the
// windows say in one line what is missing and where the command line is.
TEST(ProgramModules, AMissingOrBrokenModuleIsOneLineAndExitTwo) {
  TempFolder work;
  Tone(work, "song.wav");
  fs::create_directories(work / "bin");
  const std::string copy = work / "bin/ondrix";
  fs::copy_file(ONDRIX_PROGRAM, copy);

  ProgramRun run = RunOndrix(work.Path(), {"song.wav"}, "", "", "", copy);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(work / "song!.wav"));

  for (const bool broken : {false, true}) {
    if (broken) work.Write("bin/libondrix-windows.so", "not a shared library");
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"song.wav"}, {"/?"}}) {
      run = RunOndrix(work.Path(), args, "", "", "QT_QPA_PLATFORM=offscreen", copy);
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_TRUE(Contains(run.err, "the windows cannot be opened")) << run.err;
      EXPECT_TRUE(Contains(run.err, broken ? "libondrix-windows.so" : "is not installed")) << run.err;
      EXPECT_TRUE(Contains(run.err, "--headless")) << run.err;
    }
  }
}

}  // namespace
