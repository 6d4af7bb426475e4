/* Runs a program and reports its peak resident memory and wall time.
 *
 *   run_measured INPUT PROGRAM [ARG...]
 *
 * The program reads INPUT ("-" for /dev/null) as its standard input and
 * writes its output and errors to /dev/null. run_measured prints
 * "PEAK_KIB SECONDS STATUS" (STATUS -1 when the program did not exit).
 *
 * The benchmark suite starts programs through this small process rather
 * than directly: a process's peak includes what the process it was
 * started from held when it started it, and the suite itself holds the
 * dictionary's texts in memory. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: run_measured INPUT PROGRAM [ARG...]\n");
    return 2;
  }
  const char* input = strcmp(argv[1], "-") == 0 ? "/dev/null" : argv[1];
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    const int in = open(input, O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
        dup2(out, 2) < 0)
      _exit(127);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  memset(&usage, 0, sizeof(usage));
  if (wait4(pid, &status, 0, &usage) != pid) return 2;
  const double seconds = Now() - start;
  printf("%ld %.6f %d\n", usage.ru_maxrss, seconds,
         WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
