#include <iostream>

#include "streams/streams.h"

void open_standard_streams() {
  // The dialogue uses only the C++ streams: they need no lock step with C's, and what has been
  // written is flushed when someone must see it (see prompt/prompt.h) rather than before every
  // read.
  std::ios_base::sync_with_stdio(false);
  std::cin.tie(nullptr);
}
