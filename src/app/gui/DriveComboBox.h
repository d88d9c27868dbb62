// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drive list: the mounted real volumes (file systems on a device, and the
// root), listed by mount point. Choosing one emits DriveChosen with its root,
// which the folder list then enters. User-interface thread only.

#include <QComboBox>

namespace ondrix::gui {

class DriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  // Re-reads the mounted volumes, keeping the current choice when it is still mounted.
  void Refresh();

  // Root of the chosen volume; empty when none is listed.
  QString Drive() const;

  // Shows the volume that holds folder (the deepest mount point above it), without emitting DriveChosen.
  void ShowFolder(const QString& folder);

 signals:
  void DriveChosen(const QString& rootPath);
};

}  // namespace ondrix::gui
