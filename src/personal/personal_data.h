// SPDX-License-Identifier: MIT
// The personal data mode: AK data files summarised as rows of PILOT.TXT.
#ifndef TORVIK_PERSONAL_PERSONAL_DATA_H_
#define TORVIK_PERSONAL_PERSONAL_DATA_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

// Writes one row per data file named in the command text to PILOT.TXT and the console, then the
// empty line and "WRITE PERSONAL DATA TO 'PILOT.TXT'". The new PILOT.TXT replaces the old one
// whole when the last row is written; a failure on the way leaves the old one exactly as it was
// (once the run has ended, which abandons the replacement). PILOT.TXT's directory is locked as
// an update run locks the list's, waiting at most `wait_seconds` for another run.
void WritePersonalData(std::string command_text, int wait_seconds);

// The 76-byte row of one data file; a and d are passed but not shown.
std::string FormatPersonalRow(std::string_view owner, std::string_view pilot,
                              std::string_view knight, int16_t W, int16_t F, int16_t D, int16_t a,
                              int16_t d, int16_t e, int32_t G, int16_t bounty);

}  // namespace torvik

#endif  // TORVIK_PERSONAL_PERSONAL_DATA_H_
