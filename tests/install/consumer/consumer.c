/* A C caller of the installed marlet: converts in both directions, checks the bytes, releases
   every result with the host's allocator (one by one, and inside a string array), reads Latin in
   another code page, and finds no host block left behind. Exit status 0 when all of it held. */

#include <stdio.h>
#include <string.h>

#include <marlet/marlet.h>
#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>
#include <vorel/string_array.h>
#include <wincompat/codepage.h>

static int failures = 0;

static void print_bytes(const char *text) {
  for (; *text != '\0'; ++text) printf(" %02X", (unsigned char)*text);
}

static void expect(const char *what, const char *got, const char *expected) {
  if (got != NULL && strcmp(got, expected) == 0) return;
  printf("%s: expected", what);
  print_bytes(expected);
  if (got == NULL) {
    printf(", got null\n");
  } else {
    printf(", got");
    print_bytes(got);
    printf("\n");
  }
  ++failures;
}

int main(void) {
  char *latin;
  char *utf8;
  char **both;
  char *cyrillic;

  vorel_heap_set_tracking(1);

  /* "café €": the euro sign has no Latin form and is dropped. */
  latin = utftolatin("caf\xC3\xA9 \xE2\x82\xAC");
  expect("utftolatin", latin, "caf\xE9 ");
  MyHeapFree(latin, __FILE__, __LINE__);

  /* Windows-1252 by default: 0x80 is the euro sign. */
  utf8 = latintoutf("caf\xE9 \x80");
  expect("latintoutf", utf8, "caf\xC3\xA9 \xE2\x82\xAC");
  MyHeapFree(utf8, __FILE__, __LINE__);

  /* Results kept in an array of host strings and released with it. */
  both = (char **)MyHeapAlloc(2 * sizeof *both, __FILE__, __LINE__);
  if (both == NULL) return 1;
  both[0] = utftolatin("gar\xC3\xA7on");
  both[1] = latintoutf("gar\xE7on");
  expect("utftolatin in an array", both[0], "gar\xE7on");
  expect("latintoutf in an array", both[1], "gar\xC3\xA7on");
  freeArrayOfString(both, 2);

  /* The caller chooses the code page that latintoutf reads: 0xC0 is U+0410 in Windows-1251. */
  if (!wincompat_set_active_code_page(1251)) {
    printf("code page 1251 refused\n");
    ++failures;
  }
  cyrillic = latintoutf("\xC0");
  expect("latintoutf in code page 1251", cyrillic, "\xD0\x90");
  MyHeapFree(cyrillic, __FILE__, __LINE__);
  wincompat_set_active_code_page(1252);

  if (vorel_heap_live_blocks() != 0) {
    printf("host blocks left:\n");
    vorel_heap_report_leaks(stdout);
    ++failures;
  }
  vorel_heap_set_tracking(0);
  if (failures == 0) printf("consumer: every conversion checked, every block released\n");
  return failures == 0 ? 0 : 1;
}
