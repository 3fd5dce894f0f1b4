// std::ios_base::sync_with_stdio for a program of one's own built with GCC's C++ library, which
// would put buffers of its own behind std::cout and std::cin at sync_with_stdio(false) (a line
// many programs start with, beside <bits/stdc++.h>), past the console layer: its output would
// no longer be shown in the console's code page, nor its input handed over in it. The layer's
// buffers stay; they are never synchronised with C's stdio anyway, and as fast. The definition
// is weak, so that one of the C++ library linked statically takes its place without a clash;
// linked dynamically, the program's own is the one its calls reach.
#include <ios>

#if defined(__GLIBCXX__)

namespace {

bool synchronised = true;

}  // namespace

__attribute__((weak)) bool std::ios_base::sync_with_stdio(bool sync) {
  const bool before = synchronised;
  synchronised = sync;
  return before;
}

#endif
