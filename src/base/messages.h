// The one message routine, the six fatal reports and the busy box.
#pragma once
#include <string>

#include "base/message_kind.h"

// Shows a modal message and returns the answer.
Answer showMessage(const std::string& title, const std::string& text, MessageKind kind);

enum class FatalReport { FileWrite, FileRead, ImageLoad, Window, ImageCreate, Database };
struct ReportText { std::string title; std::string text; };
// The title and text a fatal report shows; `name` is the file path or the database error.
ReportText fatalReportText(FatalReport report, const std::string& name);

// Shows the report as an error message, then ends the process with status 0, saving nothing.
[[noreturn]] void fatalReport(FatalReport report, const std::string& name = "");
// The same report as a notice, after which the program goes on: for
// files the user's own action needed, where ending would lose work. The text
// ends without the sentence that the program closes.
ReportText noticeReportText(FatalReport report, const std::string& name);
void noticeReport(FatalReport report, const std::string& name);

[[noreturn]] inline void fatalFileWrite(const std::string& path) { fatalReport(FatalReport::FileWrite, path); }
[[noreturn]] inline void fatalFileRead(const std::string& path) { fatalReport(FatalReport::FileRead, path); }
[[noreturn]] inline void fatalImageLoad(const std::string& path) { fatalReport(FatalReport::ImageLoad, path); }
[[noreturn]] inline void fatalWindow() { fatalReport(FatalReport::Window); }
[[noreturn]] inline void fatalImageCreate(const std::string& name) { fatalReport(FatalReport::ImageCreate, name); }
[[noreturn]] inline void fatalDatabase(const std::string& error) { fatalReport(FatalReport::Database, error); }

// The font chooser, preset with `family` at size 10, shown again and again
// until the user picks a font; its name and size come back.
void chooseFontUntilPicked(const std::string& family, std::string& name, int& size);

// Busy box modes "uhr" (show), "normal" (close), "nichts" and anything else: nothing.
void busyBox(const std::string& mode);
