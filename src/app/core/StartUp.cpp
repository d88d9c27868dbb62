#include "app/core/StartUp.h"

namespace ondrix::app {

TUnattendedOptions LectureIni(TSettings& settings, bool withFolder, const TCommandLine& commandLine,
                              const std::string& iniFileName, const TFolderMover& moveFolder) {
  switch (commandLine.Kind) {
    case TStartKind::Unattended:
      return ApplyCommandLine(settings, commandLine, moveFolder);
    case TStartKind::Interactive:
      ReadSettingsFile(settings, iniFileName, withFolder, moveFolder);
      break;
    case TStartKind::HelpOnly:
      break;
  }
  return {};
}

TUnattendedOptions StartUpSettings(TSettings& settings, const TCommandLine& commandLine,
                                   const std::string& iniFileName, const TFolderMover& moveFolder) {
  InitFichierIni(settings, false, iniFileName);
  return LectureIni(settings, true, commandLine, iniFileName, moveFolder);
}

}  // namespace ondrix::app
