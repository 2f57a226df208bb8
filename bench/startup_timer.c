/* Runs two commands one after the other RUNS times each, alternating, with standard
 * output to /dev/null, and prints for each the median wall time from its start to its
 * exit and the median processor time it used (user and system, from wait4), then the
 * ratios of the first to the second. Alternating in one loop, a machine that gets
 * busier slows both alike.
 *
 * usage: startup_timer RUNS COMMAND... -- COMMAND...
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

struct run {
    double wall;  /* seconds */
    double cpu;
};

static struct run run_once(char** argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child;
    if (posix_spawn(&child, argv[0], &actions, NULL, argv, environ) != 0) {
        perror(argv[0]);
        exit(2);
    }
    int status = 0;
    struct rusage usage;
    wait4(child, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s failed\n", argv[0]);
        exit(2);
    }
    struct run result;
    result.wall = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9;
    result.cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return result;
}

static int compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, int count) {
    qsort(values, (size_t)count, sizeof *values, compare);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const int runs = atoi(argv[1]);
    int separator = 2;
    while (separator < argc && strcmp(argv[separator], "--") != 0) ++separator;
    if (runs < 1 || separator >= argc - 1) return 2;
    argv[separator] = NULL;
    char** first = argv + 2;
    char** second = argv + separator + 1;
    double* walls[2] = {malloc(sizeof(double) * (size_t)runs), malloc(sizeof(double) * (size_t)runs)};
    double* cpus[2] = {malloc(sizeof(double) * (size_t)runs), malloc(sizeof(double) * (size_t)runs)};
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const struct run result = run_once(which == 0 ? first : second);
            walls[which][i] = result.wall;
            cpus[which][i] = result.cpu;
        }
    }
    const double wall[2] = {median(walls[0], runs), median(walls[1], runs)};
    const double cpu[2] = {median(cpus[0], runs), median(cpus[1], runs)};
    const char* names[2] = {strrchr(first[0], '/') ? strrchr(first[0], '/') + 1 : first[0],
                            strrchr(second[0], '/') ? strrchr(second[0], '/') + 1 : second[0]};
    for (int which = 0; which < 2; ++which) {
        printf("%-14s %8.3f ms wall   %8.3f ms processor\n", names[which], wall[which] * 1e3, cpu[which] * 1e3);
    }
    printf("%-14s %8.2f x wall    %8.2f x processor\n", "ratio", wall[0] / wall[1], cpu[0] / cpu[1]);
    return 0;
}
