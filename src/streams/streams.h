#pragma once

/// Gives std::cin and std::cout the buffers that this platform's standard input and output need,
/// before anything is read or written. May throw std::bad_alloc where the platform's buffers are
/// allocated.
void open_standard_streams();
