// Run under node by scripts/web/test.sh, compiled with the web build's flags: a call in tail position
// that passes a std::string_view by value must hand the callee the caller's text. Compiled into a wasm
// tail call, the copy of the argument sat in the caller's frame, released before the callee ran, and the
// callee's own frame overwrote it: the profile's reads through one-line getters looked up an empty key.
#include <cstdio>
#include <string_view>

constexpr std::string_view kKey = "session_count";

// Both of external linkage, as a getter and the store are in other files: the compiler may not rewrite
// their arguments.
// A callee with a frame of its own, as every profile read has, to reuse the released stack.
[[gnu::noinline]] int LengthOf(std::string_view key, int fallback) {
  volatile char frame[256];
  for (int i = 0; i < 256; ++i) frame[i] = 0;
  (void)frame[7];
  return key.data() != nullptr && key == "session_count" ? static_cast<int>(key.size()) : fallback;
}

// The shape of a getter: its whole body is the forwarding call.
[[gnu::noinline]] int Forward() { return LengthOf(kKey, -1); }

int main() {
  const int got = Forward();
  if (got == static_cast<int>(kKey.size())) {
    std::printf("sibling call: the argument arrived\n");
    return 0;
  }
  std::printf("sibling call: the callee got %d instead of %zu (a by-value argument lost in a tail call)\n", got,
              kKey.size());
  return 1;
}
