#pragma once

/// Runs the whole dialogue: the menu, one conversion, the try-again question, until the user
/// answers N. Returns early, after one line end, when input ends or a read or a write fails; a
/// caller tells the cases apart by the states of std::cin and std::cout.
void run_menu_loop();

/// Writes the menu screen, whose choice lines are the choices the loop takes.
void show_menu();

/// The wrong-code screen: clears the console, then writes the wrong-code message and an empty line.
void report_wrong_code();
