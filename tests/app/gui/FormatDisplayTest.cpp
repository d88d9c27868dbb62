// SPDX-License-Identifier: GPL-3.0-or-later
// The main window over a folder of real files: the marker column, the
// selection rules, the selected file's format, and the preview player's buttons.
#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMediaDevices>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

#include "GuiTesting.h"
#include "TestAudio.h"
#include "app/core/Batch.h"
#include "app/gui/FileListBox.h"
#include "app/gui/MainWindow.h"
#include "app/gui/PlayerButtonRow.h"
#include "app/gui/PreviewPlayer.h"
#include "app/gui/TextBridge.h"

using namespace ondrix::gui;

namespace {

// bad.wav is no WAVE file, nofact.wav holds MPEG Layer-3 data without a
// "fact" chunk, old.wav with one, song.wav is PCM.
struct MixedFolder {
  MixedFolder() {
    Path = QDir(Dir.path()).canonicalPath();
    MakeJunkFile(ToStdString(Path + "/bad.wav"));
    MakeMp3WaveFile(ToStdString(Path + "/nofact.wav"), false);
    MakeMp3WaveFile(ToStdString(Path + "/old.wav"), true);
    MakePcmFile(ToStdString(Path + "/song.wav"), 12.0);
  }
  QTemporaryDir Dir;
  QString Path;
};

QStringList Markers(MainWindow& form) {
  QStringList markers;
  for (int row = 0; row < form.MarkerColumn->count(); ++row) markers << form.MarkerColumn->item(row)->text();
  return markers;
}

QStringList Selected(MainWindow& form) {
  QStringList names;
  for (int row = 0; row < form.FileList->count(); ++row)
    if (form.FileList->IsSelected(row)) names << form.FileList->item(row)->text();
  return names;
}

void ClickRow(MainWindow& form, const QString& name, Qt::KeyboardModifiers keys = {}) {
  const QList<QListWidgetItem*> found = form.FileList->findItems(name, Qt::MatchExactly);
  QVERIFY(found.size() == 1);
  const QRect place = form.FileList->visualItemRect(found[0]);
  QTest::mouseClick(form.FileList->viewport(), Qt::LeftButton, keys, place.center());
}

QList<PlayerButton> EnabledButtons(MainWindow& form) {
  QList<PlayerButton> enabled;
  for (PlayerButton button : {btPlay, btPause, btStop, btStep, btBack})
    if (form.PlayerButtons->IsEnabled(button)) enabled << button;
  return enabled;
}

}  // namespace

class FormatDisplayTest : public QObject {
  Q_OBJECT
 private:
  QString fStartFolder = QDir::currentPath();

  // An interactive run started in folder.
  std::unique_ptr<TestRun> StartIn(const QString& folder) {
    QDir::setCurrent(folder);
    auto run = std::make_unique<TestRun>();
    run->Windows->Start();
    return run;
  }

  // The same, shown, its player sounding into the silent sink.
  std::unique_ptr<TestRun> ShowWithSilentPlayer(const QString& folder) {
    auto run = StartIn(folder);
    run->Main->Player().SetOutputMaker(silentAudioOut());
    run->Main->show();
    if (!QTest::qWaitForWindowExposed(run->Main, kPatienceMs)) qWarning("main window not exposed");
    return run;
  }

 private slots:
  void cleanup() { QDir::setCurrent(fStartFolder); }

  void MarkersBesideEachFile() {
    MixedFolder folder;
    auto run = StartIn(folder.Path);
    MainWindow& form = *run->Main;
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    QCOMPARE(form.FileList->Names(), (QStringList{"bad.wav", "nofact.wav", "old.wav", "song.wav"}));
    QCOMPARE(Markers(form), (QStringList{"?", "w", "!", "w"}));
    // The file that cannot be read says why in its tooltip; the others hold their names.
    const QStringList tip = ShownAs(form.FileList->item(0)->toolTip()).split('\n');
    QCOMPARE(tip.size(), 2);
    QCOMPARE(tip[0], QString("bad.wav"));
    QVERIFY2(tip[1].contains("RIFF"), qPrintable(tip[1]));
    QCOMPARE(form.FileList->item(1)->toolTip(), QString("nofact.wav"));
    for (int row = 0; row < 4; ++row) {
      const QRect file = form.FileList->visualItemRect(form.FileList->item(row));
      const QRect marker = form.MarkerColumn->visualItemRect(form.MarkerColumn->item(row));
      QCOMPARE(file.height(), 13);
      QCOMPARE(marker.top(), file.top());
      QCOMPARE(marker.height(), file.height());
    }
  }

