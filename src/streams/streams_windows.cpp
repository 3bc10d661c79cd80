#include <iostream>

#include "streams/streams.h"

void open_standard_streams() {
  // The dialogue uses only the C++ streams: they need no lock step with C's.
  std::ios_base::sync_with_stdio(false);
}
