// The notes file beside a project: any bytes, as the notes window reads them
// and writes them back.
#include "fuzz_common.h"
#include "project/notes.h"

#include <glib.h>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string field = notesFieldText(std::string_view(reinterpret_cast<const char*>(data), size));
    // Whatever the file held, the field gets UTF-8, and saving it without an
    // edit and reading it again gives the same field.
    if (!g_utf8_validate(field.data(), gssize(field.size()), nullptr)) std::abort();
    if (notesFieldText(notesFileBytes(field)) != field) std::abort();
    return 0;
}
