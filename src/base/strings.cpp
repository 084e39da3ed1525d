/*
 * Flattens text to one line, repairs invalid UTF-8 and formats today's local date, using GLib for
 * the last two.
 */
#include "base/strings.h"

#include <glib.h>

std::string singleLine(std::string_view text, LineEnds ends) {
    const bool dropNul = ends == LineEnds::CrLfNul;
    std::string out;
    out.reserve(text.size());
    // Characters are dropped, not replaced: "a\r\nb" becomes "ab".
    for (char c : text)
        if (c != '\n' && c != '\r' && !(dropNul && c == '\0')) out += c;
    return out;
}

std::string validUtf8(std::string_view text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return std::string(text);
    // The repaired copy is GLib-allocated, so it is copied into a std::string and freed.
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out = valid;
    g_free(valid);
    return out;
}

namespace {

std::string today(const char* format) {
    GDateTime* now = g_date_time_new_now_local();
    // If the local time or its formatting is unavailable, the result is "".
    if (!now) return "";
    gchar* s = g_date_time_format(now, format);
    std::string r = s ? s : "";
    g_free(s);
    g_date_time_unref(now);
    return r;
}

}  // namespace

std::string todayDotted() { return today("%d.%m.%Y"); }
std::string todayUnderscored() { return today("%d_%m_%Y"); }
