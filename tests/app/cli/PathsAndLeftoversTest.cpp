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

namespace fs = std::filesystem;

namespace {

// A folder mounted again at another place (bind), unmounted at the end; not
// mounted where the test may not mount.
class TBindMount {
 public:
  TBindMount(const std::string& from, const std::string& to, bool readOnly = false) : fTo(to) {
    fs::create_directories(to);
    fMounted = mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (fMounted && readOnly)
      fMounted = mount(nullptr, to.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0 || (Unmount(), false);
  }
  ~TBindMount() { Unmount(); }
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
  TTempFolder work;
  Tone(work, "t.wav", 0.5);
  for (const char* path : {"/deleted_takes/old.wav", "/monologue/x.wav", "/trash_me/x.wav"}) {
    SCOPED_TRACE(path);
    const TRun run = RunOndrix(work.Path(), {"t.wav", path});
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
  TTempFolder work;
  const std::string stem(249, 'x');  // "x...x.wav" has 253 bytes, "x...x!!s.mp3" 256
  Tone(work, stem + ".wav", 0.3);
  const TRun run = RunOndrix(work.Path(), {stem + ".wav", "/outputboth", "/delete"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "!!s.mp3 is too long for its folder (256 bytes, at most 255)")) << run.err;
  EXPECT_TRUE(fs::exists(work / (stem + ".wav")));
  EXPECT_FALSE(fs::exists(work / (stem + "!.wav")));
}

// ADPCM and GSM sources count the sample frames they decode into: the report
// gives what ffmpeg decodes, and a second run with --skip-existing finds the
// outputs complete.
TEST(PathsAndLeftovers, BlockCodecsAreCountedInSampleFrames) {
  TTempFolder work;
  Tone(work, "phone.wav", 2.1, {"", 8000, 1, 16, TSampleKind::Pcm});
  const std::vector<std::pair<std::string, std::string>> codecs = {
      {"ima", "adpcm_ima_wav"}, {"ms", "adpcm_ms"}, {"gsm", "gsm_ms"}};
  for (const auto& [name, codec] : codecs) {
    const std::string command = "ffmpeg -v error -y -i " + ShellQuote(work / "phone.wav") + " -c:a " + codec + " " +
                                ShellQuote(work / ("in/" + name + ".wav"));
    fs::create_directories(work / "in");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const TRun first = RunOndrix(work.Path(), {work / "in/*.wav", "/outputboth", "--report=r.json"});
  ASSERT_EQ(first.status, 0) << first.err;
  const nlohmann::json report = ReadJson(work / "r.json");
  ASSERT_TRUE(report.is_object());
  ASSERT_EQ(report["files"].size(), codecs.size());
  for (const nlohmann::json& file : report["files"]) {
    const std::string source = file["source"];
    SCOPED_TRACE(source);
    FILE* pipe = popen(("ffmpeg -v error -i " + ShellQuote(work / ("in/" + source)) + " -f s16le - | wc -c").c_str(), "r");
    long bytes = -1;
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(std::fscanf(pipe, "%ld", &bytes), 1);
    pclose(pipe);
    EXPECT_EQ(file["samples"].get<long>(), bytes / 2);
  }
  const TRun again = RunOndrix(work.Path(), {work / "in/*.wav", "/outputboth", "--skip-existing"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(Contains(again.err, "0 of 3 files compressed at 128 kbit/s, 3 already complete")) << again.err;
}

// A source that was to go and could not (a read-only mount; a bind mount
// between it and the home trash) is named, and the exit status says so; a
// bind mount's file goes to the trash of its own mount.
TEST(PathsAndLeftovers, ASourceThatCouldNotGoIsNamedWithExitStatusOne) {
  TTempFolder work;
  Tone(work, "real/a.wav", 0.3);
  {
    const TBindMount readOnly(work / "real", work / "ro", true);
    if (!readOnly.Mounted()) GTEST_SKIP() << "no bind mount can be made here";
    const TRun run = RunOndrix(work.Path(), {"ro/a.wav", "/delete", "--dest=out", "--report=r.json"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "Can't Del " + (work / "ro/a.wav") + ": Read-only file system")) << run.err;
    EXPECT_TRUE(Contains(run.err, "1 source not deleted")) << run.err;
    EXPECT_TRUE(fs::exists(work / "out/a.wav"));
    const nlohmann::json report = ReadJson(work / "r.json");
    EXPECT_EQ(report["exit_status"], 1);
    EXPECT_EQ(report["files"][0]["reason"], "it could not be deleted: Read-only file system");
  }
  const TBindMount bound(work / "real", work / "bound");
  ASSERT_TRUE(bound.Mounted());
  const TRun run = RunOndrix(work.Path(), {"bound/a.wav", "/trash"}, "", "",
                             "XDG_DATA_HOME=" + ShellQuote(work / "home"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(work / "real/a.wav"));
  const std::string trash = work / ("real/.Trash-" + std::to_string(getuid()));
  EXPECT_TRUE(fs::exists(trash + "/files/a.wav"));
  EXPECT_TRUE(Contains(ReadText(trash + "/info/a.wav.trashinfo"), "Path=a.wav\n"));
}
