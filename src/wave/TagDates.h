// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dates of metadata as ISO 8601, the form ID3v2.4's time stamps take.

#include <optional>
#include <string>

namespace ondrix::wave {

// The ISO 8601 form of a date that can be read without doubt: a year
// ("2024"), YYYY-MM, YYYY-MM-DD, YYYY/MM/DD, YYYY:MM:DD, DD.MM.YYYY, each
// date perhaps followed by a time of day (" 12:30:00" or "T12:30:00"); none
// for anything else ("05/17/2024", "spring 1999"), which is no time stamp.
std::optional<std::string> IsoDateOf(const std::string& Text);

}  // namespace ondrix::wave
