#include "app/core/Settings.h"

#include <algorithm>

int ClampFrequency(int frequency) {
  return std::clamp(frequency, 0, static_cast<int>(RateTable.size()) - 1);
}

int RateOf(int frequency) { return RateTable[ClampFrequency(frequency)]; }

int ClampPriority(int priority) { return std::clamp(priority, 2, 8); }

void SetDefaults(TSettings& settings) {
  settings.Frequency = DefaultFrequency;
  settings.Stereo = true;
  settings.Quick = true;
  settings.OutputWav = true;
  settings.OutputMp3 = false;
  settings.DeleteAfterCompress = false;
  settings.Sample = false;
  settings.StartSample = "00:10";
  settings.EndSapmple = "01:00";
  settings.SameDestinationDir = true;
  settings.OutDir = settings.InDir;
  settings.Priority = DefaultPriority;
  settings.MoveToTrash = false;
  settings.FilesAtOnce = AutomaticFilesAtOnce;
  settings.SkipExisting = false;
}
