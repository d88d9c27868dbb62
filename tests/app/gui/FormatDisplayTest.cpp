// The main window over a folder of real files: the marker column, the
// selection rules, the selected file's format, and the preview player's buttons.
#include <QAudioDevice>
#include <QDir>
#include <QFile>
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
    QCOMPARE(EnabledButtons(form), (QList<PlayerButton>{btPause, btStop, btStep, btBack}));
    QTest::mouseClick(form.PlayerButtons->Button(btPause), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(SilentAudioOut::BytesPulled > paused, kPatienceMs);

    QTest::mouseClick(form.PlayerButtons->Button(btStop), Qt::LeftButton);
    QCOMPARE(EnabledButtons(form), QList<PlayerButton>{btPlay});
    QVERIFY(!form.Player().Playing());
    QCOMPARE(form.Player().PositionMs(), 0);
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
