// The color setting file: one ColorSet as 21 lines of plain ASCII text, each ending in CR LF.
//
//   ColorCount: 7          the count
//   Color01: 255           entry 0 as a signed decimal integer
//   ...                    ...
//   Color20: 0             entry 19: the reserve beyond the count is stored too
//
// SaveColorSetting writes that layout, replacing the file as `>` would but whole or not at all
// (filereplace/replace_file.h).
// LoadColorSetting reads it as a stream of records, each a word (any run of non-blank characters;
// labels mean nothing), white space, and a signed 32-bit decimal integer: the first record gives
// the declared count, the next ones the colors from entry 0 on, at most 20. A word or number of
// more than 4096 characters, or an I/O error, makes the record being read unreadable.
// LoadDefaultColorSetting runs once at start on `colorset.dat` in the program's folder: it loads
// and commits that file, or writes it when it is missing or unusable.
//
// Numbers are written and read by the C locale's rules whatever the process locale is. Every
// failure is reported to the MessageSink as one of the kinds below; callers look only at the
// result.
#pragma once

#include "common/message_sink.h"
#include "engine/engine.h"
#include "filereplace/replace_file.h"

#include <array>
#include <filesystem>
#include <functional>

namespace orvanta {

// What the file routines report, with the values each names.
// The file cannot be opened or written for saving; %1 the file name, %2 why, as the system says
// it (in the C library's words for the process locale).
inline constexpr MessageKind kColorFileNotSaved { "colorfile.not-saved",
    "<SaveColorSetting>\nﾌｧｲﾙを開けません。\n -> %1\n%2" };
// The file cannot be opened for reading; %1 the file name.
inline constexpr MessageKind kColorFileNotOpened { "colorfile.not-opened",
    "<LoadColorSetting>\nﾌｧｲﾙが見つからないか、開けません。\n -> %1" };
// The first record (the count) cannot be read.
inline constexpr MessageKind kColorCountUnreadable { "colorfile.count-unreadable",
    "'Color Count' read error." };
// Fewer color records than declared; %1 the number of the first color missing (1 to 20).
inline constexpr MessageKind kColorUnreadable { "colorfile.color-unreadable",
    "'色設定'-No.%1の読み込みｴﾗｰが発生しました。" };
// Follows either of the two above: the rainbow preset replaces what was read.
inline constexpr MessageKind kDefaultColorsApplied { "colorfile.default-colors",
    "初期設定色を適用します。" };
inline constexpr std::array<const MessageKind*, 5> kColorFileMessages = { &kColorFileNotSaved,
    &kColorFileNotOpened, &kColorCountUnreadable, &kColorUnreadable, &kDefaultColorsApplied };

// Writes the count and all 20 entries of `colors`. Returns 1 when the whole file was written,
// -1 (after a message, kColorFileNotSaved) when it could not be opened, written or closed.
int SaveColorSetting(
    const std::filesystem::path& fileName, const TColor* colors, int count, MessageSink& sink);
// The same with the file replacement's options (tests choose its temporary file and make one of
// its system calls fail).
int SaveColorSetting(const std::filesystem::path& fileName, const TColor* colors, int count,
    MessageSink& sink, const filereplace::ReplaceOptions& options);

// Reports kColorFileNotSaved for `failure` (the file's name, the system's reason in the C
// library's words), the failure itself beside it: what every writer of color files says when a
// save fails.
void ReportColorFileNotSaved(const FileFailure& failure, MessageSink& sink);

// Fills working.colors as it reads; on a read error applies the rainbow preset to `working`
// (count included). Returns the declared count, limited to 20, when the file was read (0 or
// below means the file holds no usable set; the count of `working` is left to the caller), or -1
// after the messages when it could not be opened or read. A file that cannot be opened is
// reported with the system's reason beside the message (MessageSink::reportFile).
int LoadColorSetting(const std::filesystem::path& fileName, ColorSet& working, MessageSink& sink);

// The start-up load of `colorset.dat` in `programFolder`. A good file becomes the working copy,
// `showWorkingSet` (may be empty) brings its display up to date, and the working copy is
// committed. A missing file is written from the working copy without a message; an unusable one
// is rewritten with the working copy as the failed load left it.
void LoadDefaultColorSetting(const std::filesystem::path& programFolder, ColorSet& working,
    ColorSet& committed, MessageSink& sink, const std::function<void()>& showWorkingSet);

} // namespace orvanta
