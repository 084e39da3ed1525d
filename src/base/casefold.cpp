#include "base/casefold.h"

#include <glib.h>

std::string foldCase(const std::string& s) {
    if (g_utf8_validate(s.data(), gssize(s.size()), nullptr)) {
        gchar* f = g_utf8_casefold(s.data(), gssize(s.size()));
        std::string r = f;
        g_free(f);
        return r;
    }
    std::string r = s;
    for (char& c : r) c = g_ascii_tolower(c);
    return r;
}
