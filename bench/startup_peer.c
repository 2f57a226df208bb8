/* The yardstick of bench/startup.sh: what a small C program does to move one element
 * set, and no more. Reads the file, shifts the epoch (line 1, columns 19-32) and turns
 * the RAAN (line 2, columns 18-25) by SECONDS, writes the set to standard output. It
 * knows no year boundary, checks nothing and rounds as printf does: a measure of
 * start-up cost, not a reference for results.
 *
 * usage: startup_peer SECONDS FILE
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SIDEREAL_DEGREES_PER_SECOND 0.00417807464803493
#define DAYS_PER_SECOND 1.1574074074074073e-05

/* Replaces the field of WIDTH characters at COLUMN (from 0) of LINE with VALUE. */
static void write_field(char* line, int column, int width, const char* format, double value) {
    char text[32];
    snprintf(text, sizeof text, format, value);
    memcpy(line + column, text, (size_t)width);
}

static double read_field(const char* line, int column, int width) {
    char text[32];
    memcpy(text, line + column, (size_t)width);
    text[width] = '\0';
    return atof(text);
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const double seconds = atof(argv[1]);
    FILE* file = fopen(argv[2], "rb");
    if (!file) return 1;
    static char text[1 << 16];
    const size_t size = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    char* line1 = strstr(text, "\n1 ");
    char* line2 = strstr(text, "\n2 ");
    if (!line1 || !line2) return 1;
    ++line1;
    ++line2;
    write_field(line1, 20, 12, "%012.8f", read_field(line1, 20, 12) + seconds * DAYS_PER_SECOND);
    double raan = fmod(read_field(line2, 17, 8) + seconds * SIDEREAL_DEGREES_PER_SECOND, 360.0);
    if (raan < 0) raan += 360.0;
    write_field(line2, 17, 8, "%8.4f", raan);
    return fwrite(text, 1, size, stdout) != size || fflush(stdout) != 0;
}
