#!/usr/bin/python3
"""One session of the page with Orca, typed at with X's key events, and what Orca said of it.

Run by tests/web/screen_reader_test.sh in a namespace of its own, with Xvfb, a D-Bus session and
Orca started, and speech written to FOLDER/spoken.txt (each text: its time, a tab, the text, a
record separator). Starts Chromium on PAGE, presses the session's keys one at a time, and checks
what was said after each: the menu and the first prompt once before the first key, in any order
among what the browser and Orca say as the page opens; each key once; each prompt, result and
question once, in order, binary, octal and hexadecimal digit by digit, also in the working, whose
operators are said as words, and the question after it (a practice set's questions, its code and
its verdicts too, and the working after a wrong answer, the set started from the page's field for
a code); the end status once; and, in browse mode, one row of the terminal for each Up, with no
click announced. Nothing that the program wrote
may be said where it is not expected, as a second time. Every wait has its time limit.
Usage: screen_reader.py SESSION FOLDER PAGE
"""

import os
import subprocess
import sys
import time

MENU = [
    "Program Tarvelimo",
    "=========================================",
    "A = Desimal ke Biner, Oktal, Heksadesimal",
    "B = Biner ke Oktal, Desimal, Heksadesimal",
    "C = Oktal ke Biner, Desimal, Heksadesimal",
    "D = Heksadesimal ke Biner, Oktal, Desimal",
    "=========================================",
]
MENU_PROMPT = "Masukkan pilihan :"
QUESTION = "Ingin coba lagi (Y/N) ?"
END = ["Program selesai dengan status keluar 0.",
       "Tekan Enter atau Mulai lagi untuk menjalankannya lagi."]
DECIMAL_255 = ["Hasil biner : 1 1 1 1 1 1 1 1", "Hasil oktal : 3 7 7",
               "Hasil heksadesimal : F F", QUESTION]
HEXADECIMAL_FF = ["Hasil biner : 1 1 1 1 1 1 1 1", "Hasil oktal : 3 7 7",
                  "Hasil desimal : 255", QUESTION]

# The practice, with the code 4821 in direction B, 8 bits, 5 questions: its first screen, and
# its first two questions, answered right and then wrong, the working after the wrong answer in
# the converter's words and then the third question (its line wrapped before "ke").
PRACTICE = ["Latihan Tarvelimo", "Latihan mengubah bilangan: jawaban diperiksa."] + MENU[1:]
SIZE_PROMPT = "Masukkan ukuran :"
COUNT_PROMPT = "Masukkan banyak soal :"
ANSWER_PROMPT = "Jawaban :"
FIRST_QUESTION = "Soal 1 dari 5: ubah 1 1 1 0 0 1 1 0 (biner) ke oktal"
SECOND_QUESTION = "Soal 2 dari 5: ubah 1 0 1 1 1 (biner) ke desimal"
THIRD_QUESTION = ["Soal 3 dari 5: ubah 1 1 1 1 0 1 0 0 (biner)", "ke heksadesimal"]
RIGHT = ["Benar! 3 4 6"]
WRONG = ["Belum tepat.", "Yang benar: 23", "Langkah biner ke desimal:",
         "sama dengan 1 kali 2 pangkat 4 tambah 0 kali 2 pangkat 3 tambah 1 kali 2 pangkat 2"
         " tambah 1 kali 2 pangkat 1 tambah 1 kali 2 pangkat 0",
         "sama dengan 16 tambah 0 tambah 4 tambah 2 tambah 1",
         "Jadi 1 0 1 1 1 basis 2 sama dengan 23 basis 10"] + THIRD_QUESTION

# The answer to 250 with the working shown, as it is said: the numbers that are not decimal digit by
# digit, the operators as words; the question after it all.
WORKING_250 = [
    "Hasil biner : 1 1 1 1 1 0 1 0", "Hasil oktal : 3 7 2", "Hasil heksadesimal : F A",
    "Langkah desimal ke biner:",
    "250 dibagi 2 sama dengan 125 sisa 0", "125 dibagi 2 sama dengan 62 sisa 1",
    "62 dibagi 2 sama dengan 31 sisa 0", "31 dibagi 2 sama dengan 15 sisa 1",
    "15 dibagi 2 sama dengan 7 sisa 1", "7 dibagi 2 sama dengan 3 sisa 1",
    "3 dibagi 2 sama dengan 1 sisa 1", "1 dibagi 2 sama dengan 0 sisa 1",
    "Sisa dibaca dari bawah ke atas.",
    "Jadi 250 basis 10 sama dengan 1 1 1 1 1 0 1 0 basis 2",
    "Langkah desimal ke oktal:",
    "250 dibagi 8 sama dengan 31 sisa 2", "31 dibagi 8 sama dengan 3 sisa 7",
    "3 dibagi 8 sama dengan 0 sisa 3",
    "Sisa dibaca dari bawah ke atas.",
    "Jadi 250 basis 10 sama dengan 3 7 2 basis 8",
    "Langkah desimal ke heksadesimal:",
    "250 dibagi 16 sama dengan 15 sisa 10 (A)", "15 dibagi 16 sama dengan 0 sisa 15 (F)",
    "Sisa dibaca dari bawah ke atas.",
    "Jadi 250 basis 10 sama dengan F A basis 16",
    QUESTION,
]

