// Lists of many megabytes written into memory the process has not used
// before: on first write every 4 KiB page costs a fault, which under some
// virtual machines is ten microseconds or more (20 MB then takes 50 ms). Where
// the system lends large pages on request (transparent huge pages in
// "madvise" mode) a list asks for them, so a 2 MiB stretch costs one fault.
#pragma once
#include <cstddef>
#include <vector>

namespace host {

// Asks for large pages for [p, p + bytes) where whole ones fit; a hint only,
// and nothing for ranges below a few large pages.
void AdviseLargePages(void* p, std::size_t bytes);

// Room for n items, in a new block advised as above when one is needed; the
// items already held are kept.
template <class T>
void ReserveLarge(std::vector<T>& v, std::size_t n) {
  if (v.capacity() >= n) return;
  v.reserve(n);
  AdviseLargePages(v.data(), n * sizeof(T));
}

}  // namespace host