  void SelectAllKeepsOnlyWhatMayBeCompressed_data() {
    QTest::addColumn<bool>("outputMp3");
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("MP3 output off") << false << QStringList{"nofact.wav", "song.wav"};
    QTest::newRow("MP3 output on") << true << QStringList{"nofact.wav", "old.wav", "song.wav"};
  }
  void SelectAllKeepsOnlyWhatMayBeCompressed() {
    QFETCH(bool, outputMp3);
    QFETCH(QStringList, selected);
    MixedFolder folder;
    auto run = StartIn(folder.Path);
    MainWindow& form = *run->Main;
    run->State.settings.OutputMp3 = outputMp3;
    QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    QCOMPARE(Selected(form), selected);
    // A click adds a file the rules then take out again, whatever the keys.
    ClickRow(form, "bad.wav", Qt::ControlModifier);
    QCOMPARE(Selected(form), selected);
  }

  void ClickShowsTheFormatOfTheFirstSelectedFile() {
    MixedFolder folder;
    auto run = StartIn(folder.Path);
    MainWindow& form = *run->Main;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    ClickRow(form, "song.wav");
    QCOMPARE(form.FormatLabel->text(), QString("44.100 kHz, 16 Bit, Stereo"));
    QCOMPARE(Selected(form), QStringList{"song.wav"});
    QVERIFY(SaveScreenshot(&form, "form1_formats"));

    // An already compressed file leaves the selection, so nothing shows; with
    // MP3 output on it stays, and its format shows.
    ClickRow(form, "old.wav");
    QVERIFY(Selected(form).isEmpty());
    QCOMPARE(form.FormatLabel->text(), QString());
    run->State.settings.OutputMp3 = true;
    ClickRow(form, "old.wav");
    QVERIFY2(form.FormatLabel->text().contains("kBit/s"), qPrintable(form.FormatLabel->text()));
    run->State.settings.OutputMp3 = false;

    // A file that cannot be read never stays selected: nothing shows, the player goes off.
    form.Player().SetOutputMaker(silentAudioOut());
    ClickRow(form, "song.wav");
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});
    ClickRow(form, "bad.wav");
    QCOMPARE(form.FormatLabel->text(), QString());
    QVERIFY(EnabledButtons(form).isEmpty());
    QVERIFY(!form.Player().IsOpen());
    // Beside a readable one, the first selected file's format shows.
    ClickRow(form, "song.wav");
    ClickRow(form, "bad.wav", Qt::ControlModifier);
    QCOMPARE(form.FormatLabel->text(), QString("44.100 kHz, 16 Bit, Stereo"));
  }

  // A file with a title and an artist shows them after its format.
  void TheTitleAndArtistFollowTheFormat() {
    MixedFolder folder;
    QFile song(folder.Path + "/song.wav");
    QVERIFY(song.open(QIODevice::ReadWrite));
    QByteArray bytes = song.readAll();
    const QByteArray info =
        QByteArray("INFO") + QByteArray("INAM\x06\0\0\0Intro\0", 14) + QByteArray("IART\x04\0\0\0Ann\0", 12);
    const auto le32 = [](quint32 v) {
      QByteArray out;
      for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
      return out;
    };
    bytes += "LIST" + le32(static_cast<quint32>(info.size())) + info;
    bytes.replace(4, 4, le32(static_cast<quint32>(bytes.size() - 8)));
    QVERIFY(song.seek(0));
    QCOMPARE(song.write(bytes), bytes.size());
    song.close();
    auto run = StartIn(folder.Path);
    MainWindow& form = *run->Main;
    ClickRow(form, "song.wav");
    QCOMPARE(form.FormatLabel->text(), QString("44.100 kHz, 16 Bit, Stereo  Ann - Intro"));
  }

  // The format line follows the selection: "*.*" shows the first file that
  // stays selected, a folder change and a batch with nothing selected show nothing.
  void FormatLineFollowsTheSelection() {
    MixedFolder folder;
    auto run = StartIn(folder.Path);
    MainWindow& form = *run->Main;
    ClickRow(form, "old.wav", Qt::NoModifier);
    QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    // bad.wav and old.wav left the selection: the first that stayed is nofact.wav.
    QCOMPARE(Selected(form), (QStringList{"nofact.wav", "song.wav"}));
    QVERIFY2(form.FormatLabel->text().contains("kBit/s"), qPrintable(form.FormatLabel->text()));
    QTemporaryDir other;
    form.MoveFolder(ToStdString(other.path()));
    QCOMPARE(form.FormatLabel->text(), QString());
    QVERIFY(!form.Player().IsOpen());
    form.MoveFolder(ToStdString(folder.Path));
    QCOMPARE(form.FormatLabel->text(), QString());
  }

  // Without a sound device the player says so in its place, the format still shows.
  void WithoutASoundDeviceThePlayerSaysSo() {
    MixedFolder folder;
    auto run = StartIn(folder.Path);
    MainWindow& form = *run->Main;
    form.Player().SetOutputMaker([](int, int) -> std::unique_ptr<AudioOut> { return nullptr; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    ClickRow(form, "song.wav");
    QCOMPARE(form.FormatLabel->text(), QString("44.100 kHz, 16 Bit, Stereo"));
    QVERIFY(EnabledButtons(form).isEmpty());
    QVERIFY(form.Player().IsOpen());
    QVERIFY(!form.Player().CanPlay());
    QVERIFY(form.NoSoundLabel->isVisible());
    QVERIFY(!form.PlayerButtons->isVisible());
    QVERIFY(!form.PositionSlider->isVisible());
    QCOMPARE(form.NoSoundLabel->geometry().intersected(form.PlayerButtons->geometry()), form.PlayerButtons->geometry());
    QVERIFY(SaveScreenshot(&form, "form1_no_sound"));
    // With a device the buttons come back.
    form.Player().SetOutputMaker(silentAudioOut());
    ClickRow(form, "nofact.wav");
    QVERIFY(!form.NoSoundLabel->isVisible());
    QVERIFY(form.PlayerButtons->isVisible());
  }

  // A file played to its end leaves the player stopped, at the start; the
  // slider and the times follow the position and move it.
  void PlayedToTheEndThePlayerStops() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/short.wav"), 1.5);
    auto run = ShowWithSilentPlayer(path);
    MainWindow& form = *run->Main;
    ClickRow(form, "short.wav");
    QCOMPARE(form.TimeLabel->text(), QString("0:00 / 0:01"));
    QCOMPARE(form.PositionSlider->maximum(), 1500);
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form.PositionSlider->value() > 0, kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Player().Playing(), kPatienceMs);
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});
    QCOMPARE(form.Player().PositionMs(), 0);
    QCOMPARE(form.PositionSlider->value(), 0);

    // The slider moves the position: a page to the right.
    form.PositionSlider->setPageStep(1000);
    form.PositionSlider->setFocus();
    QTest::keyClick(form.PositionSlider, Qt::Key_PageUp);
    QCOMPARE(form.Player().PositionMs(), 1000);
    QCOMPARE(form.TimeLabel->text(), QString("0:01 / 0:01"));
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Player().Playing(), kPatienceMs);
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});
  }

  void PlayerButtons() {
    MixedFolder folder;
    auto run = ShowWithSilentPlayer(folder.Path);
    MainWindow& form = *run->Main;
    QVERIFY(EnabledButtons(form).isEmpty());
    ClickRow(form, "song.wav");
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});

    SilentAudioOut::BytesPulled = 0;
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    QCOMPARE(EnabledButtons(form), (QList<PlayerButton>{btPause, btStop, btStep, btBack}));
    QVERIFY(form.Player().Playing());
    QTRY_VERIFY_WITH_TIMEOUT(SilentAudioOut::BytesPulled > 44100 * 4 / 10, kPatienceMs);
    QVERIFY(SaveScreenshot(&form, "form1_playing"));

    QTest::mouseClick(form.PlayerButtons->Button(btStep), Qt::LeftButton);
    QVERIFY(form.Player().PositionMs() >= 5000);
    QVERIFY(form.Player().Playing());
    const qint64 afterStep = form.Player().PositionMs();
    QTest::mouseClick(form.PlayerButtons->Button(btBack), Qt::LeftButton);
    QVERIFY(form.Player().PositionMs() <= afterStep - 4900);
    QVERIFY(form.Player().Playing());

    QTest::mouseClick(form.PlayerButtons->Button(btPause), Qt::LeftButton);
    const qint64 paused = SilentAudioOut::BytesPulled;
    QTest::qWait(100);
    QCOMPARE(SilentAudioOut::BytesPulled, paused);
    QCOMPARE(EnabledButtons(form), (QList<PlayerButton>{btPlay, btPause, btStop, btStep, btBack}));
    QTest::mouseClick(form.PlayerButtons->Button(btPause), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(SilentAudioOut::BytesPulled > paused, kPatienceMs);

    QTest::mouseClick(form.PlayerButtons->Button(btStop), Qt::LeftButton);
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});
    QVERIFY(!form.Player().Playing());
    QCOMPARE(form.Player().PositionMs(), 0);
  }

  // Every layout the player plays knows its length: the times, the slider and
  // Step follow it, and the end is reached and shown, through a sink as real
  // ones are: it reads a second ahead and never says it ran dry.
  void EveryLayoutKnowsItsLength_data() {
    QTest::addColumn<QString>("make");  // a shell command writing "$F" from the tone "$T", or a maker's name
    QTest::newRow("CD") << "pcm";
    QTest::newRow("float") << "sox -n -r 44100 -c 2 -e floating-point -b 32 \"$F\" synth 6 sine 440 gain -6";
    QTest::newRow("24-bit 48 kHz") << "sox -n -r 48000 -c 2 -b 24 \"$F\" synth 6 sine 440 gain -6";
    QTest::newRow("8-bit mono") << "sox -n -r 22050 -c 1 -b 8 -e unsigned \"$F\" synth 6 sine 440 gain -6";
    QTest::newRow("5.1") << "sox -n -r 48000 -c 6 -b 16 \"$F\" synth 6 sine 440 gain -6";
    QTest::newRow("mu-law") << "ffmpeg -v error -i \"$T\" -c:a pcm_mulaw \"$F\"";
    QTest::newRow("IMA ADPCM") << "ffmpeg -v error -i \"$T\" -c:a adpcm_ima_wav \"$F\"";
    QTest::newRow("MP3 WAVE with fact") << "mp3 fact";
    QTest::newRow("MP3 WAVE without fact") << "mp3";
  }
  void EveryLayoutKnowsItsLength() {
    QFETCH(QString, make);
    QTemporaryDir dir, tones;
    const QString path = QDir(dir.path()).canonicalPath();
    const QString file = path + "/six.wav";
    if (make == "pcm") {
      MakePcmFile(ToStdString(file), 6.0);
    } else if (make.startsWith("mp3")) {
      MakeMp3WaveFile(ToStdString(file), make.endsWith("fact"), 6.0);
    } else {
      const QString tone = tones.path() + "/tone.wav";
      const std::string sox = "sox -n -r 8000 -c 1 -b 16 '" + ToStdString(tone) + "' synth 6 sine 440 gain -6";
      QVERIFY(std::system(sox.c_str()) == 0);
      const std::string command = ToStdString(QString(make).replace("$F", file).replace("$T", tone));
      QVERIFY2(std::system(command.c_str()) == 0, command.c_str());
    }
    auto run = StartIn(path);
    MainWindow& form = *run->Main;
    form.Player().SetOutputMaker(silentAudioOut({.TellsDrained = false, .AheadMs = 1000}));
    run->State.settings.OutputMp3 = true;  // an MPEG Layer-3 WAVE file with a fact may be selected then
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    ClickRow(form, "six.wav");
    QCOMPARE(form.TimeLabel->text(), QString("0:00 / 0:06"));
    QVERIFY2(form.PositionSlider->maximum() >= 6000 && form.PositionSlider->maximum() <= 6200,
             qPrintable(QString::number(form.PositionSlider->maximum())));

    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    QTest::mouseClick(form.PlayerButtons->Button(btStep), Qt::LeftButton);
    QVERIFY(form.Player().PositionMs() >= 5000);
    QCOMPARE(form.TimeLabel->text(), QString("0:05 / 0:06"));
    QVERIFY(form.PositionSlider->value() >= 5000);
    // The last second plays, and the player stops at the start.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Player().Playing(), kPatienceMs);
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});
    QCOMPARE(form.TimeLabel->text(), QString("0:00 / 0:06"));
    QCOMPARE(form.PositionSlider->value(), 0);
    // And plays again with one click.
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    QVERIFY(form.Player().Playing());
    QTest::mouseClick(form.PlayerButtons->Button(btStop), Qt::LeftButton);
  }

  // Paused, Play and Pause both go on, from wherever the slider moved the
  // position meanwhile; the time shown follows the sound from its start, never
  // ahead of it.
  void PausedThePlayerGoesOnFromWhereItWas() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/song.wav"), 12.0);
    auto run = StartIn(path);
    MainWindow& form = *run->Main;
    form.Player().SetOutputMaker(silentAudioOut({.TellsDrained = false, .AheadMs = 1000}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    ClickRow(form, "song.wav");
    QElapsedTimer sinceClick;
    sinceClick.start();
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form.Player().PositionMs() >= 300, kPatienceMs);
    QVERIFY(form.Player().PositionMs() <= sinceClick.elapsed());

    for (PlayerButton goOn : {btPause, btPlay}) {
      QTest::mouseClick(form.PlayerButtons->Button(btPause), Qt::LeftButton);
      QVERIFY(form.Player().Paused());
      QCOMPARE(EnabledButtons(form), (QList<PlayerButton>{btPlay, btPause, btStop, btStep, btBack}));
      const qint64 at = form.Player().PositionMs();
      QTest::qWait(100);
      QCOMPARE(form.Player().PositionMs(), at);
      // The slider moves the position a page on; the player stays paused.
      form.PositionSlider->setPageStep(2000);
      form.PositionSlider->setFocus();
      QTest::keyClick(form.PositionSlider, Qt::Key_PageUp);
      QVERIFY(form.Player().Paused());
      QVERIFY(qAbs(form.Player().PositionMs() - (at + 2000)) <= 1);
      QCOMPARE(EnabledButtons(form), (QList<PlayerButton>{btPlay, btPause, btStop, btStep, btBack}));
      const qint64 pulled = SilentAudioOut::BytesPulled;
      QTest::mouseClick(form.PlayerButtons->Button(goOn), Qt::LeftButton);
      QVERIFY(form.Player().Playing() && !form.Player().Paused());
      QCOMPARE(EnabledButtons(form), (QList<PlayerButton>{btPause, btStop, btStep, btBack}));
      QVERIFY(SilentAudioOut::BytesPulled > pulled);
      QTRY_VERIFY_WITH_TIMEOUT(form.Player().PositionMs() > at + 2000, kPatienceMs);
    }
    QTest::mouseClick(form.PlayerButtons->Button(btStop), Qt::LeftButton);
  }

  // Tab reaches each of the player's buttons and its slider, and each button has its key.
  void ThePlayerFromTheKeyboard() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/song.wav"), 12.0);
    auto run = ShowWithSilentPlayer(path);
    MainWindow& form = *run->Main;
    ClickRow(form, "song.wav");
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    QList<QWidget*> reached;
    form.FileList->setFocus();
    for (int tab = 0; tab < 20; ++tab) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached << QApplication::focusWidget();
    }
    for (PlayerButton button : {btPause, btStop, btStep, btBack})
      QVERIFY2(reached.contains(form.PlayerButtons->Button(button)),
               qPrintable(form.PlayerButtons->Button(button)->objectName()));
    QVERIFY(reached.contains(form.PositionSlider));

    // The keys, as the tooltips name them; a key presses its button as a click does.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form, kPatienceMs));
    QVERIFY(form.PlayerButtons->Button(btPause)->toolTip().contains("Ctrl+K"));
    QTest::keyClick(form.windowHandle(), Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(form.Player().Paused(), kPatienceMs);
    QTest::keyClick(form.windowHandle(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Player().Paused(), kPatienceMs);
    const qint64 before = form.Player().PositionMs();
    QTest::keyClick(form.windowHandle(), Qt::Key_Right, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(form.Player().PositionMs() >= before + 5000, kPatienceMs);
    QTest::keyClick(form.windowHandle(), Qt::Key_Left, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(form.Player().PositionMs() < before + 5000, kPatienceMs);
    QTest::keyClick(form.windowHandle(), Qt::Key_Period, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Player().Playing(), kPatienceMs);
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});
  }

  // The player's pictures follow the palette: light on dark buttons, and still
  // seen, greyed, when disabled.
  void PlayerPicturesInADarkPalette() {
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    {
      PlayerButtonRow player;
      const QColor button = player.palette().color(QPalette::Button);
      for (PlayerButton type : {btPlay, btPause, btStop, btStep, btBack}) {
        const QIcon icon = player.Button(type)->icon();
        const int normal = Contrast(icon.pixmap(16, QIcon::Normal).toImage(), button);
        const int disabled = Contrast(icon.pixmap(16, QIcon::Disabled).toImage(), button);
        QVERIFY2(normal >= 150 && disabled >= 50 && disabled < normal,
                 qPrintable(QString("%1: %2, %3").arg(player.Button(type)->objectName()).arg(normal).arg(disabled)));
      }
    }
    {
      QTemporaryDir dir;
      const QString path = QDir(dir.path()).canonicalPath();
      MakePcmFile(ToStdString(path + "/song.wav"), 12.0);
      auto run = ShowWithSilentPlayer(path);
      ClickRow(*run->Main, "song.wav");
      QTest::mouseClick(run->Main->PlayerButtons->Button(btPlay), Qt::LeftButton);
      QVERIFY(SaveScreenshot(run->Main, "form1_dark"));
      QTest::mouseClick(run->Main->PlayerButtons->Button(btStop), Qt::LeftButton);
    }
    QApplication::setPalette(before);
  }

  void ClickingAnotherFileWhilePlayingPlaysIt() {
    MixedFolder folder;
    auto run = ShowWithSilentPlayer(folder.Path);
    MainWindow& form = *run->Main;
    ClickRow(form, "song.wav");
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    // The MPEG Layer-3 file without a fact plays through the decoder.
    ClickRow(form, "nofact.wav");
    QVERIFY(form.Player().Playing());
    QVERIFY(form.FormatLabel->text().contains("kBit/s"));
    QCOMPARE(EnabledButtons(form), (QList<PlayerButton>{btPause, btStop, btStep, btBack}));
    SilentAudioOut::BytesPulled = 0;
    QTRY_VERIFY_WITH_TIMEOUT(SilentAudioOut::BytesPulled > 0, kPatienceMs);
    // It plays to its end and stops there.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Player().Playing(), kPatienceMs);
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});

    // Compress closes the player and turns every button off.
    ClickRow(form, "song.wav");
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    form.CompressSelection();
    QVERIFY(!form.Player().IsOpen());
    QVERIFY(EnabledButtons(form).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!form.batch().Busy(), kPatienceMs);
  }

  // Voicemail in µ-law and IMA ADPCM and a 20-bit studio file, as ffmpeg
  // and sox write them: marked "w", described, played whole, compressed; a
  // tag that no codec decodes is marked "?".
  void FilesThatOtherProgramsWrite() {
    QTemporaryDir dir, tones;
    const QString path = QDir(dir.path()).canonicalPath();
    const std::string tone = ToStdString(tones.path() + "/tone.wav"), in = ToStdString(path + "/");
    for (const std::string& command :
         {"sox -n -r 8000 -c 1 -b 16 '" + tone + "' synth 1 sine 440 gain -6",
          "ffmpeg -v error -i '" + tone + "' -c:a pcm_mulaw '" + in + "mulaw.wav'",
          "ffmpeg -v error -i '" + tone + "' -c:a adpcm_ima_wav '" + in + "ima.wav'",
          "sox -n -r 48000 -c 2 -b 24 '" + in + "studio.wav' synth 1 sine 440 gain -6",
          // 20 valid bits in the 24-bit container of the extensible record.
          "printf '\\024' | dd of='" + in + "studio.wav' bs=1 seek=38 conv=notrunc 2>/dev/null",
          // A tag that no codec decodes.
          "cp '" + in + "mulaw.wav' '" + in + "unknown.wav' && printf '\\064\\022' | dd of='" + in +
              "unknown.wav' bs=1 seek=20 conv=notrunc 2>/dev/null"})
      QVERIFY2(std::system(command.c_str()) == 0, command.c_str());

    auto run = ShowWithSilentPlayer(path);
    MainWindow& form = *run->Main;
    QCOMPARE(form.FileList->Names(), (QStringList{"ima.wav", "mulaw.wav", "studio.wav", "unknown.wav"}));
    QCOMPARE(Markers(form), (QStringList{"w", "w", "w", "?"}));
    const struct {
      QString Name, Format;
      qint64 PlayedBytes;  // 16-bit PCM at the source's rate and channels
    } files[] = {{"ima.wav", "8.000 kHz, IMA ADPCM, Mono", 8000 * 2},
                 {"mulaw.wav", QString::fromUtf8("8.000 kHz, \u00B5-Law, Mono"), 8000 * 2},
                 {"studio.wav", "48.000 kHz, 20 Bit, Stereo", 48000 * 4}};
    for (const auto& file : files) {
      ClickRow(form, file.Name);
      QCOMPARE(form.FormatLabel->text(), file.Format);
      QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});
      SilentAudioOut::BytesPulled = 0;
      QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
      QVERIFY(form.Player().Playing());
      QTRY_VERIFY_WITH_TIMEOUT(!form.Player().Playing(), kPatienceMs);
      // The whole second, and for IMA ADPCM the rest of its last block.
      QVERIFY2(
          SilentAudioOut::BytesPulled >= file.PlayedBytes && SilentAudioOut::BytesPulled <= file.PlayedBytes * 21 / 20,
          qPrintable(file.Name + ": " + QString::number(SilentAudioOut::BytesPulled)));
    }

    MessageBoxAnswerer answerer;
    QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    QCOMPARE(Selected(form), (QStringList{"ima.wav", "mulaw.wav", "studio.wav"}));
    QTest::mouseClick(form.CompressButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.batch().Busy(), kPatienceMs);
    QVERIFY2(answerer.Texts().isEmpty(), qPrintable(answerer.Texts().join("\n")));
    QCOMPARE(form.batch().Outcome().Compressed, 3);
    QCOMPARE(Markers(form), (QStringList{"!", "w", "!", "w", "!", "w", "?"}));
  }

  // The picture of the main window in the README.
  void MainWindowAtWork() {
    QTemporaryDir dir(QDir::tempPath() + "/ondrix-XXXXXX");
    const QString music = QDir(dir.path()).canonicalPath() + "/Music";
    QVERIFY(QDir().mkpath(music + "/Live"));
    MakePcmFile(ToStdString(music + "/Concert.wav"), 6.0);
    MakePcmFile(ToStdString(music + "/Interview.wav"), 1.0);
    MakeMp3WaveFile(ToStdString(music + "/Old session.wav"), true);
    MakeJunkFile(ToStdString(music + "/notes.wav"));
    auto run = ShowWithSilentPlayer(music);
    MainWindow& form = *run->Main;
    QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    QCOMPARE(Selected(form), (QStringList{"Concert.wav", "Interview.wav"}));
    QCOMPARE(form.FormatLabel->text(), QString("44.100 kHz, 16 Bit, Stereo"));
    QTest::mouseClick(form.PlayerButtons->Button(btPlay), Qt::LeftButton);
    QVERIFY(SaveScreenshot(&form, "form1_at_work"));
    QTest::mouseClick(form.PlayerButtons->Button(btStop), Qt::LeftButton);
  }

  void MarkerColumnScrollsWithTheFileList() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/tone.wav"), 0.1);
    for (int i = 0; i < 40; ++i) {
      QVERIFY(QFile::copy(path + "/tone.wav", path + QString("/copy%1.wav").arg(i, 2, 10, QChar('0'))));
      if (i % 7 == 0) MakeJunkFile(ToStdString(path + QString("/copy%1b.wav").arg(i, 2, 10, QChar('0'))));
    }
    auto run = StartIn(path);
    MainWindow& form = *run->Main;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    QCOMPARE(form.MarkerColumn->count(), form.FileList->count());
    form.FileList->setFocus();
    QTest::keyClick(form.FileList, Qt::Key_End);
    QVERIFY(form.FileList->verticalScrollBar()->value() > 0);
    QCOMPARE(form.MarkerColumn->verticalScrollBar()->value(), form.FileList->verticalScrollBar()->value());
    QTest::keyClick(form.FileList, Qt::Key_PageUp);
    QCOMPARE(form.MarkerColumn->verticalScrollBar()->value(), form.FileList->verticalScrollBar()->value());
    // Row for row: each visible marker stands beside its file.
    for (int row = 0; row < form.FileList->count(); ++row) {
      const QRect file = form.FileList->visualItemRect(form.FileList->item(row));
      if (!form.FileList->viewport()->rect().contains(file.center())) continue;
      QCOMPARE(form.MarkerColumn->visualItemRect(form.MarkerColumn->item(row)).top(), file.top());
      const bool junk = form.FileList->item(row)->text().endsWith("b.wav");
      QCOMPARE(form.MarkerColumn->item(row)->text(), QString(junk ? "?" : "w"));
    }
    QVERIFY(SaveScreenshot(&form, "form1_scrolled"));
  }
};

QTEST_MAIN(FormatDisplayTest)
#include "FormatDisplayTest.moc"
