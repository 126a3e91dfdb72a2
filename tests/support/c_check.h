/* Checks for the plain-C test programs: a failed check is reported with its
 * place and counted, and the program goes on; finish() gives the exit
 * status. */
#ifndef FCMP_TEST_C_CHECK_H
#define FCMP_TEST_C_CHECK_H

#include <stdio.h>

static int failures = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

/* The exit status of main: 0 when every check held, else 1. */
static int finish(const char *what) {
  if (failures != 0) {
    fprintf(stderr, "%s: %d checks failed\n", what, failures);
    return 1;
  }
  printf("%s: all checks passed\n", what);
  return 0;
}

#endif
