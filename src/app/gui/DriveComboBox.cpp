// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/DriveComboBox.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace ondrix::gui {

namespace {

// Pseudo file systems (proc, cgroup, tmpfs, ...) have no device; bind mounts of single
// files (as containers make for /etc/hosts) are no folders.
bool IsRealVolume(const QStorageInfo& volume) {
  if (!volume.isValid() || !volume.isReady()) return false;
  if (volume.isRoot()) return true;
  return volume.device().startsWith("/dev/") && QFileInfo(volume.rootPath()).isDir();
}

// Compares whole path components: the root "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab", because
// the slash is added before the prefix test. "/" needs its own case, since adding a slash would
// make it "//", which no clean path below it starts with.
bool Holds(const QString& root, const QString& folder) {
  if (root == "/") return true;
  return folder == root || folder.startsWith(root + "/");
}

}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  Refresh();
  // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so showing a
  // folder here does not ask for a move.
  connect(this, &QComboBox::activated, this, [this](int index) { emit DriveChosen(itemData(index).toString()); });
}

void DriveComboBox::Refresh() {
  const QString kept = Drive();
  const QSignalBlocker quiet(this);
  clear();
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!IsRealVolume(volume) || roots.contains(volume.rootPath())) continue;
    roots << volume.rootPath();
  }
  // Keeps the list from being empty, so that index 0 below exists. After the sort "/" stands
  // there.
  if (!roots.contains("/")) roots << "/";
  roots.sort();
  for (const QString& root : roots) {
    const QString label = QStorageInfo(root).name();
    addItem(label.isEmpty() ? root : QString("%1 [%2]").arg(root, label), root);
  }
  // Gives -1 when the kept volume is gone, and the choice then falls back to the first root.
  const int index = findData(kept);
  setCurrentIndex(index >= 0 ? index : 0);
}

QString DriveComboBox::Drive() const { return currentData().toString(); }

void DriveComboBox::ShowFolder(const QString& folder) {
  const QString clean = QDir::cleanPath(folder);
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < count(); ++i) {
    const QString root = itemData(i).toString();
    // The longest root wins: with "/" and "/home" listed, both hold "/home/music", and length 5
    // beats length 1.
    if (Holds(root, clean) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  const QSignalBlocker quiet(this);
  if (best >= 0) setCurrentIndex(best);
}

}  // namespace ondrix::gui
