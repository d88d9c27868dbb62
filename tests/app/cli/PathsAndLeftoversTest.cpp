// SPDX-License-Identifier: GPL-3.0-or-later
// Arguments that look like options, names too long, sources that could not
// go, block codecs' lengths, reports and leftovers of killed runs: each
// through the real program, as a careless script and an unlucky disk meet it.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "BatchFiles.h"
#include "RunOndrix.h"

using namespace ondrix::cli;

namespace fs = std::filesystem;

namespace {

// A folder mounted again at another place (bind), unmounted at the end; not
// mounted where the test may not mount.
class BindMount {
 public:
  BindMount(const std::string& from, const std::string& to, bool readOnly = false) : fTo(to) {
    fs::create_directories(to);
    fMounted = mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (fMounted && readOnly)
      fMounted =
          mount(nullptr, to.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0 || (Unmount(), false);
  }
  ~BindMount() { Unmount(); }
  bool Mounted() const { return fMounted; }

 private:
  void Unmount() {
    if (fMounted) umount2(fTo.c_str(), MNT_DETACH);
    fMounted = false;
  }
  std::string fTo;
  bool fMounted = false;
};

nlohmann::json ReadJson(const std::string& name) { return nlohmann::json::parse(ReadText(name), nullptr, false); }

}  // namespace

// A path that begins like an option is a file: named as missing, it turns on
// nothing, and the source it would have deleted stays.
TEST(PathsAndLeftovers, APathIsNeverReadAsAnOption) {
  TempFolder work;
  Tone(work, "t.wav", 0.5);
  for (const char* path : {"/deleted_takes/old.wav", "/monologue/x.wav", "/trash_me/x.wav"}) {
    SCOPED_TRACE(path);
    const ProgramRun run = RunOndrix(work.Path(), {"t.wav", path});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, std::string(path) + ": No such file or directory")) << run.err;
    EXPECT_TRUE(fs::exists(work / "t.wav"));
    EXPECT_EQ(DecodeMp3(DataChunk(work / "t!.wav")).channels, 2);  // not /mono either
    fs::remove(work / "t!.wav");
  }
}

// A name whose longest output would pass the folder's limit: nothing is put
// in place, the source stays, and the batch says which name.
TEST(PathsAndLeftovers, ANameTooLongForAnOutputIsRefusedBeforeAnythingIsWritten) {
  TempFolder work;
  const std::string stem(249, 'x');  // "x...x.wav" has 253 bytes, "x...x!!s.mp3" 256
  Tone(work, stem + ".wav", 0.3);
  const ProgramRun run = RunOndrix(work.Path(), {stem + ".wav", "/outputboth", "/delete"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "!!s.mp3 is too long for its folder (256 bytes, at most 255)")) << run.err;
  EXPECT_TRUE(fs::exists(work / (stem + ".wav")));
  EXPECT_FALSE(fs::exists(work / (stem + "!.wav")));
}

