// SPDX-License-Identifier: GPL-3.0-or-later
// Batches for scripts and archives through the real ondrix program: a run
// killed and run again with --skip-existing, whole trees, destinations that
// do not exist yet, the JSON report, and the README's recipe for several
// machines run here with GNU parallel.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "BatchFiles.h"
#include "Interrupted.h"
#include "RunOndrix.h"

using namespace ondrix::cli;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json ReadJson(const std::string& fileName) {
  const std::string text = ReadText(fileName);
  EXPECT_FALSE(text.empty()) << fileName;
  return text.empty() ? json() : json::parse(text);
}

// The entry of the report's file named source (below the source folder).
json FileEntry(const json& report, const std::string& source) {
  for (const json& file : report["files"]) {
    if (file["source"] == source) return file;
  }
  ADD_FAILURE() << source << " is not in the report";
  return json::object();
}

struct Identity {
  ino_t inode = 0;
  std::int64_t modified = 0;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) return {};
  return {info.st_ino, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

TEST(ArchiveBatch, KilledAndRunAgainWithSkipExistingFinishesOnlyWhatWasLeft) {
  TempFolder work;
  Tone(work, "in/a.wav", 1.0);
  Tone(work, "in/b.wav", 1.5);
  Tone(work, "in/c.wav", 60.0);
  const std::vector<std::string> args = {"in/*.wav", "--outputboth", "--skip-existing", "--report=run.json",
                                         "--jobs=2"};
  // Two at once, the longest first: the line of a file is written once its
  // outputs are in place; once the second is out, a and b are whole and c,
  // forty times longer, is still in work.
  const InterruptedRun killed = RunAndInterrupt(work.Path(), args, "[2/3]", "", false, SIGKILL);
  ASSERT_TRUE(killed.killed) << killed.output;
  ASSERT_TRUE(fs::exists(work / "in/a!.wav"));
  const Identity first = IdentityOf(work / "in/a!.wav");

  const ProgramRun again = RunOndrix(work.Path(), args);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(IdentityOf(work / "in/a!.wav"), first);  // not made twice
  const json report = ReadJson(work / "run.json");
  EXPECT_EQ(FileEntry(report, "a.wav")["status"], "skipped");
  EXPECT_EQ(FileEntry(report, "a.wav")["reason"], "its outputs already exist complete");
  EXPECT_EQ(FileEntry(report, "c.wav")["status"], "compressed");
  EXPECT_EQ(report["exit_status"], 0);
  EXPECT_EQ(report["settings"]["files_at_once"], 2);
  for (const auto& [name, seconds] : {std::pair{"a", 1.0}, std::pair{"b", 1.5}, std::pair{"c", 60.0}}) {
    const std::string wav = work / ("in/" + std::string(name) + "!.wav");
    const std::vector<std::uint8_t> data = DataChunk(wav);
    ExpectTone(data, seconds, 44100, 2);
    EXPECT_TRUE(IsHeaderFrameThen(FileBytes(work / ("in/" + std::string(name) + "!!s.mp3")), data)) << name;
  }
  // The outputs beside their sources (there when the run was killed) are never
  // taken as sources themselves.
  for (const char* output : {"a!.wav", "b!.wav"}) {
    EXPECT_EQ(FileEntry(report, output)["status"], "skipped") << output;
  }
  EXPECT_FALSE(fs::exists(work / "in/a!.mp3"));

  // An output that is no longer whole, or of another target, is made again.
  // Cut short, a WAVE output has lost the record of its source that follows
  // its data: it is kept unless --overwrite says otherwise.
  fs::resize_file(work / "in/b!.wav", fs::file_size(work / "in/b!.wav") / 2);
  const ProgramRun kept = RunOndrix(work.Path(), args);
  EXPECT_EQ(kept.status, 1) << kept.err;
  EXPECT_TRUE(Contains(
      kept.err, work / "in/b!.wav exists, not made by Ondrix or by a version that recorded no source; it is kept"))
      << kept.err;
  std::vector<std::string> overwrite = args;
  overwrite.push_back("--overwrite");
  const ProgramRun third = RunOndrix(work.Path(), overwrite);
  ASSERT_EQ(third.status, 0) << third.err;
  EXPECT_EQ(FileEntry(ReadJson(work / "run.json"), "b.wav")["status"], "compressed");
  ExpectTone(DataChunk(work / "in/b!.wav"), 1.5, 44100, 2);
  const ProgramRun otherRate = RunOndrix(work.Path(), {"in/a.wav", "--outputboth", "--skip-existing", "--freq=2"});
  ASSERT_EQ(otherRate.status, 0) << otherRate.err;
  ExpectTone(DataChunk(work / "in/a!.wav"), 1.0, 32000, 2);
  EXPECT_TRUE(Contains(otherRate.err, "1 of 1 files compressed")) << otherRate.err;
}

TEST(ArchiveBatch, ATreeIsMadeAgainUnderTheDestination) {
  TempFolder work;
  Tone(work, "in/top.wav", 0.5);
  Tone(work, "in/live/2019/gig.wav", 0.7);
  Tone(work, "in/.trash/old.wav", 0.5);
  Tone(work, "elsewhere/far.wav", 0.5);
  fs::create_directory_symlink(work / "elsewhere", work / "in/link");
  // The destination lies inside the source tree: its files are never sources.
  const std::vector<std::string> args = {"-r", "in/*.wav", "--dest=in/mp3", "--report=-"};
  const ProgramRun run = RunOndrix(work.Path(), args);
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectTone(DataChunk(work / "in/mp3/top.wav"), 0.5, 44100, 2);
  ExpectTone(DataChunk(work / "in/mp3/live/2019/gig.wav"), 0.7, 44100, 2);
  EXPECT_FALSE(fs::exists(work / "in/mp3/.trash"));
  EXPECT_FALSE(fs::exists(work / "in/mp3/link"));
  EXPECT_FALSE(fs::exists(work / "elsewhere/far!.wav"));
  EXPECT_TRUE(Contains(run.err, "] live/2019/gig.wav ")) << run.err;  // named below the source folder
  const json report = json::parse(run.out);
  ASSERT_EQ(report["files"].size(), 2u) << run.out;
  EXPECT_EQ(FileEntry(report, "live/2019/gig.wav")["outputs"][0], work / "in/mp3/live/2019/gig.wav");
  EXPECT_EQ(report["settings"]["recursive"], true);

  // Run again, the outputs in the destination stay outputs.
  const ProgramRun again = RunOndrix(work.Path(), {"-r", "in/*.wav", "--dest=in/mp3", "--outputboth"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_FALSE(fs::exists(work / "in/mp3/mp3"));
  EXPECT_TRUE(Contains(again.err, "2 of 2 files compressed")) << again.err;
}

TEST(ArchiveBatch, AMissingDestinationIsCreatedWithItsParents) {
  TempFolder work;
  Tone(work, "song.wav", 0.5);
  const ProgramRun run = RunOndrix(work.Path(), {"song.wav", "--dest=new/deeper"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "created the destination folder " + work / "new/deeper")) << run.err;
  ExpectTone(DataChunk(work / "new/deeper/song.wav"), 0.5, 44100, 2);

  work.Write("file", "in the way");
  const ProgramRun refused = RunOndrix(work.Path(), {"song.wav", "--dest=file/out", "--report=run.json"});
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_TRUE(Contains(refused.err, "cannot create the folder " + work / "file/out")) << refused.err;
  EXPECT_EQ(ReadJson(work / "run.json")["exit_status"], 2);
}

TEST(ArchiveBatch, TheReportOfEveryKindOfEnd) {
  TempFolder work;
  Tone(work, "good.wav", 1.0, {"", 48000, 1, 24, SampleKind::Pcm});
  work.Write("bad.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
  Tone(work, "made/old.wav", 0.5);
  ASSERT_EQ(RunOndrix(work.Path(), {work / "made/old.wav"}).status, 0);
  fs::rename(work / "made/old!.wav", work / "old.wav");

  // The report's missing folder is made; a second run replaces the first report.
  const ProgramRun run = RunOndrix(work.Path(), {"*.wav", "--outputboth", "--report=reports/run.json", "--dest=out"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_FALSE(Contains(run.err, "cannot write the report")) << run.err;
  ASSERT_TRUE(fs::exists(work / "reports/run.json"));
  ASSERT_EQ(RunOndrix(work.Path(), {"*.wav", "--outputboth", "--report=reports/run.json", "--dest=out"}).status, 1);
  const json report = ReadJson(work / "reports/run.json");
  EXPECT_EQ(report["schema"], "ondrix-batch-report/1");
  EXPECT_EQ(report["source_folder"], work.Path().string());
  EXPECT_EQ(report["settings"]["output_mp3"], true);
  EXPECT_EQ(report["settings"]["destination"], work / "out");

  const json good = FileEntry(report, "good.wav");
  EXPECT_EQ(good["status"], "compressed");
  EXPECT_EQ(good["input"]["sample_rate"], 48000);
  EXPECT_EQ(good["input"]["channels"], 1);
  EXPECT_EQ(good["input"]["bits_per_sample"], 24);
  EXPECT_EQ(good["samples"], 48000);
  EXPECT_DOUBLE_EQ(good["seconds"].get<double>(), 1.0);
  ASSERT_EQ(good["outputs"].size(), 2u);
  EXPECT_EQ(good["output_bytes"], fs::file_size(work / "out/good.wav") + fs::file_size(work / "out/good!s.mp3"));
  EXPECT_GT(good["work_seconds"].get<double>(), 0.0);

  const json old = FileEntry(report, "old.wav");
  EXPECT_EQ(old["status"], "copied");
  EXPECT_EQ(old["input"]["format_tag"], 85);
  EXPECT_EQ(old["outputs"][0], work / "out/old.mp3");
  EXPECT_EQ(old["output_bytes"], fs::file_size(work / "out/old.mp3"));

  const json bad = FileEntry(report, "bad.wav");
  EXPECT_EQ(bad["status"], "failed");
  EXPECT_FALSE(bad["reason"].get<std::string>().empty());
  EXPECT_EQ(bad["input"], nullptr);

  EXPECT_EQ(report["totals"]["files"], 3);
  EXPECT_EQ(report["totals"]["compressed"], 1);
  EXPECT_EQ(report["totals"]["copied"], 1);
  EXPECT_EQ(report["totals"]["failed"], 1);
  EXPECT_EQ(report["exit_status"], 1);
}

// Ctrl-C, or a kill from a script or a service manager, still leaves the report.
class ArchiveInterruption : public ::testing::TestWithParam<int> {};

TEST_P(ArchiveInterruption, TheReportIsWrittenWhole) {
  TempFolder work;
  Tone(work, "a.wav", 0.5);
  Tone(work, "b.wav", 120.0);
  Tone(work, "c.wav", 0.5);
  // One at a time: once a's line is out, b is in work and c waits.
  const InterruptedRun run =
      RunAndInterrupt(work.Path(), {"*.wav", "--report=run.json", "--jobs=1"}, "[1/3]", "", false, GetParam());
  EXPECT_EQ(run.status, 130) << run.output;
  const json report = ReadJson(work / "run.json");
  EXPECT_EQ(FileEntry(report, "a.wav")["status"], "compressed");
  EXPECT_EQ(FileEntry(report, "b.wav")["status"], "interrupted");
  EXPECT_EQ(FileEntry(report, "b.wav")["outputs"], json::array());  // the partial output is not kept
  EXPECT_EQ(FileEntry(report, "c.wav")["status"], "interrupted");
  EXPECT_EQ(report["totals"]["batch_interrupted"], true);
  EXPECT_EQ(report["exit_status"], 130);
  EXPECT_FALSE(fs::exists(work / "b!.wav"));
  EXPECT_TRUE(fs::exists(work / "b.wav"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ArchiveInterruption, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

#ifdef ONDRIX_WINDOWS_MODULE
// The windows stop on SIGTERM and SIGHUP as the terminal does: the batch is
// interrupted, no temporary is left, the source stays, the status says so.
class WindowsStopFromOutside : public ::testing::TestWithParam<int> {};

TEST_P(WindowsStopFromOutside, InterruptsTheBatchAndLeavesNoTemporary) {
  TempFolder work;
  Tone(work, "long.wav", 120.0);
  const std::vector<std::uint8_t> source = FileBytes(work / "long.wav");
  // Signalled once the first output's temporary shows the batch at work.
  // Under the address sanitizer the leak check at exit is left out here: its
  // tracer has crashed (signal 11 inside the sanitizer) on the threads a
  // signalled Qt program still has while it exits; leaks are checked by the
  // other runs of the windows.
  const std::string script = "cd " + ShellQuote(work.Path()) +
                             " || exit 99; XDG_CONFIG_HOME=" + ShellQuote(work / "config") +
                             " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"" +
                             " QT_QPA_PLATFORM=offscreen timeout -s KILL 120 " + ShellQuote(ONDRIX_PROGRAM) +
                             " long.wav --outputboth --whole-files --report=run.json 2>err.txt & pid=$!; "
                             "for i in $(seq 600); do ls -a | grep -q '[.]part$' && break; sleep 0.05; done; "
                             "kill -" +
                             std::to_string(GetParam()) + " $pid; wait $pid; exit $?";
  const int raw = std::system(("sh -c " + ShellQuote(script)).c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  EXPECT_EQ(WEXITSTATUS(raw), 130) << ReadText(work / "err.txt");
  EXPECT_EQ(FileBytes(work / "long.wav"), source);
  for (const auto& entry : fs::directory_iterator(work.Path())) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "long.wav" || name == "config" || name == "err.txt" || name == "run.json") << name;
  }
  EXPECT_EQ(ReadJson(work / "run.json")["totals"]["batch_interrupted"], true);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowsStopFromOutside, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });
#endif

// The indented code blocks of the documentation's page on several machines.
std::string ReadmeRecipe() {
  std::string readme(1, '\n');  // the heading found on the first line too
  readme += ReadText(ONDRIX_SEVERAL_MACHINES_DOC);
  const std::size_t section = readme.find("\n# Spreading an archive over several machines");
  if (section == std::string::npos) return {};
  const std::size_t end = std::min(readme.find("\n#", section + 1), readme.size());
  std::string recipe;
  std::size_t at = readme.find('\n', section + 1) + 1;
  while (at < end) {
    const std::size_t next = std::min(readme.find('\n', at), readme.size());
    const std::string line = readme.substr(at, next - at);
    if (line.rfind("    ", 0) == 0) recipe += line.substr(4) + "\n";
    at = next + 1;
  }
  return recipe;
}

// Runs recipe.sh in the folder as a user would, with ondrix on the PATH.
ProgramRun RunRecipe(const std::string& workFolder) {
  const std::string program = fs::path(ONDRIX_PROGRAM).parent_path().string();
  const std::string command = "cd " + ShellQuote(workFolder) +
                              " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH=" + ShellQuote(program) +
                              ":\"$PATH\" HOME=" + ShellQuote(workFolder) +
                              " XDG_CONFIG_HOME=" + ShellQuote(workFolder + "/config") +
                              " bash -e recipe.sh </dev/null";
  return RunCaptured(workFolder, command);
}

// A stand-in for ssh: GNU parallel calls it as "fakessh [options] host --
// command"; it notes the host and runs the command through the user's login
// shell, with SHELL set as sshd sets it on the far side (parallel's remote
// worker runs nothing without it, and the test's own environment may lack it).
constexpr const char* kFakeSsh = R"sh(#!/bin/bash
while [ $# -gt 0 ]; do case "$1" in -l|-o|-p|-i|-S) shift 2;; -*) shift;; *) break;; esac; done
host=$1; shift
[ "$1" = -- ] && shift
echo "$host" >> "$(dirname "$0")/hosts.log"
login_shell=$(getent passwd "$(id -u)" | cut -d: -f7)
case "$login_shell" in ""|*/nologin|*/false) login_shell=/bin/sh;; esac
export SHELL=$login_shell
exec "$SHELL" -c "$*"
)sh";

TEST(ArchiveBatch, TheReadmeRecipeForSeveralMachinesRunsWithGnuParallel) {
  std::string recipe = ReadmeRecipe();
  ASSERT_FALSE(recipe.empty()) << "docs/several-machines.md has no recipe";
  TempFolder work;
  // The recipe's /srv is this test's folder; the login file names two
  // machines, both this one reached through the stand-in for ssh, so that the
  // command line passes a remote shell as it would between two machines.
  const std::string root = work / "srv/";
  for (std::size_t at = recipe.find("/srv/"); at != std::string::npos; at = recipe.find("/srv/", at + root.size())) {
    recipe.replace(at, 5, root);
  }
  Tone(work, "srv/archive/1998/a.wav", 0.5);
  Tone(work, "srv/archive/1998/live/b.wav", 0.7);
  Tone(work, "srv/archive/2004 tapes/c.wav", 0.5, {"", 22050, 2, 8, SampleKind::Pcm});
  Tone(work, "srv/archive/2004 tapes/d.wav", 0.5);
  fs::create_directories(work / "srv/reports");
  work.Write("fakessh", kFakeSsh);
  fs::permissions(work / "fakessh", fs::perms::owner_all);
  work.Write("machines.txt", work / "fakessh" + " box1\n" + work / "fakessh" + " box2\n");
  work.Write("recipe.sh", recipe);

  const ProgramRun run = RunRecipe(work.Path());
  ASSERT_EQ(run.status, 0) << recipe << run.err << run.out;
  // Two folders, one at a time per machine: each machine had one.
  const std::string hosts = ReadText(work / "hosts.log");
  EXPECT_TRUE(Contains(hosts, "box1\n") && Contains(hosts, "box2\n")) << hosts;

  ExpectTone(DataChunk(work / "srv/mp3/1998/a.wav"), 0.5, 44100, 2);
  ExpectTone(DataChunk(work / "srv/mp3/1998/live/b.wav"), 0.7, 44100, 2);
  ExpectTone(DataChunk(work / "srv/mp3/2004 tapes/c.wav"), 0.5, 44100, 2);
  ExpectTone(DataChunk(work / "srv/mp3/2004 tapes/d.wav"), 0.5, 44100, 2);
  const json merged = ReadJson(work / "archive-report.json");
  EXPECT_EQ(merged["reports"], 2);
  EXPECT_EQ(merged["exit_status"], 0);
  EXPECT_EQ(merged["totals"], json({{"compressed", 4}}));
  std::vector<std::string> sources;
  for (const json& file : merged["files"]) sources.push_back(file["source"]);
  std::sort(sources.begin(), sources.end());
  EXPECT_EQ(sources,
            (std::vector<std::string>{work / "srv/archive/1998/a.wav", work / "srv/archive/1998/live/b.wav",
                                      work / "srv/archive/2004 tapes/c.wav", work / "srv/archive/2004 tapes/d.wav"}));

  // The same recipe again converts nothing more.
  const ProgramRun again = RunRecipe(work.Path());
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadJson(work / "archive-report.json")["totals"], json({{"skipped", 4}}));
}

}  // namespace

// A report never takes the place of a source, of an output of its own batch,
// or of any file but an earlier report: such a name is refused before the
// batch starts, and nothing is made or deleted.
struct ReportNameCase {
  std::string label;
  std::vector<std::string> args;
  std::string named;  // the file the refusal names
};

class RefusedReportName : public ::testing::TestWithParam<ReportNameCase> {};

TEST_P(RefusedReportName, NothingIsDoneAndNothingIsLost) {
  TempFolder work;
  Tone(work, "song.wav", 0.5);
  Tone(work, "t2.wav", 0.5);
  work.Write("notes.txt", "not a report\n");
  fs::create_directory(work / "sub");
  const std::vector<std::uint8_t> song = FileBytes(work / "song.wav");
  const std::vector<std::uint8_t> t2 = FileBytes(work / "t2.wav");
  const std::vector<std::uint8_t> notes = FileBytes(work / "notes.txt");

  const ProgramRun run = RunOndrix(work.Path(), GetParam().args);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Contains(run.err, "the report cannot be written at " + work / GetParam().named)) << run.err;
  EXPECT_EQ(FileBytes(work / "song.wav"), song);
  EXPECT_EQ(FileBytes(work / "t2.wav"), t2);
  EXPECT_EQ(FileBytes(work / "notes.txt"), notes);
  std::vector<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(work.Path())) made.push_back(entry.path().filename());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"notes.txt", "song.wav", "stderr.txt", "stdin.txt", "stdout.txt", "sub",
                                            "t2.wav"}));
}

