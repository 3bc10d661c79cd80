#pragma once

/// Waits until standard input, opened non-blocking, has something to read. False when this
/// platform cannot wait for it, and the read that would block counts as failed.
bool wait_for_input();
