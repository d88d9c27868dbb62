#include "app/gui/RunWindows.h"

#include <QApplication>
#include <QIcon>

#include "app/gui/TWindowsRun.h"

int RunWindows(int argc, char** argv, const TCommandLine& commandLine) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Ondrix");
  QApplication::setDesktopFileName("ondrix");
  QApplication::setWindowIcon(QIcon(":/ondrix/ondrix.png"));

  // The run's end (Ended) ends the program, with its status; the last window
  // closing must not end it first with status 0.
  QApplication::setQuitOnLastWindowClosed(false);
  TWindowsRun run(commandLine, DefaultIniFileName());
  // Queued: an unattended batch can end while the start-up still runs, before the loop.
  QObject::connect(
      &run, &TWindowsRun::Ended, &application, [&run] { QCoreApplication::exit(run.State.ExitStatus); },
      Qt::QueuedConnection);
  run.Start();
  return QApplication::exec();
}
