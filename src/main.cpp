#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "menu.h"
#include "platform.h"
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

/// Writes `text` to standard output and hands it to the system; 0, or 1 after telling why.
int answer(const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return fail("tidak dapat menulis ke keluaran standar");
  }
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
                "  2  argumen tidak dikenal\n"
                "\n"
                "Panduan lengkap: %s\n",
                switch_line, manual_location());
  return answer(usage);
}

int write_version() { return answer("tarvelimo " TARVELIMO_VERSION "\n"); }

/// The command line's options: the word that asks for one, and what it does. An answer ends the
/// program with its own exit status; a setting changes how the dialogue runs.
struct Option {
  const char* name;
  int (*answer)();  ///< null for a setting
  void (*set)();    ///< null for an answer
};

void show_the_working() { show_working(true); }

const Option options[] = {
    {"--help", write_usage, nullptr},
    {"--version", write_version, nullptr},
    {"--langkah", nullptr, show_the_working},
    {usage_switch(), write_usage, nullptr},
};

const Option* find_option(const char* word) {
  for (const Option& option : options) {
    if (option.name[0] != '\0' && std::strcmp(option.name, word) == 0) return &option;
  }
  return nullptr;
}

/// What take_command_line returns when the dialogue is to run.
constexpr int run_the_dialogue = -1;

/// Takes the command line, before anything is read or cleared: every argument must be an option.
/// The first answer among them is given, and its exit status returned; where there is none, every
/// setting is made and run_the_dialogue returned.
int take_command_line(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (find_option(argv[i]) == nullptr) {
      char reason[400];
      std::snprintf(reason, sizeof reason,
                    "argumen tidak dikenal: '%.300s'; coba 'tarvelimo --help'", argv[i]);
      return fail(reason, 2);
    }
  }
  for (int i = 1; i < argc; ++i) {
    const Option* option = find_option(argv[i]);
    if (option->answer != nullptr) return option->answer();
  }
  for (int i = 1; i < argc; ++i) find_option(argv[i])->set();
  return run_the_dialogue;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int answered = take_command_line(argc, argv);
  if (answered != run_the_dialogue) return answered;
  try {
    open_standard_streams();
    run_menu_loop();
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
