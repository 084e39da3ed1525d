/* chm_lookup HELPFILE OUTFOLDER: looks up every name read from standard
 * input (one a line, each starting with "/") in the help file through
 * chmlib's lookup by name, which is what the viewer does, and writes its
 * bytes to that name under OUTFOLDER. Names it cannot find or read are
 * printed as "cannot look up NAME"; the exit status is then 1. One process
 * for the whole file: the check looks up a few hundred entries. */
#include <chm_lib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: chm_lookup HELPFILE OUTFOLDER < names\n");
        return 2;
    }
    struct chmFile* file = chm_open(argv[1]);
    if (!file) {
        fprintf(stderr, "chm_lookup: cannot open %s\n", argv[1]);
        return 2;
    }
    int missing = 0;
    char name[4096];
    while (fgets(name, sizeof name, stdin)) {
        name[strcspn(name, "\r\n")] = '\0';
        if (name[0] != '/' || strchr(name + 1, '/')) continue; /* only the top folder's files */
        struct chmUnitInfo unit;
        unsigned char* bytes = NULL;
        int ok = chm_resolve_object(file, name, &unit) == CHM_RESOLVE_SUCCESS;
        if (ok) {
            bytes = malloc(unit.length ? (size_t)unit.length : 1);
            ok = bytes && chm_retrieve_object(file, &unit, bytes, 0, (LONGINT64)unit.length) == (LONGINT64)unit.length;
        }
        if (ok) {
            char path[8192];
            snprintf(path, sizeof path, "%s%s", argv[2], name);
            FILE* out = fopen(path, "wb");
            ok = out && fwrite(bytes, 1, (size_t)unit.length, out) == (size_t)unit.length;
            if (out && fclose(out) != 0) ok = 0;
        }
        free(bytes);
        if (!ok) {
            printf("cannot look up %s\n", name);
            missing = 1;
        }
    }
    chm_close(file);
    return missing;
}
