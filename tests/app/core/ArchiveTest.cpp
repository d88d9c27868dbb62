// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of resumable, recursive and reported batches that stand on
// their own: the tree listing, outputs among the sources, the options, the
// destination folders and the JSON report.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/core/BatchReport.h"
#include "app/core/CommandLine.h"
#include "app/core/DestinationFolder.h"
#include "app/core/FileList.h"
#include "app/core/OutputNames.h"
#include "app/core/Paths.h"

using namespace ondrix::app;

namespace fs = std::filesystem;

namespace {

// Keeps the order of the items, so a comparison with the result checks the order of a listing as
// well as its contents.
std::vector<std::string> NamesOf(const std::vector<FileItem>& items) {
  std::vector<std::string> names;
  for (const FileItem& item : items) names.push_back(item.Name);
  return names;
}

// Makes the parent folders first, so name may be a path such as live/deep/c.wav. The one byte
// written is no WAVE audio: the listing tests depend on names alone.
void Touch(const TempFolder& folder, const std::string& name) {
  fs::create_directories((folder.Path() / name).parent_path());
  folder.Write(name, "x");
}

TEST(ListTree, SubfoldersButNotHiddenOnesLinksOrTheDestination) {
  TempFolder folder;
  for (const char* name : {"b.wav", "A.WAV", "notes.txt", "live/Z.wav", "live/deep/c.wav", "Beta/d.wav",
                           ".hidden/h.wav", "live/.cache/i.wav", "out/sub/o.wav", "elsewhere/e.wav"}) {
    Touch(folder, name);
  }
  // The link leads to a folder that is in the tree itself, so following it would list e.wav a
  // second time, as link/e.wav.
  fs::create_directory_symlink(folder.Path() / "elsewhere", folder.Path() / "link");
  fs::create_symlink(folder.Path() / "b.wav", folder.Path() / "live/linked.wav");  // a file link is a file

  const FileTree tree = ListTree(folder.Path().string(), "*.wav", {}, folder / "out");
  // The order is part of the check: a folder's own files come before those of its subfolders, and
  // case is ignored, so b.wav precedes Beta/d.wav and linked.wav precedes Z.wav, which plain byte
  // order would put first. The mask ignores case too, or A.WAV would be lost.
  EXPECT_EQ(NamesOf(tree.Items), (std::vector<std::string>{"A.WAV", "b.wav", "Beta/d.wav", "elsewhere/e.wav",
                                                           "live/linked.wav", "live/Z.wav", "live/deep/c.wav"}));
  EXPECT_TRUE(tree.Unreadable.empty());

  // Without a destination to leave out, its files are listed like any other.
  EXPECT_EQ(ListTree(folder.Path().string(), "*.wav").Items.size(), 8u);
}

TEST(ListTree, AFolderThatCannotBeListedIsNamed) {
  if (geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  TempFolder folder;
  Touch(folder, "a.wav");
  Touch(folder, "locked/b.wav");
  fs::permissions(folder.Path() / "locked", fs::perms::none);
  const FileTree tree = ListTree(folder.Path().string(), "*.wav");
  // Given back before the first check, because an ASSERT that fails leaves the test at once and
  // the folder would stay locked.
  fs::permissions(folder.Path() / "locked", fs::perms::owner_all);
  EXPECT_EQ(NamesOf(tree.Items), std::vector<std::string>{"a.wav"});
  ASSERT_EQ(tree.Unreadable.size(), 1u);
  // The entry has to contain the folder's path but may say more, such as the reason.
  EXPECT_NE(tree.Unreadable[0].find(folder / "locked"), std::string::npos) << tree.Unreadable[0];
}

// An item counts as an output only when the source it would come from is in the list as well:
// song!.wav and song!!s.mp3 belong to song.wav, while other!.wav is left alone because there is no
// other.wav.
TEST(OutputNames, OutputsAmongTheSourcesAndPathsBelowTheFolder) {
  Settings beside;
  SetDefaults(beside);
  beside.OutputMp3 = true;
  const std::vector<FileItem> items = {{"song.wav"},   {"song!.wav"},     {"song!!s.mp3"},
                                       {"other!.wav"}, {"live/take.wav"}, {"live/take!.wav"}};
  const auto found = OutputsAmong(items, "/in", beside);
  ASSERT_EQ(found.size(), 3u);
  // Each pair holds the index of the output in items and the full path of its source, so index 1
  // is song!.wav.
  EXPECT_EQ(found[0], std::make_pair(std::size_t{1}, std::string("/in/song.wav")));
  EXPECT_EQ(found[1], std::make_pair(std::size_t{2}, std::string("/in/song.wav")));
  EXPECT_EQ(found[2], std::make_pair(std::size_t{5}, std::string("/in/live/take.wav")));

  // In a destination folder outputs keep their sources' names: none is among the sources.
  Settings dest = beside;
  dest.OutputsBesideSources = false;
  dest.OutputFolder = "/out";
  EXPECT_TRUE(OutputsAmong(items, "/in", dest).empty());

  // This goes by the name alone: no such file exists here, and the upper-case extension makes no
  // difference.
  EXPECT_TRUE(HasBesideSourceOutputName("Song!.WAV"));
  EXPECT_FALSE(HasBesideSourceOutputName("song.wav"));
  // A slash at the end of the folder changes nothing, and the folder must match up to a separator:
  // /inside only shares its first letters with /in, so that path comes back whole.
  EXPECT_EQ(PathBelow("/in/live/a.wav", "/in"), "live/a.wav");
  EXPECT_EQ(PathBelow("/in/live/a.wav", "/in/"), "live/a.wav");
  EXPECT_EQ(PathBelow("/inside/a.wav", "/in"), "/inside/a.wav");
}

// What a command line led to. An empty error means that it was accepted.
struct Applied {
  Settings settings;
  UnattendedOptions options;
  std::string error;
};

// Turns an exception into text, so that a test can compare refusals like other results. After a
// refusal options still has its defaults, since the assignment never took place, but settings may
// already have been changed in part.
Applied Apply(const std::vector<std::string>& args) {
  Applied applied;
  try {
    applied.options = ApplyCommandLine(applied.settings, ParseCommandLine(args), [](const std::string&) {});
  } catch (const std::exception& e) {
    applied.error = e.what();
  }
  return applied;
}

TEST(CommandLine, SkipExistingRecursiveAndReportInEverySpelling) {
  // A relative report path is expected to come back absolute, based on the current folder:
  // logs/run.json becomes that folder followed by /logs/run.json. A lone "-" stays as it is.
  const std::string start = fs::current_path().string();
  // Fields a case leaves out stay false or empty, so each case also checks that its options do not
  // switch on the others.
  struct Case {
    std::vector<std::string> args;
    bool skip = false, recursive = false;
    std::string report = "";
  };
  const std::vector<Case> cases = {
      {.args = {"/in/*.wav", "/skipexisting"}, .skip = true},
      {.args = {"/in/*.wav", "/SkipExisting"}, .skip = true},
      {.args = {"/in/*.wav", "--skip-existing"}, .skip = true},
      {.args = {"/in/*.wav", "/recursive"}, .recursive = true},
      {.args = {"/in/*.wav", "--recursive"}, .recursive = true},
      {.args = {"/in/*.wav", "-r"}, .recursive = true},
      // Options before the source, as a script writes them.
      {.args = {"-r", "--skip-existing", "/in/*.wav"}, .skip = true, .recursive = true},
      {.args = {"/in/*.wav", "/report=/tmp/run.json"}, .report = "/tmp/run.json"},
      {.args = {"/in/*.wav", "--report=run.json"}, .report = start + "/run.json"},
      {.args = {"/in/*.wav", "--report", "logs/run.json"}, .report = start + "/logs/run.json"},
      {.args = {"/in/*.wav", "--report=-"}, .report = "-"},
  };
  for (const Case& c : cases) {
    const Applied a = Apply(c.args);
    // Needs at least two arguments in each case; it only labels a failure.
    const std::string name = c.args[0] + " " + c.args[1];
    EXPECT_EQ(a.error, "") << name;
    EXPECT_EQ(a.settings.SkipExisting, c.skip) << name;
    EXPECT_EQ(a.options.Recursive, c.recursive) << name;
    EXPECT_EQ(a.options.ReportFile, c.report) << name;
  }
  // The report option needs a value that is not empty, and skip-existing takes none at all.
  EXPECT_NE(Apply({"/in/*.wav", "--report="}).error, "");
  EXPECT_NE(Apply({"/in/*.wav", "--report"}).error, "");
  EXPECT_NE(Apply({"/in/*.wav", "--skip-existing=yes"}).error, "");
}

TEST(DestinationFolder, MadeWithItsParentsOrNamedWithTheReason) {
  TempFolder folder;
  bool created = false;
  std::string why;
  EXPECT_TRUE(CreateFolderWithParents(folder / "a/b/c", &created, &why)) << why;
  EXPECT_TRUE(created);
  EXPECT_TRUE(fs::is_directory(folder / "a/b/c"));
  // A folder that is already there counts as success. created was true before this call, so it
  // must be written even when nothing is made.
  EXPECT_TRUE(CreateFolderWithParents(folder / "a/b/c", &created, &why));
  EXPECT_FALSE(created);

  folder.Write("file", "x");
  // A file stands where the folder should be, and below it is the parent that is a file. Both
  // times the reason names the path that was asked for.
  EXPECT_FALSE(CreateFolderWithParents(folder / "file", &created, &why));
  EXPECT_NE(why.find(folder / "file"), std::string::npos) << why;
  EXPECT_FALSE(CreateFolderWithParents(folder / "file/sub", &created, &why));
  EXPECT_NE(why.find(folder / "file/sub"), std::string::npos) << why;
  // Takes the path of a file and makes the folders above it, here x and x/y.
  EXPECT_TRUE(CreateFolderOf(folder / "x/y/song.wav", &why));
  EXPECT_TRUE(fs::is_directory(folder / "x/y"));
}

// A negative number of samples stands for a source that could not be read as audio: Input then
// keeps its defaults. Otherwise the format is fixed at 44100 samples per second, so 88200 samples
// last 2 seconds.
FileRecord Record(const std::string& source, FileStatus status, const std::string& reason,
                  std::vector<std::string> outputs, std::int64_t samples, std::int64_t bytes) {
  FileRecord record;
  record.Source = source;
  record.Status = status;
  record.Reason = reason;
  record.Outputs = std::move(outputs);
  if (samples >= 0) {
    record.Input.Known = true;
    record.Input.FormatTag = 1;
    record.Input.Channels = 2;
    record.Input.SamplesPerSec = 44100;
    record.Input.BitsPerSample = 16;
    record.Input.Description = "44.100 kHz, 16 Bit, Stereo";
    record.Input.Samples = samples;
  }
  record.OutputBytes = bytes;
  record.WorkSeconds = 0.25;
  return record;
}

TEST(BatchReport, EveryFieldOfEveryStatus) {
  BatchReport report;
  report.SourceFolder = "/in";
  report.FileMask = "*.wav";
  report.Recursive = true;
  SetDefaults(report.settings);
  report.settings.OutputsBesideSources = false;
  report.settings.OutputFolder = "/out";
  report.settings.SkipExisting = true;
  // One record for each status, in the order of the statuses array below, which the loop over
  // files relies on.
  report.Files = {
      Record("/in/live/a.wav", FileStatus::Compressed, "", {"/out/live/a.wav"}, 88200, 1000),
      Record("/in/old.wav", FileStatus::Copied, "", {"/out/old.mp3"}, 44100, 500),
      Record("/in/b.wav", FileStatus::Skipped, "its outputs already exist complete", {"/out/b.wav"}, 44100, 700),
      Record("/in/bad.wav", FileStatus::Failed, "not a RIFF file", {}, -1, 0),
      Record("/in/c.wav", FileStatus::Interrupted, "interrupted", {}, 441000, 0),
  };
  // Differs on purpose from the sum of the records, 5 times 0.25 or 1.25, so the total below shows
  // that the batch's own time is reported.
  report.WorkSeconds = 3.5;
  report.Interrupted = true;
  report.ExitStatus = 130;

  const nlohmann::json json = nlohmann::json::parse(BatchReportText(report));
  EXPECT_EQ(json["schema"], ReportSchema);
  EXPECT_FALSE(json["ondrix_version"].get<std::string>().empty());
  EXPECT_EQ(json["source_folder"], "/in");
  const nlohmann::json& settings = json["settings"];
  EXPECT_EQ(settings["mask"], "*.wav");
  EXPECT_EQ(settings["recursive"], true);
  EXPECT_EQ(settings["sample_rate"], 44100);
  EXPECT_EQ(settings["channels"], 2);
  EXPECT_EQ(settings["destination"], "/out");
  EXPECT_EQ(settings["skip_existing"], true);
  EXPECT_EQ(settings["files_at_once"], "automatic");
  // Only the presence of these keys is checked, not their values.
  for (const char* key : {"quick", "output_wav", "output_mp3", "delete_sources", "move_to_trash", "priority"}) {
    EXPECT_TRUE(settings.contains(key)) << key;
  }

  const nlohmann::json& files = json["files"];
  // Has to stop the test when it fails: the lines below index a const json array, where an element
  // that is missing is undefined behaviour rather than an error.
  ASSERT_EQ(files.size(), 5u);
  const char* statuses[] = {"compressed", "copied", "skipped", "failed", "interrupted"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(files[i]["status"], statuses[i]);
  EXPECT_EQ(files[0]["source"], "live/a.wav");  // below the source folder
  // An empty reason is written as null, not as an empty string, while a file without outputs gets
  // an empty array.
  EXPECT_EQ(files[0]["reason"], nullptr);
  EXPECT_EQ(files[0]["outputs"], nlohmann::json::array({"/out/live/a.wav"}));
  EXPECT_EQ(files[0]["input"]["format_tag"], 1);
  EXPECT_EQ(files[0]["input"]["sample_rate"], 44100);
  EXPECT_EQ(files[0]["input"]["description"], "44.100 kHz, 16 Bit, Stereo");
  EXPECT_EQ(files[0]["samples"], 88200);
  EXPECT_DOUBLE_EQ(files[0]["seconds"].get<double>(), 2.0);
  EXPECT_EQ(files[0]["output_bytes"], 1000);
  EXPECT_DOUBLE_EQ(files[0]["work_seconds"].get<double>(), 0.25);
  EXPECT_EQ(files[2]["reason"], "its outputs already exist complete");
  EXPECT_EQ(files[3]["reason"], "not a RIFF file");
  EXPECT_EQ(files[3]["input"], nullptr);  // never opened as a WAVE file
  EXPECT_EQ(files[3]["samples"], nullptr);
  EXPECT_EQ(files[3]["outputs"], nlohmann::json::array());

  const nlohmann::json& totals = json["totals"];
  EXPECT_EQ(totals["files"], 5);
  for (const char* status : statuses) EXPECT_EQ(totals[status], 1) << status;
  // The seconds of the four files with a known input: 88200, 44100, 44100 and 441000 samples at
  // 44100 a second. The failed file adds nothing.
  EXPECT_DOUBLE_EQ(totals["seconds"].get<double>(), 2.0 + 1 + 1 + 10);
  // 1000 + 500 + 700: the outputs of the skipped file count too.
  EXPECT_EQ(totals["output_bytes"], 2200);
  EXPECT_DOUBLE_EQ(totals["work_seconds"].get<double>(), 3.5);
  EXPECT_EQ(totals["batch_interrupted"], true);
  EXPECT_EQ(json["exit_status"], 130);
  EXPECT_EQ(json["settings"]["destination"], "/out");

  // Names that are no UTF-8 still give a report that parses.
  report.Files[0].Source = "/in/caf\xe9.wav";
  // The byte e9 followed by a dot is not valid UTF-8, and the JSON library's dump throws on such
  // text by default, so the report must deal with it before or while it is written out.
  EXPECT_TRUE(nlohmann::json::accept(BatchReportText(report)));
}

TEST(BatchReport, WrittenWholeInPlaceOfTheOldOne) {
  TempFolder folder;
  // The old file carries the schema name, which lets it pass as an earlier report that may be
  // replaced.
  folder.Write("run.json", std::string("{\"schema\": \"") + ReportSchema + "\"}");
  std::string why;
  ASSERT_TRUE(WriteReportFile(folder / "run.json", "{}\n", &why)) << why;
  EXPECT_EQ(folder.Read("run.json"), "{}\n");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.Path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"run.json"});  // no temporary stays behind
  struct stat info {};
  ASSERT_EQ(stat((folder / "run.json").c_str(), &info), 0);
  // A temporary made by mkstemp has mode 0600, so moving one into place without widening its mode
  // would fail here.
  EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "readable like any file the user writes";

  // A file that is no earlier report (a source, an output) is never replaced, through a link neither.
  folder.Write("song.wav", "RIFF audio");
  // The link's target is relative and so resolves inside the folder, to song.wav.
  fs::create_symlink("song.wav", folder / "link.json");
  for (const char* name : {"song.wav", "link.json"}) {
    EXPECT_FALSE(WriteReportFile(folder / name, "{}\n", &why)) << name;
    EXPECT_NE(why.find("not an earlier report"), std::string::npos) << why;
  }
  EXPECT_EQ(folder.Read("song.wav"), "RIFF audio");

  // The missing folder is not made for the report: the write fails and the reason names the full
  // path.
  EXPECT_FALSE(WriteReportFile(folder / "missing/run.json", "{}\n", &why));
  EXPECT_NE(why.find(folder / "missing/run.json"), std::string::npos) << why;
}

}  // namespace
