// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/RunDesktopWindows.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/ExitStatus.h"
#include "app/core/Interruption.h"
#include "app/gui/CommandLineHelpWindow.h"
#include "app/gui/DesktopRun.h"
#include "app/gui/MainWindow.h"

namespace ondrix::gui {

namespace {

// What Qt warned of while it connected to the display: the last warning is
// the reason ("could not connect to display :99") when the connection fails.
std::vector<std::string> gConnectionNotes;

// While the application connects to the display: a display set but out of
// reach makes Qt end the program (abort); it ends instead with one line that
// points at --headless and the status of a start that cannot open its windows.
void ConnectionMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    if (type != QtDebugMsg && type != QtInfoMsg) gConnectionNotes.push_back(message.toStdString());
    return;
  }
  const std::string why =
      gConnectionNotes.empty() ? message.section('\n', 0, 0).toStdString() : gConnectionNotes.back();
  std::fprintf(stderr,
               "ondrix: the windows cannot be opened (%s); compress from the command line with "
               "--headless, see ondrix --help\n",
               why.c_str());
  std::fflush(stderr);
  std::_Exit(app::ExitBadStart);
}

}  // namespace

int RunDesktopWindows(int argc, char** argv, const app::CommandLine& commandLine) {
  const QtMessageHandler usual = qInstallMessageHandler(ConnectionMessages);
  QApplication application(argc, argv);
  qInstallMessageHandler(usual);
  // Warnings of a connection that worked in the end are not lost.
  for (const std::string& note : gConnectionNotes) std::fprintf(stderr, "%s\n", note.c_str());
  QApplication::setApplicationName("Ondrix");
  QApplication::setDesktopFileName("ondrix");
  QApplication::setWindowIcon(QIcon(":/ondrix/ondrix.png"));

  // The run's end (Ended) ends the program, with its status; the last window
  // closing must not end it first with status 0.
  QApplication::setQuitOnLastWindowClosed(false);
  DesktopRun run(commandLine, app::DefaultSettingsFileName());
  // SIGTERM, SIGHUP and Ctrl-C stop the run as the terminal's do: a batch is
  // interrupted, its temporaries removed and its sources kept.
  app::InterruptGuard interruptGuard;
  QTimer stopWatch;
  QObject::connect(&stopWatch, &QTimer::timeout, &run, [&run] {
    if (!app::InterruptGuard::TakeRequest()) return;
    if (run.CommandLineHelp)
      run.CommandLineHelp->done(0);
    else
      run.Main->StopFromOutside();
  });
  stopWatch.start(100);
  // Queued: an unattended batch can end while the start-up still runs, before the loop.
  QObject::connect(
      &run, &DesktopRun::Ended, &application, [&run] { QCoreApplication::exit(run.State.ExitStatus); },
      Qt::QueuedConnection);
  run.Start();
  return QApplication::exec();
}

}  // namespace ondrix::gui
