#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string_view>

#include "menu.h"
#include "platform.h"
#include "practice.h"
#include "prompt.h"
#include "radix/radix.h"

namespace {

/// Tells why the program gives up: one line on standard error, for a failure of its surroundings.
/// The line goes out in one write, so that programs sharing standard error cannot split it.
int fail(const char* reason, int status = 1) {
  char line[512];
  const int length = std::snprintf(line, sizeof line, "tarvelimo: %s\n", reason);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
    std::fwrite(line, 1, static_cast<std::size_t>(length), stderr);
  }
  return status;
}

/// Writes `text` and a line end to standard output as the dialogue writes its lines, waiting for
/// an output that cannot take them yet; 0, or 1 after telling why.
int answer(const char* text) {
  write_line(text);
  if (!std::cout) return fail("tidak dapat menulis ke keluaran standar");
  return 0;
}

int write_usage() {
  char switch_line[64] = "";
  if (usage_switch()[0] != '\0') {
    std::snprintf(switch_line, sizeof switch_line, "  %-10s sama dengan --help\n", usage_switch());
  }
  char usage[2048];
  std::snprintf(usage, sizeof usage,
                "Pemakaian: tarvelimo [--langkah]\n"
                "           tarvelimo --latihan[=KODE]\n"
                "           tarvelimo --help | --version\n"
                "\n"
                "Mengubah bilangan bulat antara desimal, biner, oktal dan heksadesimal.\n"
                "tarvelimo menampilkan menu, lalu membaca pilihan, bilangan dan jawaban\n"
                "dari masukan standar: dari papan ketik, pipa atau berkas.\n"
                "\n"
                "Pilihan:\n"
                "  --langkah  menampilkan juga langkah pengerjaan setiap hasil: pembagian\n"
                "             berulang, jumlah digit kali pangkat basisnya, atau digit\n"
                "             biner yang dikelompokkan 3 atau 4 dari kanan\n"
                "  --latihan  latihan: soal mengubah bilangan, jawaban diperiksa, dan\n"
                "             langkah pengerjaannya ditampilkan bila salah\n"
                "  --latihan=KODE\n"
                "             latihan dengan soal dari KODE (0 sampai 9999): kode yang\n"
                "             sama memberi soal yang sama di setiap komputer\n"
                "  --help     menampilkan bantuan ini, lalu selesai\n"
                "  --version  menampilkan versi program, lalu selesai\n"
                "%s"
                "\n"
                "Contoh langkah desimal 6 ke biner (tarvelimo --langkah, pilihan A):\n"
                "  6 : 2 = 3 sisa 0\n"
                "  3 : 2 = 1 sisa 1\n"
                "  1 : 2 = 0 sisa 1\n"
                "  Sisa dibaca dari bawah ke atas.\n"
                "  Jadi hasilnya: 110\n"
                "\n"
                "Status keluar:\n"
                "  0  selesai: jawaban N, atau masukan berakhir\n"
                "  1  keluaran standar tidak dapat ditulis, masukan standar tidak dapat\n"
                "     dibaca, atau memori tidak cukup\n"
                "  2  argumen tidak dikenal, atau kode soal tidak valid\n"
                "\n"
                "Panduan lengkap: %s",
                switch_line, manual_location());
  return answer(usage);
}

int write_version() { return answer("tarvelimo " TARVELIMO_VERSION); }

/// The command line's options: the word that asks for one, and what it does. An answer ends the
/// program with its own exit status; a setting changes how the dialogue runs. A setting may also
/// take a value, written after its name and "=": `accepts` tells whether the value is one it
/// takes, and `set` receives it (null where the word is the name alone).
struct Option {
  const char* name;
  int (*answer)();                     ///< null for a setting
  void (*set)(const char* value);      ///< null for an answer
  bool (*accepts)(const char* value);  ///< null for an option that takes no value
};

// The dialogue that the command line asks for: the converter's menu, or the practice with its
// code (random_practice_code where none was given).
bool practice_asked = false;
int practice_code = random_practice_code;

void show_the_working(const char* /*value*/) { show_working(true); }

void ask_practice(const char* value) {
  practice_asked = true;
  practice_code = random_practice_code;
  if (value != nullptr) read_practice_code(value, practice_code);
}

bool is_practice_code(const char* value) {
  int code = 0;
  return read_practice_code(value, code);
}

const Option options[] = {
    {"--help", write_usage, nullptr, nullptr},
    {"--version", write_version, nullptr, nullptr},
    {"--langkah", nullptr, show_the_working, nullptr},
    {"--latihan", nullptr, ask_practice, is_practice_code},
    {usage_switch(), write_usage, nullptr, nullptr},
};

