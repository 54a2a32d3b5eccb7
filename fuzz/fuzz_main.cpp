// One libFuzzer program per target: LONGSHOT_FUZZ_TARGET names it (see targets.h).
#include <cstdio>
#include <cstdlib>

#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Target* target = [] {
    const fuzz::Target* t = fuzz::FindTarget(LONGSHOT_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "fuzz: no target named %s\n", LONGSHOT_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  if (fuzz::ParsesAsJson(data, size)) target->read(data, size);
  return 0;
}
