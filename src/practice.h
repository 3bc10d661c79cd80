#pragma once

/// The code that stands for "no code given": every set takes a new one at random.
inline constexpr int random_practice_code = -1;

/// Runs the practice dialogue (tarvelimo --latihan): the choice of a direction, a size and a
/// number of questions, then a set of questions, each answer checked and, where it is wrong,
/// the right one and its working; the score, and the try-again question, until the user answers
/// N. Every set is the set of `code` (0 to max_practice_code), or of a new code at random for
/// random_practice_code. Returns early, after one line end, when input ends or a read or a write
/// fails, as run_menu_loop does.
void run_practice_loop(int code);

/// Reads `text` as a practice code: one to four decimal digits. False, `code` unchanged, for
/// anything else.
bool read_practice_code(const char* text, int& code);