/// The option that `word` names, alone or, for an option that takes a value, followed by "=" and
/// anything; `value` is set to what follows the "=", or null. Null when no option is named.
const Option* find_option(const char* word, const char*& value) {
  for (const Option& option : options) {
    const std::size_t length = std::strlen(option.name);
    if (length == 0 || std::strncmp(option.name, word, length) != 0) continue;
    if (word[length] == '\0') {
      value = nullptr;
      return &option;
    }
    if (option.accepts != nullptr && word[length] == '=') {
      value = word + length + 1;
      return &option;
    }
  }
  return nullptr;
}

/// What take_command_line returns when the dialogue is to run.
constexpr int run_the_dialogue = -1;

/// The length of the UTF-8 character at the start of `text`, or 0 where it is none: a byte that
/// begins no character, a character cut short, or one written in more bytes than it needs.
std::size_t character_length(const unsigned char* text) {
  const unsigned char lead = text[0];
  std::size_t length = 0;
  unsigned char low = 0x80;   // the range of the byte after the lead, which rules out the
  unsigned char high = 0xbf;  // overlong forms, the surrogates and what lies beyond U+10FFFF
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text[1] < low || text[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (text[i] < 0x80 || text[i] > 0xbf) return 0;
  }
  return length;
}

/// `argument` as a line on a terminal can show it, in `shown` (`room` bytes): every character
/// that is no control character as it is, every other byte as \xHH, so that the line stays one
/// line and sends the terminal nothing to act on; cut between characters, with "...", where it
/// does not fit.
void show_argument(const char* argument, char* shown, std::size_t room) {
  constexpr std::string_view cut = "...";
  const auto* next = reinterpret_cast<const unsigned char*>(argument);
  std::size_t used = 0;
  while (*next != '\0') {
    const std::size_t length = character_length(next);
    const std::size_t bytes = std::max<std::size_t>(length, 1);
    // C0 controls and DEL, C1 controls (U+0080 to U+009F: C2 80 to C2 9F), and bytes that begin
    // no character are escaped.
    const bool escaped = length == 0 || (length == 1 && (*next < 0x20 || *next == 0x7f)) ||
                         (length == 2 && next[0] == 0xc2 && next[1] < 0xa0);
    const std::size_t width = escaped ? 4 * bytes : bytes;
    if (used + width + cut.size() >= room) {
      used += cut.copy(shown + used, cut.size());
      break;
    }
    for (std::size_t i = 0; i < bytes; ++i) {
      if (escaped) {
        std::snprintf(shown + used, room - used, "\\x%02X", static_cast<unsigned>(next[i]));
        used += 4;
      } else {
        shown[used++] = static_cast<char>(next[i]);
      }
    }
    next += bytes;
  }
  shown[used] = '\0';
}

/// Takes the command line, before anything is read or cleared: every argument must be an option.
/// The first answer among them is given, and its exit status returned; where there is none, every
/// setting is made and run_the_dialogue returned.
int take_command_line(int argc, char* argv[]) {
  const char* value = nullptr;
  for (int i = 1; i < argc; ++i) {
    const Option* option = find_option(argv[i], value);
    const char* refusal = nullptr;
    if (option == nullptr) {
      refusal = "argumen tidak dikenal";
    } else if (value != nullptr && !option->accepts(value)) {
      refusal = "kode soal tidak valid (0 sampai 9999)";
    }
    if (refusal != nullptr) {
      char shown[300];
      show_argument(argv[i], shown, sizeof shown);
      char reason[400];
      std::snprintf(reason, sizeof reason, "%s: '%s'; coba 'tarvelimo --help'", refusal, shown);
      return fail(reason, 2);
    }
  }
  for (int i = 1; i < argc; ++i) {
    const Option* option = find_option(argv[i], value);
    if (option->answer != nullptr) return option->answer();
  }
  for (int i = 1; i < argc; ++i) {
    const Option* option = find_option(argv[i], value);
    option->set(value);
  }
  return run_the_dialogue;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    // The streams first: an answer to the command line is written as the dialogue's lines are.
    open_standard_streams();
    const int answered = take_command_line(argc, argv);
    if (answered != run_the_dialogue) return answered;
    if (practice_asked) {
      run_practice_loop(practice_code);
    } else {
      run_menu_loop();
    }
  } catch (const std::bad_alloc&) {
    return fail("memori tidak cukup");
  }

  // After a failed read the dialogue writes only its last line end, and after a failed write it
  // reads nothing more: when both have failed, the read failed first.
  const bool written = static_cast<bool>(std::cout.flush());
  if (std::cin.bad()) return fail("tidak dapat membaca masukan standar");
  if (!written) return fail("tidak dapat menulis ke keluaran standar");
  return 0;
}
