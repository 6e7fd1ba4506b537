/* A hostile local user's racer: swaps a folder and a link beside it (renameat2 with
 * RENAME_EXCHANGE) again and again, a few microseconds apart, until the stop file
 * appears; then leaves the folder at its own name. Native Linux, not Windows. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: yarisci FOLDER LINK STOPFILE\n");
        return 2;
    }
    unsigned long takas = 0;
    struct stat s;
    while (stat(argv[3], &s) != 0) {
        if (renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) == 0) ++takas;
        usleep(20);
    }
    if (takas % 2 == 1 && renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) return 1;
    printf("%lu\n", takas);
    return 0;
}
