// Small helpers on texts that several layers share: a value made one line of
// a text file, text made valid UTF-8, and today's date as the files write it.
#pragma once
#include <string>
#include <string_view>

// What ends a line when a file is read back: CR and LF in every text file of
// the program; the project file's reader ends one at NUL as well.
enum class LineEnds { CrLf, CrLfNul };
// `text` as one line of such a file: what would end the line early, and
// shift every line after it, is dropped.
std::string singleLine(std::string_view text, LineEnds ends = LineEnds::CrLf);

// `text` unchanged when it is valid UTF-8; otherwise with its invalid bytes
// as replacement characters, as list, text and layout widgets need it.
std::string validUtf8(std::string_view text);

// The length of the UTF-8 sequence a lead byte starts: 1 to 4, or 0 for a
// byte that starts none (a continuation byte or one UTF-8 never uses).
constexpr size_t utf8SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
}

// Today's local date, DD.MM.YYYY (the project file's dates) and DD_MM_YYYY
// (the default name of a new project).
std::string todayDotted();
std::string todayUnderscored();
