#include "app/core/StartUp.h"

namespace ondrix::app {

UnattendedOptions LectureIni(Settings& settings, bool withFolder, const CommandLine& commandLine,
                              const std::string& iniFileName, const FolderMover& moveFolder) {
  switch (commandLine.Kind) {
    case StartKind::Unattended:
      return ApplyCommandLine(settings, commandLine, moveFolder);
    case StartKind::Interactive:
      ReadSettingsFile(settings, iniFileName, withFolder, moveFolder);
      break;
    case StartKind::HelpOnly:
      break;
  }
  return {};
}

UnattendedOptions StartUpSettings(Settings& settings, const CommandLine& commandLine,
                                   const std::string& iniFileName, const FolderMover& moveFolder) {
  InitFichierIni(settings, false, iniFileName);
  return LectureIni(settings, true, commandLine, iniFileName, moveFolder);
}

}  // namespace ondrix::app
