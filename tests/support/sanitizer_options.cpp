// The sanitizer build's defaults, linked into every program of that build: the test programs and
// the programs they start (the player, its helpers), so that each reads the same leak suppressions
// and stops at the first undefined behaviour, also when started without the tests' environment
// (CTest listing a program's tests, a test starting build-asan/orbelle, a run by hand). Options in
// LSAN_OPTIONS / UBSAN_OPTIONS still apply on top of these.
#ifndef ORBELLE_LSAN_SUPPRESSIONS
#error "ORBELLE_LSAN_SUPPRESSIONS names the leak suppressions file"
#endif

extern "C" {

// The libraries' own process-long state (tests/lsan.supp); nothing of the player's is listed there.
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "suppressions=" ORBELLE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

}  // extern "C"