INSTANTIATE_TEST_SUITE_P(
    ArchiveBatch, RefusedReportName,
    ::testing::Values(
        ReportNameCase{"TheRawOutput", {"song.wav", "--outputmp3", "--delete", "--report=song!!s.mp3"}, "song!!s.mp3"},
        ReportNameCase{"ASource", {"*.wav", "--report=t2.wav"}, "t2.wav"},
        ReportNameCase{"AnOutputByAnotherPath", {"*.wav", "--report=sub/../t2!.wav"}, "sub/../t2!.wav"},
        ReportNameCase{"AnOutputInTheDestination", {"song.wav", "--dest=out", "--report=out/song.wav"}, "out/song.wav"},
        ReportNameCase{"AnotherFile", {"song.wav", "--report=notes.txt"}, "notes.txt"},
        ReportNameCase{"AFolder", {"song.wav", "--report=sub"}, "sub"}),
    [](const ::testing::TestParamInfo<ReportNameCase>& info) { return info.param.label; });

TEST(ArchiveBatch, AnEarlierReportOrAnEmptyFileIsReplaced) {
  TempFolder work;
  Tone(work, "song.wav", 0.5);
  work.Write("empty.json", "");
  ASSERT_EQ(RunOndrix(work.Path(), {"song.wav", "--report=empty.json"}).status, 0);
  EXPECT_EQ(ReadJson(work / "empty.json")["totals"]["compressed"], 1);
  // The earlier report is replaced by the new one; no temporary is left beside it.
  const ProgramRun again = RunOndrix(work.Path(), {"song.wav", "--skip-existing", "--report=empty.json"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(FileEntry(ReadJson(work / "empty.json"), "song.wav")["status"], "skipped");
  for (const auto& entry : fs::directory_iterator(work.Path()))
    EXPECT_FALSE(Contains(entry.path().filename(), ".empty.json.")) << entry.path();
}
