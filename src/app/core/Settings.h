// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of Ondrix (the thirteen of the settings file's fixed lines,
// then the keys added after them) and the rate table they index.
//
// One Settings lives for the whole run; the windows edit its fields in place,
// so a change takes effect at once. The fields start in the preferences
// dialog's initial states (no rate chosen, DeleteAfterCompress true, Priority 3);
// SetDefaults gives the built-in defaults (the main window's place is no
// preference and stays). UI thread only: the worker reads none.

#include <array>
#include <string>
#include <vector>

namespace ondrix::app {

// FilesAtOnce: one file per processor the process may use.
inline constexpr int AutomaticFilesAtOnce = 0;
// The most files at once that the settings file and the command line take.
inline constexpr int MaxFilesAtOnce = 1024;

struct Settings {
  int RateIndex = -1;  // index into RateTable; -1 while no rate is chosen
  bool Stereo = true;
  bool Quick = true;  // real-time conversion; false shows as "Slow"
  bool OutputWav = true;
  bool OutputMp3 = false;
  bool DeleteAfterCompress = true;
  bool MakeExcerpt = false;  // excerpt option: stored and shown only
  std::string ExcerptStart = "00:10";
  std::string ExcerptEnd = "01:00";
  std::string SourceFolder;  // the folder the main window's folder list shows
  bool OutputsBesideSources = true;
  std::string OutputFolder;
  int PriorityPosition = 3;  // track bar position 2..8 (8 idle)
  // Kept after the thirteen lines of the settings file.
  int BitRate = 0;      // kbit/s of a constant bit rate; 0 Automatic (the codec's suggestion)
  int VbrQuality = -1;  // a variable bit rate at LAME's quality 0 (best) to 9 (smallest); -1 none

  // Ondrix's own settings: keys after the thirteen lines; a missing key reads as the default.
  bool MoveToTrash = false;                // with DeleteAfterCompress: sources go to the desktop's trash
  int FilesAtOnce = AutomaticFilesAtOnce;  // files a batch compresses at once
  bool Overwrite = false;     // an output replaces any MP3 file at its name, not only its source's own (not saved)
  bool SkipExisting = false;  // a file whose every output exists complete is not compressed again
  bool WholeFiles = false;    // each file on one processor, never split into segments

  // Kept after the thirteen lines: where the main window was last, its frame's
  // top left corner and its client size; a width of 0 when unknown (it is then centred).
  struct WindowPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Known() const { return Width > 0 && Height > 0; }
  } MainWindowPlace;
};

inline constexpr std::array<int, 9> RateTable = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};

inline constexpr int DefaultFrequency = 1;  // 44100 Hz
inline constexpr int DefaultPriority = 8;   // idle

// Frequency held inside the table: below 0 gives 0, above 8 gives 8.
int ClampFrequency(int frequency);
// The sample rate for a Frequency, clamped into the table first.
int RateOf(int frequency);
// Priority held in the track bar's range 2..8.
int ClampPriority(int priority);

// Every field but SourceFolder to its default; OutputFolder becomes SourceFolder (the folder shown now).
void SetDefaults(Settings& settings);

// The constant bit rates allowed at a Frequency's rate, in kbit/s, lowest first.
std::vector<int> AllowedBitRates(int frequency);
// The bit rate of the target in kbit/s: BitRate when it is allowed at the
// rate, else the codec's suggestion; 0 for a variable bit rate.
int EffectiveBitRate(const Settings& settings);
// VbrQuality when it lies in 0..9, else -1.
int EffectiveVbrQuality(const Settings& settings);

}  // namespace ondrix::app
