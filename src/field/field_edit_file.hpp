// The user's edit of a field, kept beside the measurement's file as
// FILE.ostrel.json (the measurement's own name with ".ostrel.json" after it),
// so that every road that shows the field shows the edit too:
//
//     {"ostrel_edit": 1,
//      "program": "Ostrel 0.1.0",
//      "saved": "2027-01-01T08:30:00Z",
//      "measurement_sha256": "3f1c...",
//      "corners": [[30.527221234, 114.320906123], ...],
//      "excluded": [12, 13, 14]}
//
// "corners" are WGS-84 degrees, latitude first, in order round the field;
// "excluded" the walk's points left out, counted from 0 in the file's order.
// Either may be absent: with no "corners" the field is fitted from the walk
// without the excluded points. "saved" (UTC), "program" and
// "measurement_sha256" (the SHA-256 of the measurement's bytes when the edit
// was saved) are written every time and need not be there to be read; an
// edit whose hash is there and is not that of the measurement read is of
// another file, or of this one before it changed, and is not applied.
//
// A file that cannot be used is ignored, with the reason, and the field is
// fitted from the walk: one that is not JSON, of another version, over
// kMostEditFileBytes, with a corner that is no position or corners that make
// no field (HandCornersFault), an index that is no point of the walk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "field_edit.hpp"
#include "file_name.hpp"
#include "outcome.hpp"

namespace ostrel {

constexpr int kFieldEditVersion = 1;
constexpr std::uintmax_t kMostEditFileBytes = 1024 * 1024;

// The name the edit of a file's track goes by: the file's path for its first
// (or only) track, FILE.trackN for track N, so that each track of a log has
// an edit of its own (FILE.track2.ostrel.json). Every function below takes
// this as its `measurementPath`.
std::string FieldEditKey(const std::string& measurementPath, int track);

// FILE + kFieldEditSuffix (file_name.hpp, where every road that lists files
// finds the edit's names).
std::string FieldEditPath(const std::string& measurementPath);

enum class EditFault {
    None,
    CannotRead,
    TooLarge,
    NotJson,
    NotAnEdit,
    UnknownVersion,
    BadCorners,
    BadExcluded,
    OtherMeasurement,
};

struct EditFaultNames {
    EditFault fault;
    const char* code;   // for machine outputs
    const char* words;  // UTF-8, for people
};

inline constexpr EditFaultNames kEditFaults[] = {
    {EditFault::None, "", ""},
    {EditFault::CannotRead, "cannot_read", "无法读取"},
    {EditFault::TooLarge, "too_large", "大于 1 MiB"},
    {EditFault::NotJson, "not_json", "不是 JSON 文本"},
    {EditFault::NotAnEdit, "not_an_edit", "不是地块的修改"},
    {EditFault::UnknownVersion, "unknown_version", "版本不明"},
    {EditFault::BadCorners, "bad_corners", "界址点无效"},
    {EditFault::BadExcluded, "bad_excluded", "剔除的点号无效"},
    {EditFault::OtherMeasurement, "other_measurement", "测量文件在修改保存之后已变"},
};

const char* EditFaultCode(EditFault fault);
const char* EditFaultWords(EditFault fault);

enum class EditFileState {
    None,     // no edit beside the file
    Applied,  // an edit that holds
    Ignored,  // an edit that cannot be used: `fault` says why
};

struct FieldEditRead {
    EditFileState state = EditFileState::None;
    FieldEdit edit;         // when applied
    std::string saved;      // as the file gives it; may be empty
    std::string program;
    EditFault fault = EditFault::None;
    std::string detail;     // English, a few words more on the fault; may be empty

    // "none", "applied", or "ignored: CODE (detail)", as the summary gives it.
    std::string StatusText() const;
};

// Reads an edit's text for a walk of `walkPoints` points whose file hashed to
// `sha256` (64 hex digits; empty when unknown, and the hash is then not
// compared).
FieldEditRead ParseFieldEdit(std::string_view text, std::size_t walkPoints, std::string_view sha256);

// Reads the edit beside the measurement's file; none when there is no file
// of that name.
FieldEditRead ReadFieldEdit(const std::string& measurementPath, std::size_t walkPoints, std::string_view sha256);

struct FieldEditStamp {
    std::string saved;    // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    std::string program;  // "Ostrel 0.1.0"
    std::string sha256;   // of the measurement's bytes; left out when empty
};

// The file's text for an edit; empty edits are texts too.
std::string FieldEditText(const FieldEdit& edit, const FieldEditStamp& stamp);

// Puts the edit beside the measurement's file, whole or not at all: an empty
// edit removes the file, so that the field is fitted again. A failure names
// the edit's path, with its errno.
Outcome SaveFieldEdit(const std::string& measurementPath, const FieldEdit& edit, const FieldEditStamp& stamp);

// An edit that was ignored, put aside as FILE.ostrel.json.broken before a
// new edit takes its name, so that what the user may still want of it is
// kept; one put aside before is replaced.
Outcome SetAsideIgnoredEdit(const std::string& measurementPath);

// The current time as FieldEditStamp::saved writes it.
std::string UtcNowText();

}  // namespace ostrel
