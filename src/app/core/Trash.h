// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's trash, as the freedesktop.org trash standard lays it
// out: a file on the home trash's file system goes to $XDG_DATA_HOME/Trash
// (by default ~/.local/share/Trash), one on another file system to the trash
// at the top of that one ($topdir/.Trash/$uid when an administrator made a
// sticky .Trash, else $topdir/.Trash-$uid). A file behind a bind mount (the
// home trash's file system, but a rename to it fails with EXDEV) goes to the
// trash at the top of its own mount. The file is renamed into files/,
// never copied, beside an info/NAME.trashinfo that records where it was and
// when; a file manager can put it back. The information is linked into place
// from a pending name of its own, so that a run killed before the move leaves
// what the next move into that trash recognises and removes. UI thread.

#include <string>

namespace ondrix::app {

// True when fileName is in the trash; false with *why (the reason alone)
// when it is not, and the file is then where it was.
bool MoveToTrash(const std::string& fileName, std::string* why);

}  // namespace ondrix::app
