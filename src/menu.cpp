/*
 * Drives the menu dialogue: each round shows the screen, reads a letter, runs the entry it picks
 * and asks whether to repeat. One table supplies both the lines shown and the letters accepted, so
 * the two stay in step. Failures travel through the states of std::cin and std::cout, and end the
 * loop.
 */
#include "menu.h"

#include <cctype>
#include <iostream>

#include "platform.h"
#include "prompt.h"
#include "radix/radix.h"

namespace {

/// A menu choice: the line that lists it, which begins with the letter that picks it, and the
/// entry that does it.
struct Choice {
  const char* line;
  void (*enter)();
};

// Each line must begin with a distinct upper-case letter, since find_choice upper-cases the input
// and takes the first match: 'b' runs enter_binary.
constexpr Choice choices[] = {
    {"A = Desimal ke Biner, Oktal, Heksadesimal", enter_decimal},
    {"B = Biner ke Oktal, Desimal, Heksadesimal", enter_binary},
    {"C = Oktal ke Biner, Desimal, Heksadesimal", enter_octal},
    {"D = Heksadesimal ke Biner, Oktal, Desimal", enter_hexadecimal},
};

constexpr char rule[] = "=========================================";

const Choice* find_choice(char pilih) {
  for (const Choice& choice : choices) {
    if (choice.line[0] == to_upper(pilih)) return &choice;
  }
  return nullptr;
}

}  // namespace

// Without the inner cast, a byte above 0x7F could be a negative char, for which std::toupper is
// undefined.
char to_upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool ask_choice(const char* prompt, char& answer) {
  const bool answered = ask_character(prompt, answer);
  write_line("");
  // Tested after the line end is written, so a failure there also gives false.
  return answered && std::cout;
}

bool ask_try_again() {
  char coba_lagi = 0;
  while (ask_choice("Ingin coba lagi (Y/N) ? ", coba_lagi)) {
    switch (to_upper(coba_lagi)) {
      case 'Y':
        clear_console();
        return true;
      case 'N':
        return false;
      default:
        report_wrong_code();
    }
  }
  // No answer could be had; the caller stops as it does for N.
  return false;
}

void run_menu_loop() {
  for (;;) {
    show_menu();
    char pilih = 0;
    if (!ask_choice(choice_prompt, pilih)) return;

    const Choice* choice = find_choice(pilih);
    if (choice == nullptr) {
      // The next round draws the menu again below this message, without the try-again question.
      report_wrong_code();
      continue;
    }
    choice->enter();
    write_line("");
    if (!std::cin || !std::cout) return;  // no number: input is over, or a read or a write failed
    if (!ask_try_again()) return;
  }
}

void show_menu() {
  write_line("Program Tarvelimo");
  show_directions();
  write_line("");
}

void show_directions() {
  write_line(rule);
  for (const Choice& choice : choices) write_line(choice.line);
  write_line(rule);
}

void report_wrong_code() {
  clear_console();
  write_line("Kode yang Anda masukkan salah!!");
  write_line("");
}
