// newlocale keeps the LOCPATH search list that it builds, which LeakSanitizer reports at exit
// in the test programs that load a locale compiled into a folder of their own.

#ifdef MARLET_SANITIZED
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}
#endif