// ADPCM and GSM sources count the sample frames they decode into: the report
// gives what ffmpeg decodes, and a second run with --skip-existing finds the
// outputs complete.
TEST(PathsAndLeftovers, BlockCodecsAreCountedInSampleFrames) {
  TempFolder work;
  Tone(work, "phone.wav", 2.1, {"", 8000, 1, 16, SampleKind::Pcm});
  const std::vector<std::pair<std::string, std::string>> codecs = {
      {"ima", "adpcm_ima_wav"}, {"ms", "adpcm_ms"}, {"gsm", "gsm_ms"}};
  for (const auto& [name, codec] : codecs) {
    const std::string command = "ffmpeg -v error -y -i " + ShellQuote(work / "phone.wav") + " -c:a " + codec + " " +
                                ShellQuote(work / ("in/" + name + ".wav"));
    fs::create_directories(work / "in");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const ProgramRun first = RunOndrix(work.Path(), {work / "in/*.wav", "/outputboth", "--report=r.json"});
  ASSERT_EQ(first.status, 0) << first.err;
  const nlohmann::json report = ReadJson(work / "r.json");
  ASSERT_TRUE(report.is_object());
  ASSERT_EQ(report["files"].size(), codecs.size());
  for (const nlohmann::json& file : report["files"]) {
    const std::string source = file["source"];
    SCOPED_TRACE(source);
    FILE* pipe =
        popen(("ffmpeg -v error -i " + ShellQuote(work / ("in/" + source)) + " -f s16le - | wc -c").c_str(), "r");
    long bytes = -1;
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(std::fscanf(pipe, "%ld", &bytes), 1);
    pclose(pipe);
    EXPECT_EQ(file["samples"].get<long>(), bytes / 2);
  }
  const ProgramRun again = RunOndrix(work.Path(), {work / "in/*.wav", "/outputboth", "--skip-existing"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(Contains(again.err, "0 of 3 files compressed at 128 kbit/s, 3 already complete")) << again.err;
}

// A source that was to go and could not (a read-only mount; a bind mount
// between it and the home trash) is named, and the exit status says so; a
// bind mount's file goes to the trash of its own mount.
TEST(PathsAndLeftovers, ASourceThatCouldNotGoIsNamedWithExitStatusOne) {
  TempFolder work;
  Tone(work, "real/a.wav", 0.3);
  {
    const BindMount readOnly(work / "real", work / "ro", true);
    if (!readOnly.Mounted()) GTEST_SKIP() << "no bind mount can be made here";
    const ProgramRun run = RunOndrix(work.Path(), {"ro/a.wav", "/delete", "--dest=out", "--report=r.json"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "Can't Del " + (work / "ro/a.wav") + ": Read-only file system")) << run.err;
    EXPECT_TRUE(Contains(run.err, "1 source not deleted")) << run.err;
    EXPECT_TRUE(fs::exists(work / "out/a.wav"));
    const nlohmann::json report = ReadJson(work / "r.json");
    EXPECT_EQ(report["exit_status"], 1);
    EXPECT_EQ(report["files"][0]["reason"], "it could not be deleted: Read-only file system");
  }
  const BindMount bound(work / "real", work / "bound");
  ASSERT_TRUE(bound.Mounted());
  const ProgramRun run =
      RunOndrix(work.Path(), {"bound/a.wav", "/trash"}, "", "", "XDG_DATA_HOME=" + ShellQuote(work / "home"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(work / "real/a.wav"));
  const std::string trash = work / ("real/.Trash-" + std::to_string(getuid()));
  EXPECT_TRUE(fs::exists(trash + "/files/a.wav"));
  EXPECT_TRUE(Contains(ReadText(trash + "/info/a.wav.trashinfo"), "Path=a.wav\n"));
}

// What a killed run left under temporary names goes with the next run that
// writes, or skips, those outputs, and with the next report of that name; a
// user's own file of such a name, an empty one too, stays.
TEST(PathsAndLeftovers, OnlyLeftoversOfOndrixAreRemoved) {
  TempFolder work;
  Tone(work, "song.wav", 0.5);
  Tone(work, "take.wav", 0.5);
  ASSERT_EQ(RunOndrix(work.Path(), {"song.wav", "/outputboth"}).status, 0);
  const std::string wave = work.Read("song!.wav"), mp3 = work.Read("song!!s.mp3");
  const std::string report = std::string("{\n  \"schema\": \"ondrix-batch-report/1\",\n  \"ondrix_") + "ver";
  struct Leftover {
    std::string name, content;
    bool removed;
    bool marked = false;  // the sticky bit that Ondrix's temporaries carry until they are in place
  };
  const std::vector<Leftover> leftovers = {
      // A killed run's: the first part of what it was writing.
      {".song!.wav.ondrix-k1ll3d.part", wave.substr(0, 4000), true},
      {".song!!s.mp3.ondrix-k1ll3d.part", mp3.substr(0, 500), true},
      {".take!.wav.ondrix-k1ll3d.part", wave.substr(0, 100), true},
      {".run.json.ondrix-k1ll3d.part", report, true},
      {".take!!s.mp3.ondrix-k1ll3d.part", "", true, true},  // killed before its first byte
      // A user's: other content, or none.
      {".song!.wav.ondrix-abc123.part", work.Read("take.wav"), false},
      {".song!!s.mp3.ondrix-abc123.part", "my notes about the song", false},
      {".take!.wav.ondrix-abc123.part", "", false},
      {".run.json.ondrix-abc123.part", "{\"mine\": true}", false},
      // Not of the exact form.
      {".song!.wav.ondrix-k1ll3d.part.bak", wave.substr(0, 4000), false},
      {".song!.wav.ondrix-k1ll3d0.part", wave.substr(0, 4000), false},
  };
  for (const Leftover& leftover : leftovers) {
    work.Write(leftover.name, leftover.content);
    if (leftover.marked) fs::permissions(work / leftover.name, fs::perms::sticky_bit, fs::perm_options::add);
  }
  // song.wav is skipped (its outputs are complete), take.wav compressed.
  const ProgramRun run = RunOndrix(work.Path(), {"*.wav", "/outputboth", "--skip-existing", "--report=run.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "1 of 2 files compressed at 128 kbit/s, 1 already complete")) << run.err;
  for (const Leftover& leftover : leftovers) {
    EXPECT_EQ(fs::exists(work / leftover.name), !leftover.removed) << leftover.name;
    if (!leftover.removed) {
      EXPECT_EQ(work.Read(leftover.name), leftover.content) << leftover.name;
    }
  }
  // The outputs in place have the usual permissions, no marker.
  for (const char* output : {"take!.wav", "take!!s.mp3", "run.json"}) {
    EXPECT_EQ(fs::status(work / output).permissions() & fs::perms::sticky_bit, fs::perms::none) << output;
  }
}

// The report is never put over a source or an output, however its name
// reaches them; through a link it writes the link's target, and where that is
// no regular file (standard output on a pipe) it writes in place. A missing
// folder for it is made before the batch.
TEST(PathsAndLeftovers, TheReportGoesWhereItsNameLeads) {
  TempFolder work;
  Tone(work, "a.wav", 0.3);
  fs::create_symlink("a!.wav", work / "to-output.json");
  fs::create_symlink("a.wav", work / "to-source.json");
  for (const char* link : {"to-output.json", "to-source.json"}) {
    SCOPED_TRACE(link);
    const ProgramRun run = RunOndrix(work.Path(), {"a.wav", "/delete", std::string("--report=") + link});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, "the report cannot be written at " + (work / link))) << run.err;
    EXPECT_TRUE(fs::exists(work / "a.wav"));
    EXPECT_FALSE(fs::exists(work / "a!.wav"));
  }
  // Through a link to a folder, to an output not made yet.
  fs::create_directory(work / "out");
  fs::create_symlink("out", work / "outlink");
  fs::create_symlink("outlink/a.wav", work / "late.json");
  const ProgramRun late = RunOndrix(work.Path(), {"a.wav", "/delete", "--dest=out", "--report=late.json"});
  EXPECT_EQ(late.status, 2) << late.err;
  EXPECT_TRUE(Contains(late.err, "it is the output " + (work / "out/a.wav"))) << late.err;
  EXPECT_TRUE(fs::exists(work / "a.wav"));

  fs::create_symlink("reports/new/run.json", work / "run.json");
  ASSERT_EQ(RunOndrix(work.Path(), {"a.wav", "--dest=out2", "--report=run.json"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(work / "run.json"));
  EXPECT_EQ(ReadJson(work / "reports/new/run.json")["exit_status"], 0);

  const ProgramRun piped = RunCaptured(
      work.Path(),
      "cd " + ShellQuote(work.Path()) +
          " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" + ShellQuote(work / "config") +
          " " + ShellQuote(ONDRIX_PROGRAM) + " a.wav --dest=out3 --report=/dev/stdout | cat");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(nlohmann::json::parse(piped.out, nullptr, false)["exit_status"], 0) << piped.out;
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

// /dev/stdout is standard output whatever it is: a log that a script appends
// to, or the file that also takes the progress (2>&1), gets the report after
// what it holds, and nothing in it is replaced.
TEST(PathsAndLeftovers, TheReportOnDevStdoutFollowsWhatStandardOutputHolds) {
  TempFolder work;
  Tone(work, "a.wav", 0.3);
  const std::string program =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" + ShellQuote(work / "config") + " " +
      ShellQuote(ONDRIX_PROGRAM);
  struct Case {
    const char* Name;
    const char* Dest;
    std::string Command;
    const char* Before;  // what standard output holds before the report
  };
  for (const Case& c :
       {Case{"appended to a log", "out1",
             "{ echo earlier log; " + program + " a.wav --dest=out1 --report=/dev/stdout; }", "earlier log\n"},
        Case{"beside the progress", "out2", "{ " + program + " a.wav --dest=out2 --report=/dev/stdout 2>&1; }",
             "1 of 1 files compressed"}}) {
    SCOPED_TRACE(c.Name);
    const ProgramRun run = RunCaptured(work.Path(), "cd " + ShellQuote(work.Path()) + " && " + c.Command);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::size_t report = run.out.find("{\n  \"schema\"");
    ASSERT_NE(report, std::string::npos) << run.out;
    EXPECT_TRUE(Contains(run.out.substr(0, report), c.Before)) << run.out;
    EXPECT_EQ(nlohmann::json::parse(run.out.substr(report), nullptr, false)["exit_status"], 0) << run.out;
    EXPECT_TRUE(fs::exists(work / (std::string(c.Dest) + "/a.wav")));
  }
}
