#pragma once

/// Runs the whole dialogue: the menu, one conversion, the try-again question, until the user
/// answers N. Returns early, after one line end, when input ends or a read or a write fails; a
/// caller tells the cases apart by the states of std::cin and std::cout.
void run_menu_loop();

/// The prompt for a choice among the directions.
inline constexpr char choice_prompt[] = "Masukkan pilihan : ";

/// Writes the menu screen, whose choice lines are the choices the loop takes.
void show_menu();

/// The wrong-code screen: clears the console, then writes the wrong-code message and an empty line.
void report_wrong_code();

/// Writes the four directions between two rules, each line beginning with the letter that
/// picks it, as the menu shows them.
void show_directions();

/// Writes `prompt`, reads one character into `answer` and ends the line. False when there is no
/// answer or a write failed, and the dialogue cannot go on.
bool ask_choice(const char* prompt, char& answer);

/// Asks whether to go again until the answer is Y or N, in either case. True for Y, after the
/// console has been cleared.
bool ask_try_again();

/// `c` in upper case, in the classic locale.
char to_upper(char c);
