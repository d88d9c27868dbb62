#include "app/gui/RunWindows.h"

#include <QApplication>
#include <QIcon>

#include "app/gui/TWindowsRun.h"

int RunWindows(int argc, char** argv, const TCommandLine& commandLine) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Ondrix");
  QApplication::setDesktopFileName("ondrix");
  QApplication::setWindowIcon(QIcon(":/ondrix/ondrix.png"));

  TWindowsRun run(commandLine, DefaultIniFileName());
  QObject::connect(&run, &TWindowsRun::Ended, &application, &QCoreApplication::quit);
  run.Start();
  return QApplication::exec();
}
