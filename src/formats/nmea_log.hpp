// The reader of NMEA 0183 logs: the sentences a GNSS receiver writes, as a
// logger or a phone app saves them, read into the track every foreign log
// becomes.
//
// Read: the position fixes of GGA, RMC, GNS and GLL sentences from any talker
// (GP, GN, GL, GA, GB, BD, GQ, ...), NMEA 0183 versions 1.5 to 4.11, with or
// without their checksum, with CR, LF or CRLF line ends in any mix. Every
// other sentence (GSV, GSA, VTG, proprietary $P..., AIS !...) and every byte
// outside a sentence is passed over without a count. Positions are WGS-84 as
// the receiver gives them: no datum field is applied.
//
// Also read: the quality indicator, the satellites used and the HDOP of GGA
// sentences, and of GNS (whose modes give the indicator: 6, estimated, where
// every constellation with a fix says E, else 1), into each fix's quality;
// one fix time's sentences give it from whichever says it first. Not read:
// altitudes, speeds, courses, other accuracies.
#pragma once

#include <cstdio>
#include <string_view>

#include "log_track.hpp"

namespace ostrel {

// True when the first bytes of a file (give up to 4 KiB) look like an NMEA
// 0183 log: somewhere in them, at the start of a line, a sentence address
// "$ttsss," (five upper-case letters or digits, the first a letter) whose
// line is printable ASCII. Lines of other text or binary data may come
// before it. Names and extensions play no part.
bool LooksLikeNmeaLog(std::string_view head);

// Reads the log from the stream's position to its end (or to a read error:
// see std::ferror) into `track`, replacing what it held. Each fix becomes a
// LogFix in the log's order; what was left out is counted in track.skipped:
//   badChecksums  one of the four sentences whose "*hh" checksum (upper or
//                 lower case hex) does not match its bytes;
//   noFix         fix times that the receiver marked as no fix: GGA quality
//                 0, RMC or GLL status V, RMC or GLL mode N, GNS with every
//                 mode character N, or a sentence with an empty position
//                 (the sentences of one fix time count once);
//   unreadable    one of the four sentences that cannot be read: a number
//                 out of form or range (minutes of 60 or more, a latitude
//                 beyond 90 or longitude beyond 180 degrees, hour 24, day 32),
//                 fewer fields than it must have, a byte that is not
//                 printable ASCII, more than 256 bytes after the '$', or one
//                 cut short (by the next '$' or by the end of the file) that
//                 has no checksum to show it whole.
//
// A '$' starts a sentence wherever it stands and a CR or LF ends it, as the
// standard frames them; a sentence longer than the reader's buffer is
// consumed to its end and counted once.
//
// Times: the time of day of every sentence; the date of an RMC sentence is
// carried to the undated fixes after it (GGA, GNS, GLL) until the next RMC.
// A carried date moves to the next day when the time of day goes back by
// more than twelve hours (midnight passed); a smaller step back is taken as
// the receiver's own disorder, not as a new day. Fixes before the first
// dated fix have no date. Two-digit years are 1980..2079.
//
// One point per fix time: consecutive fixes with the same time of day (and
// the same date, or a date on one side only) are one LogFix, at the position
// of the first of them, with the date and the quality of whichever has one.
//
// Memory grows with the fixes only: the stream is read through one fixed
// buffer, and a sentence is kept in a fixed one. Numbers are read the same
// in every locale.
void ReadNmeaLog(std::FILE* stream, LogTrack& track);

}  // namespace ostrel
