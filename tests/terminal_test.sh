#!/usr/bin/env bash
# The program in a real terminal, under tmux: what the screen shows at each point where the
# console is cleared, and how the program ends. Usage: terminal_test.sh PROGRAM [END_KEY]
# END_KEY is the tmux key that ends the input at the menu, C-d by default; "none" leaves that
# check out, for a console whose end-of-input key tmux cannot type.
set -euo pipefail

program=$1
end_key=${2:-C-d}
command -v tmux >/dev/null || { echo "terminal_test: tmux is not installed" >&2; exit 1; }

socket="tarvelimo-test-$$"
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

failures=0
fail() { echo "FAIL: $1"; echo "--- screen ---"; screen; echo "--------------"; failures=$((failures + 1)); }

# The visible screen, trailing blanks trimmed from every line.
screen() { tmux_ capture-pane -p -t "$session" | sed 's/[[:space:]]*$//'; }
# The scrollback and the screen together.
history_and_screen() { tmux_ capture-pane -p -S - -t "$session"; }
# Line N of the screen.
row() { screen | sed -n "$1p"; }

# Waits up to ten seconds for the screen to hold the text.
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "waited in vain for: $1"
  return 1
}

expect_rows() {  # expect_rows WHAT LINE1 LINE2 ...: the screen starts with these lines
  local what=$1 n=1
  shift
  for expected in "$@"; do
    [ "$(row $n)" = "$expected" ] || { fail "$what: line $n is not '$expected'"; return 0; }
    n=$((n + 1))
  done
}

session=
arguments=()  # the program's arguments in the next start
start() {  # start NAME [WRAPPER...]: a fresh terminal with some text of its own, then the program
  session=$1
  shift
  tmux_ new-session -d -s "$session" -x 80 -y 50 \
    "printf 'isi layar sebelumnya\\n'; $(printf '%q ' "$@" "$program" "${arguments[@]}"); echo \"selesai: \$?\"; sleep 60"
  wait_for "Masukkan pilihan :"
}

type_line() { tmux_ send-keys -t "$session" -l "$1"; tmux_ send-keys -t "$session" Enter; }

start dialogue
expect_rows "first menu" "isi layar sebelumnya" "Program Tarvelimo"

type_line E
wait_for "Kode yang Anda masukkan salah!!"
wait_for "Masukkan pilihan :"
expect_rows "after a wrong choice" "Kode yang Anda masukkan salah!!" "" "Program Tarvelimo" \
  "=========================================" "A = Desimal ke Biner, Oktal, Heksadesimal"
history_and_screen | grep -qF "isi layar sebelumnya" && fail "the scrollback survived the clear"

type_line A
wait_for "Masukkan bilangan desimal      :"
type_line 10
wait_for "Ingin coba lagi (Y/N) ?"
screen | grep -qxF "Hasil heksadesimal : A" || fail "no result line for 10"

type_line x
wait_for "Kode yang Anda masukkan salah!!"
expect_rows "after a wrong answer" "Kode yang Anda masukkan salah!!" "" "Ingin coba lagi (Y/N) ?"

type_line y
wait_for "Masukkan pilihan :"
expect_rows "after Y" "Program Tarvelimo" "========================================="

type_line B
wait_for "Masukkan bilangan biner        :"
type_line 101
wait_for "Ingin coba lagi (Y/N) ?"
type_line n
wait_for "selesai: 0"

# The practice, as a student sees it: each answer on its prompt's line, the verdict under it, and
# after Y a cleared screen with the practice's title.
arguments=(--latihan=4821)
start practice
expect_rows "the practice" "isi layar sebelumnya" "Latihan Tarvelimo"
type_line a
wait_for "Masukkan ukuran :"
type_line 1
wait_for "Masukkan banyak soal :"
type_line 2
wait_for "Soal 1 dari 5: ubah 230 (desimal) ke biner"
type_line 11100110
wait_for "Benar! 11100110"
type_line 26
wait_for "Jadi hasilnya: 27"
screen | grep -qxF "Jawaban : 26" || fail "the answer is not on its prompt's line"
screen | grep -qxF "Belum tepat." || fail "no verdict under a wrong answer"
type_line f4
type_line 2
wait_for "Bukan bilangan biner, coba lagi."
type_line 11010101
type_line 0320
wait_for "Nilai: 4 dari 5 benar"
type_line y
wait_for "Masukkan pilihan :"
expect_rows "a practice after Y" "Latihan Tarvelimo"
type_line a
type_line 1
type_line 2
wait_for "Kode soal: 4821"
for answer in 0 0 0 0 0; do type_line $answer; done
wait_for "Nilai: 0 dari 5 benar"
type_line n
wait_for "selesai: 0"
arguments=()

if [ "$end_key" != none ]; then
  start end_of_input
  tmux_ send-keys -t "$session" "$end_key"
  wait_for "selesai: 0"

  # The first end-of-input key hands over the number, the second ends the input, and the program
  # must not wait for a third.
  start end_after_number
  type_line A
  wait_for "Masukkan bilangan desimal      :"
  tmux_ send-keys -t "$session" 12 "$end_key"
  tmux_ send-keys -t "$session" "$end_key"
  wait_for "Hasil heksadesimal : C"
  wait_for "selesai: 0"

  # A terminal opened non-blocking, whose output Ctrl-S stops: the program's writes would block,
  # so it waits for Ctrl-Q and loses nothing.
  start stopped_output perl -MFcntl -e \
    'fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | O_NONBLOCK) or die; exec @ARGV or die'
  tmux_ send-keys -t "$session" C-s
  type_line A
  type_line 10
  sleep 1
  screen | grep -qF "Masukkan bilangan desimal" && fail "output went on while stopped"
  tmux_ send-keys -t "$session" C-q
  wait_for "Ingin coba lagi (Y/N) ?"
  screen | grep -qxF "Hasil heksadesimal : A" || fail "no result line for 10 after Ctrl-Q"
  type_line n
  wait_for "selesai: 0"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures terminal checks failed"
  exit 1
fi
echo "terminal checks passed"