# Each session's steps: an X key (xdotool's name), what Orca says for it (its echo, None where
# that is Orca's own words, as for the choice above the terminal), and the lines that the
# program's answer to it must be said in, once each, in that order. "browse" reads the rows above
# the focus in browse mode, one per Up: the rows as they are said, from the nearest up.
SESSIONS = {
    "declined": [
        ("A", "A", []),
        ("Return", "return", ["Masukkan bilangan desimal :"]),
        ("2", "2", []), ("5", "5", []), ("5", "5", []),
        ("Return", "return", DECIMAL_255),
        ("browse", [QUESTION, "Hasil heksadesimal : F F", "Hasil oktal : 3 7 7",
                    "Hasil biner : 1 1 1 1 1 1 1 1", "Masukkan bilangan desimal : 255",
                    "Masukkan pilihan : A"]),
        ("n", "n", []),
        ("Return", "return", END),
    ],
    "again": [
        ("A", "A", []),
        ("Return", "return", ["Masukkan bilangan desimal :"]),
        ("2", "2", []), ("5", "5", []), ("5", "5", []),
        ("Return", "return", DECIMAL_255),
        ("Y", "Y", []),
        ("Return", "return", MENU + [MENU_PROMPT]),
        ("D", "D", []),
        ("Return", "return", ["Masukkan bilangan heksadesimal :"]),
        ("F", "F", []), ("F", "F", []),
        ("Return", "return", HEXADECIMAL_FF),
        ("n", "n", []),
        ("Return", "return", END),
    ],
    # The choice switched on from the terminal by the keyboard alone: Shift+Tab, Space, Tab.
    "working": [
        ("shift+Tab", None, []), ("space", None, []), ("Tab", None, []),
        ("A", "A", []),
        ("Return", "return", ["Masukkan bilangan desimal :"]),
        ("2", "2", []), ("5", "5", []), ("0", "0", []),
        ("Return", "return", WORKING_250),
        ("n", "n", []),
        ("Return", "return", END),
    ],
    # From the terminal back to the code's field, past the choice and the button; Enter there
    # starts the set.
    "practice": [
        ("shift+Tab", "Tampilkan langkah check box not checked", []),
        ("shift+Tab", "Mulai latihan push button", []),
        ("shift+Tab", "Kode soal entry acak", []),
        ("4", "4", []), ("8", "8", []), ("2", "2", []), ("1", "1", []),
        ("Return", "return", PRACTICE + [MENU_PROMPT]),
        ("B", "B", []),
        ("Return", "return", ["Ukuran bilangan:", SIZE_PROMPT]),
        ("1", "1", []),
        ("Return", "return", ["Banyak soal:", COUNT_PROMPT]),
        ("2", "2", []),
        ("Return", "return", ["Kode soal: 4 8 2 1", FIRST_QUESTION, ANSWER_PROMPT]),
        ("3", "3", []), ("4", "4", []), ("6", "6", []),
        ("Return", "return", RIGHT + [SECOND_QUESTION, ANSWER_PROMPT]),
        ("2", "2", []), ("2", "2", []),
        ("Return", "return", WRONG + [ANSWER_PROMPT]),
    ],
}

# Every line that the program or the page says: outside the places where it is expected, none may
# be said.
PROGRAM_LINES = set(MENU + [MENU_PROMPT, QUESTION, "Masukkan bilangan desimal :",
                            "Masukkan bilangan heksadesimal :"] + END + DECIMAL_255
                   + HEXADECIMAL_FF + WORKING_250 + PRACTICE
                   + [SIZE_PROMPT, COUNT_PROMPT, FIRST_QUESTION, SECOND_QUESTION] + RIGHT + WRONG)


class Failure(Exception):
    pass


def normal(text):
    """A text as compared: its spaces in one, without the full stop that Orca may add."""
    text = " ".join(text.split())
    return text[:-1] if text.endswith(".") and text not in PROGRAM_LINES else text


