// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The core keeps texts and paths as the bytes the system uses (std::string);
// the widgets show QString. Both directions go through the locale's encoding,
// as file names do.

#include <QFile>
#include <QString>

#include <string>

namespace ondrix::gui {

inline QString ToQString(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }
inline std::string ToStdString(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace ondrix::gui