class Speech:
    """What Orca has said so far, read from the output module's file."""

    def __init__(self, path):
        self.path = path

    def said(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            records = f.read().split("\x1e")[:-1]
        return [(float(when), text) for when, text in (r.split("\t", 1) for r in records)]

    def since(self, start):
        """What has been said since utterance `start`, each text as compared, with its time."""
        return [(when, normal(text)) for when, text in self.said()[start:] if normal(text)]

    def wait(self, check, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if check():
                return
            time.sleep(0.05)
        raise Failure(f"waited {timeout} s for {what}")


def key(name):
    subprocess.run(["xdotool", "key", name], check=True, timeout=10)


def said_alone(texts, wanted):
    """How many times `wanted` was said as a text of its own (a key's name)."""
    return sum(1 for _, text in texts if text == wanted)


def count(texts, line):
    """How many times `line` was said, alone or among other lines in one text (Orca says what a
    live region is given at once as one text, its lines one after the other, in a text for each
    sentence, whose last full stop normal() leaves out)."""
    said = 0
    for _, text in texts:
        said += f" {text} ".count(f" {line} ")
        if line.endswith(".") and f" {text}".endswith(f" {line[:-1]}"):
            said += 1
    return said


def check_once(texts, expected, where):
    """Every line of the program's in `texts` is one of `expected`, and each of those is there
    as many times as it is in `expected` (once, but for the menu's two rules)."""
    for line in PROGRAM_LINES | set(expected):
        wanted = expected.count(line)
        if count(texts, line) != wanted:
            raise Failure(f"{where}: {line!r} said {count(texts, line)} times, not {wanted}")


def run(session, folder, page):
    speech = Speech(os.path.join(folder, "spoken.txt"))
    speech.wait(lambda: any("Screen reader on" in t for _, t in speech.said()), 30,
                "Orca to start")
    chromium = subprocess.Popen(
        ["chromium", "--no-sandbox", "--force-renderer-accessibility", "--no-first-run",
         "--disable-gpu", f"--user-data-dir={folder}/chromium", "--window-position=0,0",
         "--window-size=1200,780", f"--app=file://{page}"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        env={**os.environ, "ACCESSIBILITY_ENABLED": "1"})
    try:
        start = len(speech.said())
        # Without a window manager, the keys go to the window under the pointer.
        subprocess.run(["xdotool", "mousemove", "600", "400"], check=True, timeout=10)
        opening = MENU + [MENU_PROMPT]
        speech.wait(lambda: all(count(speech.since(start), line) >= 1 for line in opening),
                    30, "the menu and its prompt")
        settle(speech)
        check_once(speech.since(start), opening, "before the first key")
        answers = []
        for step in SESSIONS[session]:
            if step[0] == "browse":
                browse(speech, step[1])
                continue
            name, echo, expected = step
            start = len(speech.said())
            pressed = time.time()
            key(name)
            speech.wait(lambda: (echo is None or said_alone(speech.since(start), echo) >= 1)
                        and all(count(speech.since(start), line) >= 1 for line in expected), 10,
                        f"{echo!r} and then {expected} after {name}")
            settle(speech)
            lines = speech.since(start)
            if echo is not None and said_alone(lines, echo) != 1:
                raise Failure(f"the key {name} said {said_alone(lines, echo)} times")
            check_once(lines, expected, f"after {name}")
            check_order(lines, expected, f"after {name}")
            if expected:
                answers.append(next(when for when, text in lines if expected[0] in text)
                               - pressed)
        print(f"{session}: Enter to the answer spoken, {len(answers)} times: "
              + ", ".join(f"{1000 * a:.0f}" for a in answers) + " ms")
    finally:
        chromium.kill()
        chromium.wait(timeout=10)


def check_order(texts, expected, where):
    """The lines of `expected` are said in their order: each after the one before it."""
    said = " " + " ".join(text for _, text in texts) + " "
    at = 0
    for line in expected:
        found = min(((said.find(f" {form} ", at), len(form)) for form in {line, line.rstrip(".")}
                     if said.find(f" {form} ", at) >= 0), default=None)
        if found is None:
            raise Failure(f"{where}: {line!r} not said after {said[:at]!r}")
        at = found[0] + found[1] + 1


def settle(speech):
    """Waits until nothing has been said for a second (at most 10), so that a text said late, or
    twice, is counted where it belongs."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        said = speech.said()
        if not said or time.time() - said[-1][0] >= 1.0:
            return
        time.sleep(0.1)


def browse(speech, rows):
    """In browse mode (Orca+A, Insert being Orca's key), one Up for each of `rows`: each says that
    row, and no other of the program's; then back to focus mode."""
    start = len(speech.said())
    key("Insert+a")
    speech.wait(lambda: said_alone(speech.since(start), "Browse mode") >= 1, 10, "browse mode")
    settle(speech)
    for row in rows:
        start = len(speech.said())
        key("Up")
        speech.wait(lambda: said_alone(speech.since(start), row) >= 1, 10, f"the row {row!r}")
        settle(speech)
        said = speech.since(start)
        # A row has no click action: none is announced.
        clickable = [text for _, text in said if "clickable" in text]
        if clickable:
            raise Failure(f"Up to {row!r}: said {clickable}")
        for other in PROGRAM_LINES | set(rows):
            if said_alone(said, other) != (other == row):
                raise Failure(f"Up to {row!r}: {other!r} said {said_alone(said, other)} times")
    start = len(speech.said())
    key("Insert+a")
    speech.wait(lambda: said_alone(speech.since(start), "Focus mode") >= 1, 10, "focus mode")
    settle(speech)


def main():
    session, folder, page = sys.argv[1:]
    try:
        run(session, folder, page)
    except Failure as failure:
        print(f"{session}: {failure}; what was said:", file=sys.stderr)
        for when, text in Speech(os.path.join(folder, "spoken.txt")).said():
            print(f"  {when:.3f} {text!r}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
